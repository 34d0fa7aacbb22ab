// The fake bridge must load before the bridge module so it starts in desktop mode.
import { commandError, flush, testVendor } from '../testing/fakeBridge';
import type { FakeBridge } from '../testing/fakeBridge';
import { startEngine } from '../testing/engineHarness';
import type { EngineHarness } from '../testing/engineHarness';
import type { ActionContext } from '../actions/actionContext';
import { adjustStock } from '../actions/adjustStock';
import { completeActiveEvent } from '../actions/completeActiveEvent';
import { deleteCategory } from '../actions/deleteCategory';
import { saveCategory } from '../actions/saveCategory';
import { saveExpense } from '../actions/saveExpense';
import { saveProduct } from '../actions/saveProduct';
import { saveSale } from '../actions/saveSale';
import { startEvent } from '../actions/startEvent';
import { voidSale } from '../actions/voidSale';
import type { BusinessData, PendingChange } from '../../domain/types';
import { RECORD_KEYS } from '../../domain/types';
import { emptyWorkspaceState, normaliseBusinessData } from '../workspace';

// Random sequences of actions, runs, failed and delayed cloud replies. After
// every step no change may be lost, sent twice or reordered (what the cloud
// accepted, followed by what is still queued, is exactly what was recorded),
// the cache document must equal the state, and "synced" must mean an empty
// queue. Deterministic: a failure names its seed.

const SEEDS = Number(process.env.PROP_SEEDS ?? 30);
const STEPS = 80;

function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

interface Reply {
  route: string;
  body: unknown;
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
}

const DEVICE_KEYS = [
  'device_id',
  'device_timezone',
  'device_synced_at',
  'sync_started_at',
  'sync_completed_at',
];
const DELETE_TARGET: Record<string, keyof BusinessData> = {
  sale_item: 'sale_items',
  sale: 'sales',
  event_expense: 'event_expenses',
  category: 'categories',
};

/** A small stand-in cloud: upserts records by local_id, applies deletes, answers pulls. */
class ModelCloud {
  data: BusinessData = emptyWorkspaceState().data;
  accepted: string[] = [];
  inbox: Reply[] = [];

  attach(fake: FakeBridge): void {
    for (const route of ['POST /sync', 'GET /sync/pull']) {
      fake.cloud(
        route,
        (body) => new Promise((resolve, reject) => this.inbox.push({ route, body, resolve, reject })),
      );
    }
  }

  answer(reply: Reply, ok: boolean): void {
    if (!ok) {
      reply.reject(commandError('network_error', 'Could not connect to the server.', null));
      return;
    }
    if (reply.route === 'GET /sync/pull') {
      reply.resolve({
        ...structuredClone(this.data),
        vendor: testVendor,
        server_time: new Date(0).toISOString(),
      });
      return;
    }
    const change = { ...(reply.body as Record<string, unknown>) };
    for (const key of DEVICE_KEYS) delete change[key];
    this.accepted.push(JSON.stringify(change));
    this.apply(change as PendingChange);
    reply.resolve(null);
  }

  private apply(change: PendingChange): void {
    const data = this.data as unknown as Record<string, { local_id: string }[]>;
    for (const key of RECORD_KEYS) {
      for (const record of change[key] ?? []) {
        const index = data[key].findIndex((stored) => stored.local_id === record.local_id);
        if (index >= 0) data[key][index] = record;
        else data[key].push(record);
      }
    }
    if (change.branding) this.data.branding = change.branding;
    for (const op of change.sync_operations ?? []) {
      const key = DELETE_TARGET[op.entity_type] as string;
      data[key] = data[key].filter((stored) => stored.local_id !== op.local_id);
    }
  }
}

function pick<T>(random: () => number, list: T[]): T | undefined {
  return list.length === 0 ? undefined : list[Math.floor(random() * list.length)];
}

function randomAction(random: () => number, actions: ActionContext, n: number): Promise<unknown> {
  const { data } = actions.workspace();
  const product = pick(random, data.products);
  const int = (max: number) => Math.floor(random() * (max + 1));
  switch (int(8)) {
    case 0:
      return saveCategory(actions, { name: `cat${n}` });
    case 1:
      return saveProduct(
        actions,
        { name: `prod${n}`, category: pick(random, ['', 'cat1', `cat${n}`]), price_cents: int(5000) },
        int(5),
      );
    case 2:
      return adjustStock(actions, product?.local_id ?? 'ghost', int(6) - 3, '');
    case 3:
      return saveSale(actions, {
        items: [
          product
            ? {
                product_local_id: product.local_id,
                name: product.name,
                quantity: 1 + int(2),
                price_cents: product.price_cents,
                cost_cents: 0,
              }
            : { name: 'custom', quantity: 1, price_cents: int(900), cost_cents: int(100) },
        ],
        discount_cents: int(300) - 50,
        payment_method: 'cash',
      });
    case 4:
      return voidSale(actions, pick(random, data.sales)?.local_id ?? 'ghost');
    case 5:
      return startEvent(actions, `event${n}`, '', '2026-03-01T10:00');
    case 6:
      return completeActiveEvent(actions);
    case 7:
      return saveExpense(actions, { name: `fee${n}`, category: 'Venue', amount_cents: int(2000) });
    default:
      return deleteCategory(actions, pick(random, data.categories)?.local_id ?? 'ghost');
  }
}

async function checkInvariants(harness: EngineHarness, cloud: ModelCloud, recorded: string[]): Promise<void> {
  await flush();
  const { workspace, syncState } = harness.engine.getSnapshot();
  const queued = workspace.pending.map((change) => JSON.stringify(change));
  expect([...cloud.accepted, ...queued]).toEqual(recorded);
  expect(harness.fake.cache).toEqual(workspace);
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
    expect(workspace.data).toEqual(
      normaliseBusinessData({ ...cloud.data, vendor: testVendor, server_time: new Date(0).toISOString() }),
    );
  } finally {
    harness.unmount();
  }
}

describe('sync engine under random interleavings', () => {
  it(`keeps every change exactly once and in order (${SEEDS} seeds x ${STEPS} steps)`, async () => {
    for (let seed = Number(process.env.PROP_FIRST ?? 1); seed <= SEEDS; seed += 1) {
      try {
        await runSeed(seed);
      } catch (failure) {
        throw new Error(
          `seed ${seed} failed: ${failure instanceof Error ? failure.message : String(failure)}`,
          { cause: failure },
        );
      }
    }
  }, 60_000);
});
