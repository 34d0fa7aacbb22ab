// The fake bridge must load before the bridge module so it starts in desktop mode.
import { flush, testVendor } from '../testing/fakeBridge';
import { startEngine } from '../testing/engineHarness';
import type { EngineHarness } from '../testing/engineHarness';
import { ModelCloud, randomAction } from '../testing/modelCloud';
import type { Reply } from '../testing/modelCloud';
import { forEachSeed, mulberry32 } from '../testing/seeded';
import type { ActionContext } from '../actions/actionContext';
import { emptyWorkspaceState, normaliseBusinessData } from '../workspace';

// Random sequences of actions, runs, failed and delayed cloud replies. After
// every step no change may be lost, sent twice or reordered (what the cloud
// accepted, followed by what is still queued, is exactly what was recorded),
// the cache document must equal the state (during a run its queue may still
// hold changes the cloud took in that run, ahead of the rest), and "synced"
// must mean an empty queue. Deterministic: a failure names its seed.

const SEEDS = Number(process.env.PROP_SEEDS ?? 30);
const STEPS = 80;

async function checkInvariants(harness: EngineHarness, cloud: ModelCloud, recorded: string[]): Promise<void> {
  await flush();
  const { workspace, syncState } = harness.engine.getSnapshot();
  const queued = workspace.pending.map((change) => JSON.stringify(change));
  expect([...cloud.accepted, ...queued]).toEqual(recorded);
  const cache = harness.fake.cache as typeof workspace;
  if (syncState === 'syncing') {
    const stored = cache.pending.map((change) => JSON.stringify(change));
    const ahead = stored.length - queued.length;
    expect(ahead).toBeGreaterThanOrEqual(0);
    expect(stored.slice(ahead)).toEqual(queued);
    expect(stored.slice(0, ahead)).toEqual(cloud.accepted.slice(cloud.accepted.length - ahead));
    expect({ ...cache, pending: workspace.pending }).toEqual(workspace);
  } else {
    expect(cache).toEqual(workspace);
  }
  if (syncState === 'synced') expect(workspace.pending).toEqual([]);
}

async function runSeed(seed: number): Promise<void> {
  const random = mulberry32(seed);
  const cloud = new ModelCloud();
  const recorded: string[] = [];
  const harness = await startEngine(
    (fake) => {
      fake.credential = { token: 'tok', vendorId: '42' };
      fake.cache = { ...emptyWorkspaceState(), vendor: testVendor };
      cloud.attach(fake);
    },
    {},
    { waitForStartUp: false },
  );
  const actions: ActionContext = {
    ...harness.actions,
    recordChange: (change, apply) => {
      recorded.push(JSON.stringify(change));
      return harness.actions.recordChange(change, apply);
    },
  };
  try {
    for (let step = 0; step < STEPS; step += 1) {
      const roll = random();
      if (roll < 0.4) {
        randomAction(random, actions, step).catch(() => undefined);
      } else if (roll < 0.8) {
        const index = Math.floor(random() * cloud.inbox.length);
        const [reply] = cloud.inbox.splice(index, 1);
        if (reply) cloud.answer(reply, random() < 0.75);
      } else if (roll < 0.9) {
        harness.engine.refresh().catch(() => undefined);
      } else if (roll < 0.95) {
        harness.online.value = !harness.online.value;
      } else {
        window.dispatchEvent(new Event('online'));
      }
      await checkInvariants(harness, cloud, recorded);
    }

    // Drain: the cloud now answers everything; one more run must deliver the whole queue.
    for (let guard = 0; guard < 1000 && cloud.inbox.length > 0; guard += 1) {
      cloud.answer(cloud.inbox.shift() as Reply, true);
      await flush();
    }
    const last = harness.engine.refresh();
    for (let guard = 0; guard < 1000; guard += 1) {
      await flush();
      const reply = cloud.inbox.shift();
      if (!reply) break;
      cloud.answer(reply, true);
    }
    await last;
    await checkInvariants(harness, cloud, recorded);
    const { workspace, syncState } = harness.engine.getSnapshot();
    expect(syncState).toBe('synced');
    expect(workspace.pending).toEqual([]);
    expect(cloud.accepted).toEqual(recorded);
    expect(workspace.data).toEqual(normaliseBusinessData(cloud.snapshot()));
  } finally {
    harness.unmount();
  }
}

describe('sync engine under random interleavings', () => {
  it(`keeps every change exactly once and in order (${SEEDS} seeds x ${STEPS} steps)`, async () => {
    await forEachSeed(Number(process.env.PROP_FIRST ?? 1), SEEDS, runSeed);
  }, 60_000);
});
