// The fake bridge must load before the bridge module so it starts in desktop mode.
import { cloudRefusal, commandError, emptySnapshot, flush, testVendor } from './testing/fakeBridge';
import type { FakeBridge } from './testing/fakeBridge';
import { startEngine } from './testing/engineHarness';
import type { EngineHarness } from './testing/engineHarness';
import { adjustStock } from './actions/adjustStock';
import { saveCategory } from './actions/saveCategory';
import {
  DEVICE_IDENTITY_MESSAGE,
  UNREADABLE_SIGN_IN_MESSAGE,
  UNREADABLE_SNAPSHOT_MESSAGE,
} from './syncEngine';
import type { PendingChange, WorkspaceState } from './types';
import { emptyWorkspaceState } from './workspace';

let harness: EngineHarness | undefined;
afterEach(() => {
  harness?.unmount();
  harness = undefined;
});

function signedIn(pending: PendingChange[] = [], extra: Partial<WorkspaceState> = {}) {
  return (fake: FakeBridge) => {
    fake.credential = { token: 'tok', vendorId: '42' };
    fake.cache = { ...emptyWorkspaceState(), vendor: testVendor, pending, ...extra };
  };
}

// Changes are told apart by the name of the category they carry.
const tagged = (tag: number): PendingChange => ({
  categories: [{ local_id: `c${tag}`, name: `c${tag}`, active: true, sort_order: tag }],
});
const tagsOf = (changes: PendingChange[]) => changes.map((change) => change.categories?.[0].name);
const pushedTags = (fake: FakeBridge) =>
  fake.requests('POST /sync').map((request) => (request.body as PendingChange).categories?.[0].name);

/** A cloud whose pushes fail while `down.value` is true. */
function flakyPushes(fake: FakeBridge, down: { value: boolean }) {
  fake.cloud('POST /sync', () => {
    if (down.value) throw commandError('network_error', 'Could not connect to the server.', null);
    return null;
  });
}

async function start(...args: Parameters<typeof startEngine>) {
  harness = await startEngine(...args);
  return harness;
}

describe('start-up', () => {
  it('loads the cache without a session and makes no request', async () => {
    const { engine, fake } = await start((f) => {
      f.cache = { ...emptyWorkspaceState(), data: { products: [{ local_id: 'p' }] }, pending: null };
    });
    const snap = engine.getSnapshot();
    expect([snap.ready, snap.authenticated, snap.syncState, snap.syncMessage]).toEqual([
      true,
      false,
      'idle',
      'Ready',
    ]);
    expect(snap.workspace.data.products).toEqual([{ local_id: 'p' }]);
    expect(snap.workspace.pending).toEqual([]);
    expect(fake.requests()).toEqual([]);
    expect(fake.cacheWrites).toEqual([]);
  });

  it('is ready before the first run ends, showing cached data under "syncing"', async () => {
    const { engine, fake } = await start(
      (f) => {
        signedIn([tagged(1)])(f);
        f.credential = { token: '  tok  ', vendorId: '42' };
      },
      {},
      { waitForStartUp: false },
    );
    const pull = fake.hold('GET /sync/pull');
    await pull.arrived;
    expect(engine.getSnapshot()).toMatchObject({
      ready: true,
      authenticated: true,
      syncState: 'syncing',
      syncMessage: 'Saving changes…',
    });
    expect(fake.requests('POST /sync')[0].token).toBe('tok');
    pull.release();
    await engine.startup;
    expect(engine.getSnapshot()).toMatchObject({ syncState: 'synced', syncMessage: 'All changes saved' });
  });

  it('keeps a change recorded before the cache was read, laid over the cached workspace', async () => {
    let read!: ReturnType<FakeBridge['hold']>;
    const { engine, fake, actions } = await start(
      (f) => {
        f.cache = {
          ...emptyWorkspaceState(),
          vendor: testVendor,
          pending: [tagged(1)],
          data: { categories: [tagged(1).categories![0]] },
        };
        read = f.hold('cache_read');
      },
      {},
      { waitForStartUp: false },
    );
    await read.arrived;
    await saveCategory(actions, { name: 'early' });
    read.release();
    await engine.startup;
    const { workspace } = engine.getSnapshot();
    expect(workspace.vendor).toEqual(testVendor);
    expect(tagsOf(workspace.pending)).toEqual(['c1', 'early']);
    expect(workspace.data.categories.map((c) => c.name)).toEqual(['c1', 'early']);
    await flush();
    expect(fake.cache).toEqual(workspace);
  });

  it('takes a token of blanks as none', async () => {
    const { engine, fake } = await start((f) => {
      f.credential = { token: '   ', vendorId: '1' };
    });
    expect(engine.getSnapshot().authenticated).toBe(false);
    expect(fake.requests()).toEqual([]);
  });

  it.each([
    [
      'the cache read fails',
      (f: FakeBridge) =>
        f.on('cache_read', () => Promise.reject(commandError('cache_unreadable', 'x', null))),
      false,
    ],
    ['the cache is not JSON', (f: FakeBridge) => f.on('cache_read', () => '{nope'), false],
    ['the cache data is a list', (f: FakeBridge) => f.on('cache_read', () => ({ data: [] })), false],
    [
      'the credential read fails',
      (f: FakeBridge) => f.on('credential_get', () => Promise.reject('keyring locked')),
      false,
    ],
    [
      'the version command is missing',
      (f: FakeBridge) => f.on('shell:app|version', () => Promise.reject('unknown')),
      false,
    ],
    [
      'the device id read fails',
      (f: FakeBridge) => f.on('device_identity', () => Promise.reject('io')),
      true,
    ],
  ])('still becomes ready when %s', async (_name, breakIt, deviceBroken) => {
    const { engine } = await start(breakIt);
    const snap = engine.getSnapshot();
    expect(snap.ready).toBe(true);
    expect(snap.authenticated).toBe(false);
    expect(snap.workspace).toEqual(emptyWorkspaceState());
    if (deviceBroken)
      expect(snap).toMatchObject({
        syncState: 'error',
        syncMessage: DEVICE_IDENTITY_MESSAGE,
        lastSyncError: DEVICE_IDENTITY_MESSAGE,
      });
  });

  it('reads the device id again when start-up could not, before pushing', async () => {
    let failing = true;
    const { engine, fake, actions } = await start((f) => {
      signedIn()(f);
      f.on('device_identity', () => (failing ? Promise.reject('io') : 'device-late'));
    });
    expect(engine.getSnapshot().syncState).toBe('synced');
    await saveCategory(actions, { name: 'A' });
    expect(engine.getSnapshot()).toMatchObject({
      syncState: 'error',
      syncMessage: '1 change waiting',
      lastSyncError: DEVICE_IDENTITY_MESSAGE,
    });
    failing = false;
    await engine.refresh();
    expect((fake.requests('POST /sync')[0].body as { device_id: string }).device_id).toBe('device-late');
    expect(engine.getSnapshot().workspace.pending).toEqual([]);
  });
});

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

describe('sign-in', () => {
  it('sends the sign-in body, stores the session, discards the old workspace and restores', async () => {
    const { engine, fake } = await start((f) => {
      f.cache = { ...emptyWorkspaceState(), data: { products: [{ local_id: 'old' }] }, pending: [tagged(1)] };
      f.cloud('GET /sync/pull', () => ({ ...emptySnapshot(), products: [{ local_id: 'cloud' }] }));
    });
    expect(engine.getSnapshot().workspace.data.products).toEqual([{ local_id: 'old' }]);
    const pull = fake.hold('GET /sync/pull');
    const signingIn = engine.login('  vendor@example.com ', ' pass word ');
    expect(engine.getSnapshot().syncMessage).toBe('Signing in securely…');
    await pull.arrived;
    // The frame shows from here, with the fresh workspace, while the pull runs.
    expect(engine.getSnapshot()).toMatchObject({
      authenticated: true,
      workspace: { ...emptyWorkspaceState(), vendor: testVendor },
    });
    expect(fake.cache).toEqual({ ...emptyWorkspaceState(), vendor: testVendor });
    pull.release();
    await signingIn;

    const [login] = fake.requests('POST /login');
    expect(login.token).toBeNull();
    expect(Object.entries(login.body as object)).toEqual([
      ['email', 'vendor@example.com'],
      ['password', ' pass word '],
      ['device_id', 'device-0000-test'],
      ['device_name', 'Stallwise Windows Desktop'],
      ['platform', 'desktop'],
      ['app_version', '0.1.0'],
    ]);
    expect(fake.credential).toEqual({ token: 'token-1', vendorId: '42' });
    expect(engine.getSnapshot()).toMatchObject({ syncState: 'synced', syncMessage: 'Cloud data restored' });
    expect(engine.getSnapshot().workspace.data.products).toEqual([{ local_id: 'cloud' }]);
    expect(fake.requests('POST /sync')).toEqual([]);
  });

  it.each([
    [
      'the cloud refuses',
      () => Promise.reject(cloudRefusal(401, 'Wrong e-mail or password.', 'invalid_credentials')),
      'Wrong e-mail or password.',
    ],
    [
      'the reply has no token',
      () => ({ success: true, data: { vendor: testVendor } }),
      UNREADABLE_SIGN_IN_MESSAGE,
    ],
  ])(
    'when %s: rejects, stays signed out with the workspace unchanged, and ends in a final state',
    async (_name, reply, message) => {
      const { engine, fake } = await start((f) => {
        f.cache = { ...emptyWorkspaceState(), pending: [tagged(1)] };
      });
      const before = engine.getSnapshot().workspace;
      fake.on('api_request', reply);
      await expect(engine.login('a@b.c', 'x')).rejects.toThrow(message);
      expect(engine.getSnapshot()).toMatchObject({
        authenticated: false,
        syncState: 'error',
        syncMessage: message,
      });
      expect(engine.getSnapshot().workspace).toBe(before);
      expect(fake.credential).toBeNull();
    },
  );

  it('a failed credential store rejects and holds no token', async () => {
    const { engine, fake } = await start();
    fake.on('credential_set', () =>
      Promise.reject(commandError('credential_store_failed', 'Keyring locked.', null)),
    );
    await expect(engine.login('a@b.c', 'x')).rejects.toBe(
      commandError('credential_store_failed', 'Keyring locked.', null),
    );
    expect(engine.getSnapshot()).toMatchObject({
      authenticated: false,
      syncState: 'error',
      syncMessage: 'Cloud sync is unavailable.',
    });
  });

  it('a failed first pull keeps the vendor signed in and asks for a retry', async () => {
    const { engine, fake } = await start();
    fake.cloud('GET /sync/pull', () => {
      throw cloudRefusal(503, 'Maintenance.');
    });
    await expect(engine.login('a@b.c', 'x')).rejects.toThrow('Maintenance.');
    expect(engine.getSnapshot()).toMatchObject({
      authenticated: true,
      syncState: 'error',
      syncMessage: 'Signed in; restore needs a retry',
      lastSyncError: 'Maintenance.',
    });
  });

  it('a change recorded during the first pull is pushed right after it', async () => {
    const { engine, fake, actions } = await start();
    const pull = fake.hold('GET /sync/pull');
    const signingIn = engine.login('a@b.c', 'x');
    await pull.arrived;
    await saveCategory(actions, { name: 'early' });
    expect(fake.requests('POST /sync')).toEqual([]);
    pull.release();
    await signingIn;
    expect(pushedTags(fake)).toEqual(['early']);
    expect(engine.getSnapshot()).toMatchObject({
      syncMessage: 'All changes saved',
      workspace: { pending: [] },
    });
  });
});

describe('sign-out', () => {
  it('without queued changes: tells the cloud, clears the credential and empties the cache', async () => {
    const { engine, fake } = await start(signedIn());
    fake.cloud('POST /logout-device', () => {
      throw cloudRefusal(500, 'ignored');
    });
    await engine.logout();
    expect(fake.requests('POST /logout-device')).toEqual([
      { route: 'POST /logout-device', token: 'tok', body: { device_id: 'device-0000-test' } },
    ]);
    expect(fake.credential).toBeNull();
    expect(fake.cache).toEqual(emptyWorkspaceState());
    expect(engine.getSnapshot()).toMatchObject({
      authenticated: false,
      syncState: 'idle',
      syncMessage: 'Signed out',
      workspace: emptyWorkspaceState(),
    });
  });

  it('with queued changes it syncs first, and signs out when they are delivered', async () => {
    const down = { value: true };
    const { engine, fake } = await start((f) => {
      signedIn([tagged(1)])(f);
      flakyPushes(f, down);
    });
    expect(engine.getSnapshot().syncMessage).toBe('1 change waiting');
    down.value = false;
    await engine.logout();
    expect(pushedTags(fake)).toEqual(['c1', 'c1']);
    expect(engine.getSnapshot().authenticated).toBe(false);
  });

  it('refuses while changes cannot be delivered, naming their count, until told to discard them', async () => {
    const { engine, fake } = await start((f) => {
      signedIn([tagged(1), tagged(2), tagged(3)])(f);
      flakyPushes(f, { value: true });
    });
    await expect(engine.logout()).rejects.toThrow(
      '3 changes have not reached Stallwise Cloud yet. Sign out again to discard them.',
    );
    expect(engine.getSnapshot()).toMatchObject({ authenticated: true, syncMessage: '3 changes waiting' });
    expect(fake.credential).not.toBeNull();
    await engine.logout({ discardPending: true });
    expect(engine.getSnapshot()).toMatchObject({ authenticated: false, workspace: emptyWorkspaceState() });
    expect(fake.cache).toEqual(emptyWorkspaceState());
  });

  it('names one change in the singular', async () => {
    const { engine } = await start((f) => {
      signedIn([tagged(1)])(f);
      f.cloud('POST /sync', () => {
        throw 'down';
      });
    });
    await expect(engine.logout()).rejects.toThrow(
      '1 change has not reached Stallwise Cloud yet. Sign out again to discard them.',
    );
  });

  it('stays signed in when the credential cannot be cleared', async () => {
    const { engine, fake } = await start(signedIn());
    const before = engine.getSnapshot().workspace;
    fake.on('credential_delete', () => Promise.reject('keyring locked'));
    await expect(engine.logout()).rejects.toBe('keyring locked');
    expect(engine.getSnapshot().authenticated).toBe(true);
    expect(engine.getSnapshot().workspace).toBe(before);
  });

  it('a run still out when the vendor signs out puts nothing back', async () => {
    const { engine, fake } = await start(signedIn());
    fake.cloud('GET /sync/pull', () => ({ ...emptySnapshot(), products: [{ local_id: 'late' }] }));
    const pull = fake.hold('GET /sync/pull');
    const run = engine.refresh();
    await pull.arrived;
    await engine.logout();
    pull.release();
    await run;
    await flush();
    expect(engine.getSnapshot()).toMatchObject({
      authenticated: false,
      syncState: 'idle',
      syncMessage: 'Signed out',
      workspace: emptyWorkspaceState(),
    });
    expect(fake.cache).toEqual(emptyWorkspaceState());
  });

  it('a push of the old session finishing after a new sign-in touches nothing of the new one', async () => {
    const { engine, fake, actions } = await start(signedIn([tagged(1)]), {}, { waitForStartUp: false });
    const oldPush = fake.hold('POST /sync');
    await oldPush.arrived;
    await engine.logout({ discardPending: true });
    await engine.login('a@b.c', 'x');
    const newPush = fake.hold('POST /sync');
    const recording = saveCategory(actions, { name: 'n1' });
    await newPush.arrived;
    oldPush.release();
    await flush();
    expect(tagsOf(engine.getSnapshot().workspace.pending)).toEqual(['n1']);
    newPush.release();
    await recording;
    await engine.startup;
    expect(pushedTags(fake)).toEqual(['c1', 'n1']);
    expect(engine.getSnapshot()).toMatchObject({
      syncMessage: 'All changes saved',
      workspace: { pending: [] },
    });
    expect((fake.cache as WorkspaceState).pending).toEqual([]);
  });
});
