// The fake bridge must load before the bridge module so it starts in desktop mode.
import { commandError, flush, testVendor } from '../testing/fakeBridge';
import type { FakeBridge } from '../testing/fakeBridge';
import { startEngine } from '../testing/engineHarness';
import type { EngineHarness } from '../testing/engineHarness';
import { ModelCloud, changeText, randomAction } from '../testing/modelCloud';
import { forEachSeed, mulberry32 } from '../testing/seeded';
import { engineForEachTest, signedIn, tagged } from '../testing/syncFixtures';
import { saveCategory } from '../actions/saveCategory';
import type { ActionContext } from '../actions/actionContext';
import type { PendingChange, WorkspaceState } from '../../domain/types';
import { emptyWorkspaceState, normaliseBusinessData } from '../workspace';

const start = engineForEachTest();

/** Cache writes that take a turn of the event loop, as a real write takes its time. */
function slowWrites(fake: FakeBridge): void {
  fake.on(
    'cache_write',
    (args) =>
      new Promise((resolve) =>
        setTimeout(() => {
          fake.cache = args.cache;
          fake.cacheWrites.push(args.cache);
          resolve(null);
        }, 0),
      ),
  );
}

/** Waits until the writes have stopped (slow writes end on timers), then compares. */
async function settled(harness: EngineHarness): Promise<void> {
  let writes = -1;
  while (writes !== harness.fake.cacheWrites.length) {
    writes = harness.fake.cacheWrites.length;
    await new Promise((resolve) => setTimeout(resolve, 20));
    await flush();
  }
  expect(harness.fake.cache).toEqual(harness.engine.getSnapshot().workspace);
}

describe('cache writes follow the workspace', () => {
  it('a burst of changes while a write is out is written once more, as the last commit', async () => {
    const harness = await start((f) => slowWrites(f));
    const burst = Array.from({ length: 60 }, (_, n) => saveCategory(harness.actions, { name: `c${n}` }));
    await Promise.all(burst);
    await settled(harness);
    expect(harness.fake.cacheWrites).toHaveLength(2);
    expect((harness.fake.cache as WorkspaceState).pending).toHaveLength(60);
  });

  it('a run that delivers 100 queued changes writes far fewer documents and ends with the cache equal to the workspace', async () => {
    const queue = Array.from({ length: 100 }, (_, n) => tagged(n));
    const harness = await start((f) => {
      signedIn(queue)(f);
      slowWrites(f);
    });
    await settled(harness);
    expect(harness.fake.requests('POST /sync')).toHaveLength(100);
    expect(harness.engine.getSnapshot().workspace.pending).toEqual([]);
    expect(harness.fake.cacheWrites.length).toBeLessThan(10);
  });
});

// Crash loop: a seeded run of actions, pushes, pulls and cache writes that
// land late, where a "crash" now and then drops everything in flight (writes
// that have not landed, replies, and requests the cloud may or may not have
// carried out) and the app starts again from the stored document. Whatever
// happens, no change that was ever on disk or taken by the cloud is lost, and
// the cloud ends as if each change had been applied once, in order.

const SEEDS = Number(process.env.CRASH_SEEDS ?? 25);
const STEPS = 60;

interface Write {
  document: unknown;
  land: () => void;
}

async function crashLoop(seed: number): Promise<void> {
  const random = mulberry32(seed);
  const cloud = new ModelCloud();
  let stored: unknown = { ...emptyWorkspaceState(), vendor: testVendor };
  /** Every change ever queued in a document that reached the disk. */
  const onDisk = new Set<string>();
  let writes: Write[] = [];
  let ids = 0;

  const boot = async (): Promise<{ harness: EngineHarness; actions: ActionContext }> => {
    writes = [];
    const mine = writes;
    const harness = await startEngine(
      (fake) => {
        fake.credential = { token: 'tok', vendorId: '42' };
        fake.cache = structuredClone(stored);
        cloud.attach(fake);
        fake.on(
          'cache_write',
          (args) =>
            new Promise((resolve) =>
              mine.push({
                document: args.cache,
                land: () => {
                  stored = args.cache;
                  fake.cache = args.cache;
                  for (const change of (args.cache as WorkspaceState).pending) onDisk.add(JSON.stringify(change));
                  resolve(null);
                },
              }),
            ),
        );
      },
      {},
      { waitForStartUp: false },
    );
    const actions: ActionContext = {
      ...harness.actions,
      newId: () => `00000000-0000-4000-8000-${String(seed).padStart(5, '0')}${String(++ids).padStart(7, '0')}`,
    };
    return { harness, actions };
  };

  const crash = (harness: EngineHarness) => {
    harness.unmount();
    // Writes that had not landed are gone; a request already sent may have been carried out.
    writes.length = 0;
    for (const reply of cloud.inbox.splice(0)) {
      if (reply.route === 'POST /sync' && random() < 0.5) cloud.take(reply.body);
    }
  };

  let { harness, actions } = await boot();
  for (let step = 0; step < STEPS; step += 1) {
    const roll = random();
    if (roll < 0.35) randomAction(random, actions, step).catch(() => undefined);
    else if (roll < 0.6) {
      const [reply] = cloud.inbox.splice(Math.floor(random() * cloud.inbox.length), 1);
      if (reply) cloud.answer(reply, random() < 0.85);
    } else if (roll < 0.85) writes.shift()?.land();
    else if (roll < 0.93) harness.engine.refresh().catch(() => undefined);
    else {
      crash(harness);
      ({ harness, actions } = await boot());
    }
    await flush(2);
  }

  // No more crashes: let every write land and every reply come, then run once more.
  const drain = async () => {
    for (let guard = 0; guard < 2000; guard += 1) {
      await flush(2);
      const write = writes.shift();
      const reply = cloud.inbox.shift();
      if (!write && !reply) return;
      write?.land();
      if (reply) cloud.answer(reply, true);
    }
  };
  await drain();
  const final = harness.engine.refresh();
  await drain();
  await final;
  await drain();

  const { workspace, syncState } = harness.engine.getSnapshot();
  expect(syncState).toBe('synced');
  expect(workspace.pending).toEqual([]);
  expect(stored).toEqual(workspace);

  // Nothing that reached the disk is lost: the cloud took every such change.
  const taken = new Set(cloud.accepted);
  expect([...onDisk].filter((change) => !taken.has(changeText(JSON.parse(change))))).toEqual([]);
  // A change is sent again only together with every change taken after it, in
  // the same order, so a cloud that keeps the last version of each record ends
  // as if each change had come once: the last arrivals keep the first arrivals' order.
  const last = new Map<string, number>();
  cloud.accepted.forEach((change, index) => last.set(change, index));
  const lastIndexes = [...last.values()];
  expect(lastIndexes).toEqual([...lastIndexes].sort((a, b) => a - b));
  // Changes sent again did no harm: the cloud holds what applying each once, in order, gives.
  const once = new ModelCloud();
  for (const change of new Set(cloud.accepted)) once.apply(JSON.parse(change) as PendingChange);
  expect(cloud.data).toEqual(once.data);
  expect(workspace.data).toEqual(normaliseBusinessData(cloud.snapshot()));
  harness.unmount();
}

describe('crash loop', () => {
  it(`loses nothing written and applies each change once (${SEEDS} seeds x ${STEPS} steps)`, async () => {
    await forEachSeed(Number(process.env.CRASH_FIRST ?? 1), SEEDS, crashLoop);
  }, 120_000);
});

describe('a failed cache write', () => {
  it('is shown with the command\'s message until a write succeeds, which writes the whole workspace', async () => {
    const harness = await start((f) => {
      let failures = 1;
      f.on('cache_write', (args) => {
        if (failures-- > 0) throw commandError('cache_write_failed', 'No space left on device', null);
        f.cache = args.cache;
        return null;
      });
    });
    await saveCategory(harness.actions, { name: 'first' });
    await flush();
    expect(harness.engine.getSnapshot().cacheWriteError).toBe('No space left on device');
    expect(harness.fake.cache).toBeNull();
    // Held in memory meanwhile.
    expect(harness.engine.getSnapshot().workspace.pending).toHaveLength(1);

    await saveCategory(harness.actions, { name: 'second' });
    await flush();
    expect(harness.engine.getSnapshot().cacheWriteError).toBeNull();
    expect(harness.fake.cache).toEqual(harness.engine.getSnapshot().workspace);
    expect((harness.fake.cache as WorkspaceState).data.categories.map((c) => c.name)).toEqual(['first', 'second']);
  });
});
