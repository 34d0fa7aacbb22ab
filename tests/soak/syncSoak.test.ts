// The fake bridge must load before the bridge module so it starts in desktop mode.
import { flush } from '../../ui/core/testing/fakeBridge';
import { startEngine } from '../../ui/core/testing/engineHarness';
import { mulberry32 } from '../../ui/core/testing/seeded';
import { randomAction } from '../../ui/core/testing/modelCloud';
import type { ActionContext } from '../../ui/core/actions/actionContext';
import type { BusinessData, Vendor } from '../../ui/domain/types';
import { RECORD_KEYS } from '../../ui/domain/types';
import { emptyWorkspaceState, normaliseBusinessData } from '../../ui/core/workspace';
import { CloudProxy } from './cloudProxy';
import { startDevcloud } from './devcloudProcess';
import type { Devcloud } from './devcloudProcess';

// Seeded runs of the web core's sync engine and business actions against a
// real devcloud, through a bridge that forwards `api_request` over HTTPS the
// way the desktop shell does. Devcloud's test controls make the cloud answer
// 5xx, answer slowly, never answer (timeouts), answer only after the client
// gave up on a change it applied, or drop the reply after it has applied the
// change; now and then the vendor signs out and in again. Once the faults
// stop, every run must end with an empty queue, a cloud holding exactly the
// local records (no record twice, lists in the same order), and the changes
// applied by the cloud in the order they were recorded (devcloud's log of
// what it carried out, not what the client tried). A failure names its seed;
// replay it with
//   SOAK_FIRST=<seed> SOAK_SEEDS=1 bash scripts/test.d/50-sync-soak.sh

const SEEDS = Number(process.env.SOAK_SEEDS ?? 200);
const FIRST = Number(process.env.SOAK_FIRST ?? 1);
const STEPS = Number(process.env.SOAK_STEPS ?? 14);
// A seed takes well under a second; the limit grows with the seed count so a
// long soak is never cut short, yet a hung run still ends.
const TIME_LIMIT_MS = 60_000 + SEEDS * 2_000;

const DEMO = { email: 'demo@stallwise.test', password: 'stallwise-demo' };
const DEVICE_KEYS = ['device_id', 'device_timezone', 'device_synced_at', 'sync_started_at', 'sync_completed_at'];
const FAULTY_PATHS = new Set(['/sync', '/sync/pull']);

// A request that never gets its reply is given up after this long; devcloud
// holds it (or its reply) longer.
const GIVE_UP_MS = 50;
const HELD_MS = 150;
// A late request is finished well within this much after its hold ends.
const SETTLE_MS = 600;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function changeKey(body: unknown): string {
  const change = { ...(body as Record<string, unknown>) };
  for (const key of DEVICE_KEYS) delete change[key];
  return JSON.stringify(change);
}

/**
 * The bridge's cloud side: one request at a time (the engine never has two
 * out), each given a fault drawn from the seed while faults are on.
 */
class FaultyCloud {
  active = false;
  random: () => number = Math.random;
  readonly faults: Record<string, number> = {};
  requests = 0;
  private chain: Promise<unknown> = Promise.resolve();

  constructor(private readonly proxy: CloudProxy) {}

  readonly forward = (args: Record<string, unknown>): Promise<unknown> => {
    const next = this.chain.then(() => this.forwardOne(args));
    this.chain = next.catch(() => undefined);
    return next;
  };

  private count(fault: string): void {
    this.faults[fault] = (this.faults[fault] ?? 0) + 1;
  }

  private async forwardOne(args: Record<string, unknown>): Promise<unknown> {
    const path = String(args.path);
    this.requests += 1;
    if (!this.active || !FAULTY_PATHS.has(path)) return this.proxy.apiRequest(args);
    const where = `/api/v1${path}`;
    const roll = this.random();
    if (roll < 0.06) {
      this.count('5xx envelope');
      const status = [500, 502, 503, 504][Math.floor(this.random() * 4)];
      const body = { success: false, data: null, message: 'Temporarily unavailable.', errors: { code: ['server_error'] } };
      await this.proxy.control('fail', { status, body, count: 1, path: where });
    } else if (roll < 0.09) {
      this.count('5xx page');
      await this.proxy.control('fail', { status: 502, raw: '<html><body>Bad gateway</body></html>', count: 1, path: where });
    } else if (roll < 0.15) {
      this.count('reply dropped after applying');
      await this.proxy.control('drop', { count: 1, path: where });
    } else if (roll < 0.18) {
      this.count('timeout');
      await this.proxy.control('delay', { ms: HELD_MS, count: 1, path: where });
      const sent = Date.now();
      try {
        return await this.proxy.apiRequest(args, GIVE_UP_MS);
      } finally {
        // The cloud still carries the request out once its hold ends. Let it
        // finish before anything else is sent: a request applied after a
        // later one is a race no client can order, and is not what is tested.
        await sleep(Math.max(0, sent + HELD_MS + SETTLE_MS - Date.now()));
      }
    } else if (roll < 0.21) {
      this.count('late reply after applying');
      // The cloud applies the change and answers after the client gave up:
      // the client sends it again while the first reply is still on its way.
      const applied = path === '/sync' ? (await this.proxy.applied()).length : 0;
      await this.proxy.control('late', { ms: HELD_MS, count: 1, path: where });
      try {
        return await this.proxy.apiRequest(args, GIVE_UP_MS);
      } finally {
        // Only until the cloud has applied it (it does before holding the
        // reply), so a slow server cannot apply it after a later change.
        for (let waited = 0; path === '/sync' && waited < HELD_MS; waited += 5) {
          if ((await this.proxy.applied()).length > applied) break;
          await sleep(5);
        }
      }
    } else if (roll < 0.24) {
      this.count('slow reply');
      await this.proxy.control('delay', { ms: 20, count: 1, path: where });
    } else if (roll < 0.27) {
      this.count('offline');
      throw JSON.stringify({ code: 'network_error', message: 'Could not connect to server', status: null });
    }
    return this.proxy.apiRequest(args);
  }
}

function duplicates(data: BusinessData): string[] {
  const found: string[] = [];
  for (const key of RECORD_KEYS) {
    const seen = new Set<string>();
    for (const record of data[key] as { local_id: string }[]) {
      if (seen.has(record.local_id)) found.push(`${key}/${record.local_id}`);
      seen.add(record.local_id);
    }
  }
  return found;
}

function firstSeen(list: string[]): string[] {
  return [...new Set(list)];
}

let devcloud: Devcloud;
let proxy: CloudProxy;
let token: string;
let vendor: Vendor;

beforeAll(async () => {
  devcloud = await startDevcloud();
  proxy = new CloudProxy(devcloud.origin, devcloud.ca);
  const reply = (await proxy.apiRequest({ method: 'POST', path: '/login', token: null, body: { ...DEMO, device_id: 'windows-soak' } })) as {
    data: { token: string; vendor: Vendor };
  };
  token = reply.data.token;
  vendor = reply.data.vendor;
});

afterAll(async () => {
  proxy?.close();
  await devcloud?.stop();
});

type Harness = Awaited<ReturnType<typeof startEngine>>;

const signOuts = { done: 0, refused: 0 };

async function signOutAndIn(harness: Harness): Promise<void> {
  try {
    await harness.engine.logout();
  } catch {
    // Refused: changes are still waiting, and the session goes on.
    signOuts.refused += 1;
    expect(harness.engine.getSnapshot().workspace.pending.length).toBeGreaterThan(0);
    expect(harness.engine.getSnapshot().authenticated).toBe(true);
    return;
  }
  signOuts.done += 1;
  // Signed out: nothing of the vendor's is left on the device.
  expect(harness.fake.cache).toEqual(emptyWorkspaceState());
  expect(harness.fake.credential).toBeNull();
  // The restore may meet a fault; the next run pulls again.
  await harness.engine.login(DEMO.email, DEMO.password).catch(() => undefined);
  expect(harness.engine.getSnapshot().authenticated).toBe(true);
  // The old session ended with the sign-out; the test goes on with the new one.
  token = harness.fake.credential?.token ?? '';
}

async function runSeed(seed: number, cloud: FaultyCloud): Promise<void> {
  await proxy.control('clear');
  await proxy.control('reset');
  const random = mulberry32(seed);
  cloud.random = mulberry32(seed * 7919 + 1);
  cloud.active = true;

  const recorded: string[] = [];
  let shadow: BusinessData = emptyWorkspaceState().data;
  let ids = 0;
  const harness = await startEngine((fake) => {
    fake.credential = { token, vendorId: String(vendor.id) };
    fake.cache = { ...emptyWorkspaceState(), vendor };
    fake.on('api_request', (args) => cloud.forward(args));
  });
  // Records are named per seed, so nothing of an earlier run can stand in for them.
  const actions: ActionContext = {
    ...harness.actions,
    newId: () => `00000000-0000-4000-8000-${String(seed).padStart(5, '0')}${String(++ids).padStart(7, '0')}`,
    recordChange: (change, apply) => {
      recorded.push(JSON.stringify(change));
      shadow = apply(shadow);
      return harness.actions.recordChange(change, apply);
    },
  };

  const running: Promise<unknown>[] = [];
  try {
    for (let step = 0; step < STEPS; step += 1) {
      const roll = random();
      let started: Promise<unknown>;
      if (roll < 0.8) started = randomAction(random, actions, step).catch(() => undefined);
      else if (roll < 0.9) started = harness.engine.refresh().catch(() => undefined);
      else if (roll < 0.93) {
        // Sign out and in again, alone: sign-out first delivers the queue
        // and refuses while changes are still waiting.
        await Promise.all(running.splice(0));
        await signOutAndIn(harness);
        continue;
      } else started = sleep(Math.floor(random() * 15));
      // Some steps wait for their sync attempt, others overlap the next step.
      if (random() < 0.6) await started;
      else running.push(started);
    }
    await Promise.all(running);

    // The faults stop: one more run must deliver whatever is still queued.
    cloud.active = false;
    await proxy.control('clear');
    await harness.engine.refresh();
    await flush();

    const { workspace, syncState } = harness.engine.getSnapshot();
    expect(workspace.pending).toEqual([]);
    expect(syncState).toBe('synced');
    expect(harness.fake.cache).toEqual(workspace);

    const pulled = (await proxy.apiRequest({ method: 'GET', path: '/sync/pull', token })) as { data: object };
    const cloudData = normaliseBusinessData(pulled.data);
    expect(duplicates(cloudData)).toEqual([]);
    const expected = normaliseBusinessData(shadow);
    for (const key of RECORD_KEYS) {
      expect(cloudData[key], `cloud ${key}`).toEqual(expected[key]);
      expect(workspace.data[key], `local ${key}`).toEqual(expected[key]);
    }
    // Applied oldest first: each change reached the cloud only after every
    // change before it (a resent change may be applied again later).
    expect(firstSeen((await proxy.applied()).map((text) => changeKey(JSON.parse(text))))).toEqual(recorded);
  } finally {
    cloud.active = false;
    harness.unmount();
  }
}

describe('sync soak against devcloud', () => {
  it(`drains, matches the cloud and keeps the order under injected faults (${SEEDS} seeds x ${STEPS} steps)`, { timeout: TIME_LIMIT_MS }, async () => {
    const cloud = new FaultyCloud(proxy);
    for (let seed = FIRST; seed < FIRST + SEEDS; seed += 1) {
      try {
        await runSeed(seed, cloud);
      } catch (failure) {
        throw new Error(
          `seed ${seed} failed (replay: SOAK_FIRST=${seed} SOAK_SEEDS=1): ${failure instanceof Error ? failure.message : String(failure)}`,
          { cause: failure },
        );
      }
    }
    console.log(`sync soak: ${SEEDS} seeds from ${FIRST}, ${cloud.requests} cloud requests; faults injected: ${JSON.stringify(cloud.faults)}; sign-outs: ${JSON.stringify(signOuts)}`);
    // The faults really happened, or the run proves little.
    expect(Object.keys(cloud.faults).length).toBeGreaterThanOrEqual(SEEDS >= 50 ? 7 : 0);
  });
});
