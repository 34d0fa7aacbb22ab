// The fake bridge must load before the bridge module so it starts in desktop mode.
import { cloudRefusal, commandError, emptySnapshot, flush, testVendor } from '../testing/fakeBridge';
import { engineForEachTest, flakyPushes, pushedTags, signedIn, tagged, tagsOf } from '../testing/syncFixtures';
import { saveCategory } from '../actions/saveCategory';
import { UNREADABLE_SIGN_IN_MESSAGE } from './syncTexts';
import type { WorkspaceState } from '../../domain/types';
import { emptyWorkspaceState } from '../workspace';

const start = engineForEachTest();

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
