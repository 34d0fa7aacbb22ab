// The fake bridge must load before the bridge module so it starts in desktop mode.
import { commandError, flush, testVendor } from '../testing/fakeBridge';
import type { FakeBridge } from '../testing/fakeBridge';
import { engineForEachTest, signedIn, tagged, tagsOf } from '../testing/syncFixtures';
import { saveCategory } from '../actions/saveCategory';
import { DEVICE_IDENTITY_MESSAGE } from './syncTexts';
import { emptyWorkspaceState } from '../workspace';

const start = engineForEachTest();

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
