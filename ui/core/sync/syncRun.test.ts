// The fake bridge must load before the bridge module so it starts in desktop mode.
import { cloudRefusal, commandError, emptySnapshot, flush, testVendor } from '../testing/fakeBridge';
import type { FakeBridge } from '../testing/fakeBridge';
import { engineForEachTest, pushedTags, signedIn, tagged, tagsOf } from '../testing/syncFixtures';
import { adjustStock } from '../actions/adjustStock';
import { saveCategory } from '../actions/saveCategory';
import { UNREADABLE_SNAPSHOT_MESSAGE } from './syncTexts';
import type { PendingChange, WorkspaceState } from '../../domain/types';

const start = engineForEachTest();

describe('sync runs', () => {
  it('refresh without a session resolves at once and changes nothing', async () => {
    const { engine, fake } = await start();
    const before = engine.getSnapshot();
    await engine.refresh();
    expect(engine.getSnapshot()).toBe(before);
    expect(fake.requests()).toEqual([]);
  });

  it('an empty queue refreshes, makes no push, and takes the snapshot', async () => {
    const { engine, fake } = await start(signedIn());
    const pull = fake.hold('GET /sync/pull');
    const run = engine.refresh();
    expect(engine.getSnapshot().syncMessage).toBe('Refreshing cloud data…');
    fake.cloud('GET /sync/pull', () => ({
      ...emptySnapshot('2026-05-05T05:05:05.000Z'),
      products: [{ local_id: 'p9' }],
      vendor: { ...testVendor, email: 'new@example.com' },
    }));
    pull.release();
    await run;
    const { workspace, syncState, syncMessage } = engine.getSnapshot();
    expect([syncState, syncMessage]).toEqual(['synced', 'All changes saved']);
    expect(fake.requests('POST /sync')).toEqual([]);
    expect(workspace.vendor?.email).toBe('new@example.com');
    expect(workspace.last_synced_at).toBe('2026-05-05T05:05:05.000Z');
    expect(workspace.data).toMatchObject({
      products: [{ local_id: 'p9' }],
      server_time: '2026-05-05T05:05:05.000Z',
    });
    expect(fake.cache).toEqual(workspace);
  });

  it('a refused second push of three keeps it at the head, makes no pull, and counts what waits', async () => {
    const { engine, fake } = await start((f) => {
      signedIn([tagged(1), tagged(2), tagged(3)])(f);
      f.cloud('POST /sync', (body) => {
        if ((body as PendingChange).categories?.[0].local_id === 'c2')
          throw cloudRefusal(422, 'Category name is taken.');
        return null;
      });
    });
    expect(pushedTags(fake)).toEqual(['c1', 'c2']);
    expect(fake.requests('GET /sync/pull')).toEqual([]);
    const snap = engine.getSnapshot();
    expect(tagsOf(snap.workspace.pending)).toEqual(['c2', 'c3']);
    expect(snap).toMatchObject({
      syncState: 'error',
      syncMessage: '2 changes waiting',
      lastSyncError: 'Category name is taken.',
    });
    expect((fake.cache as WorkspaceState).pending).toEqual(snap.workspace.pending);

    fake.cloud('POST /sync', () => null);
    await engine.refresh();
    expect(pushedTags(fake)).toEqual(['c1', 'c2', 'c2', 'c3']);
    expect(engine.getSnapshot()).toMatchObject({ syncState: 'synced', lastSyncError: null });
  });

  it.each([
    [false, 'offline', '1 change waiting', [tagged(1)]],
    [true, 'error', '1 change waiting', [tagged(1)]],
    [true, 'error', 'Could not connect to the server.', []],
    [false, 'offline', 'Could not connect to the server.', []],
  ])('online=%s: a failed run shows %s, %s', async (isOnline, state, message, pending) => {
    const { engine, online } = await start((f) => {
      signedIn(pending)(f);
      f.on('api_request', () =>
        Promise.reject(commandError('network_error', 'Could not connect to the server.', null)),
      );
    });
    online.value = isOnline;
    await expect(engine.refresh()).rejects.toMatchObject({ code: 'network_error', status: null });
    expect(engine.getSnapshot()).toMatchObject({ syncState: state, syncMessage: message });
  });

  it('a pull without server_time, vendor or branding keeps the vendor, stamps the device time, drops the branding and never touches the queue', async () => {
    const { engine, fake, online } = await start((f) => {
      signedIn()(f);
      f.cloud('GET /sync/pull', () => ({ ...emptySnapshot(), branding: { business_name: 'Old' } }));
    });
    expect(engine.getSnapshot().workspace.data.branding).toEqual({ business_name: 'Old' });
    online.value = false;
    fake.on('api_request', () => Promise.reject('down'));
    await engine.refresh().catch(() => undefined);
    const queued = engine.getSnapshot().workspace.pending;
    fake.on('api_request', (args) =>
      args.path === '/sync/pull'
        ? { success: true, data: { products: null, vendor: null } }
        : Promise.reject('down'),
    );
    await engine.refresh();
    const { workspace } = engine.getSnapshot();
    expect(workspace.vendor).toEqual(testVendor);
    expect('branding' in workspace.data).toBe(false);
    expect(workspace.last_synced_at).toMatch(/^2026-03-01T12:00:\d\d\.000Z$/);
    expect(workspace.pending).toBe(queued);
  });

  it('an unreadable snapshot fails the run and commits nothing', async () => {
    const { engine, fake } = await start(signedIn());
    const before = engine.getSnapshot().workspace;
    const writes = fake.cacheWrites.length;
    fake.cloud('GET /sync/pull', () => ({ ...emptySnapshot(), sales: { not: 'a list' } }));
    await expect(engine.refresh()).rejects.toThrow(UNREADABLE_SNAPSHOT_MESSAGE);
    expect(engine.getSnapshot()).toMatchObject({
      syncState: 'error',
      syncMessage: UNREADABLE_SNAPSHOT_MESSAGE,
    });
    expect(engine.getSnapshot().workspace).toBe(before);
    expect(fake.cacheWrites.length).toBe(writes);
  });

  it('sends the device fields first, each push with its own time', async () => {
    const { fake, actions } = await start(signedIn());
    const first = fake.hold('POST /sync');
    const a = saveCategory(actions, { name: 'A' });
    await first.arrived;
    const b = saveCategory(actions, { name: 'B' });
    first.release();
    await Promise.all([a, b]);
    const bodies = fake.requests('POST /sync').map((request) => request.body as Record<string, unknown>);
    expect(bodies.map((body) => Object.keys(body))).toEqual([
      [
        'device_id',
        'device_timezone',
        'device_synced_at',
        'sync_started_at',
        'sync_completed_at',
        'categories',
      ],
      [
        'device_id',
        'device_timezone',
        'device_synced_at',
        'sync_started_at',
        'sync_completed_at',
        'categories',
      ],
    ]);
    for (const body of bodies) {
      expect(body).toMatchObject({ device_id: 'device-0000-test', device_timezone: 'Asia/Karachi' });
      expect(new Set([body.device_synced_at, body.sync_started_at, body.sync_completed_at]).size).toBe(1);
    }
    expect(bodies[0].device_synced_at).not.toBe(bodies[1].device_synced_at);
  });

  it('pushes a change recorded during a push in the same run, after the one ahead of it', async () => {
    let push!: ReturnType<FakeBridge['hold']>;
    const { engine, fake, actions } = await start(
      (f) => {
        signedIn([tagged(1)])(f);
        push = f.hold('POST /sync');
      },
      {},
      { waitForStartUp: false },
    );
    await push.arrived;
    await saveCategory(actions, { name: 'c2' }); // the run is busy, so the action settles at once
    expect(tagsOf(engine.getSnapshot().workspace.pending)).toEqual(['c1', 'c2']);
    push.release();
    await engine.startup;
    expect(pushedTags(fake)).toEqual(['c1', 'c2']);
    expect(engine.getSnapshot().workspace.pending).toEqual([]);
  });

  it('runs again for a change recorded while the pull was out, so "All changes saved" means an empty queue', async () => {
    const { engine, fake, actions } = await start(signedIn());
    const pull = fake.hold('GET /sync/pull');
    const run = engine.refresh();
    await pull.arrived;
    await saveCategory(actions, { name: 'late' });
    pull.release();
    await run;
    expect(pushedTags(fake)).toEqual(['late']);
    expect(fake.requests('GET /sync/pull')).toHaveLength(3);
    expect(engine.getSnapshot()).toMatchObject({ syncState: 'synced', syncMessage: 'All changes saved' });
    expect(engine.getSnapshot().workspace.pending).toEqual([]);
  });

  it('records a change while signed out: applied, queued, cached, never sent', async () => {
    const { engine, fake, actions } = await start();
    await adjustStock(actions, 'p1', 3, '');
    expect(engine.getSnapshot().workspace.pending).toHaveLength(1);
    expect(fake.cache).toEqual(engine.getSnapshot().workspace);
    expect(fake.requests()).toEqual([]);
  });

  it('runs on the window\'s "online" event when signed in', async () => {
    const { fake } = await start(signedIn());
    const pulls = fake.requests('GET /sync/pull').length;
    window.dispatchEvent(new Event('online'));
    await flush();
    expect(fake.requests('GET /sync/pull')).toHaveLength(pulls + 1);
  });
});
