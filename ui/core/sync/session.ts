import { DEVICE_PLATFORM } from '../bridge';
import type { LogoutOptions } from '../context';
import type { Vendor } from '../../domain/types';
import { emptyWorkspaceState, isPlainObject } from '../workspace';
import type { CacheWriter } from './cacheWriter';
import type { DeviceInfo } from './deviceInfo';
import type { EngineDeps } from './engineDeps';
import type { EngineStore } from './engineStore';
import type { SyncRunner } from './syncRun';
import {
  DEVICE_NAME,
  RESTORE_RETRY_MESSAGE,
  UNREADABLE_SIGN_IN_MESSAGE,
  syncFailureText,
  undeliveredText,
} from './syncTexts';

/** What sign-in and sign-out work with. */
export interface SessionParts {
  store: EngineStore;
  writer: CacheWriter;
  runner: SyncRunner;
  device: DeviceInfo;
  deps: EngineDeps;
}

/**
 * Signs in: stores the session, replaces the workspace with a fresh one for
 * the vendor (written to the cache before anything else), then restores the
 * vendor's data with a first pull.
 */
export async function login(parts: SessionParts, email: string, password: string): Promise<void> {
  const { store, writer, runner, device, deps } = parts;
  store.setSync('syncing', 'Signing in securely…');
  let token: string;
  let vendor: Vendor;
  try {
    const deviceId = await device.ensureId();
    const reply = await deps.cloudApi.login<unknown>({
      email: email.trim(),
      password,
      device_id: deviceId,
      device_name: DEVICE_NAME,
      platform: DEVICE_PLATFORM,
      app_version: device.version,
    });
    // Without a token and a vendor there is no session to store.
    if (
      !isPlainObject(reply) ||
      typeof reply.token !== 'string' ||
      reply.token === '' ||
      !isPlainObject(reply.vendor)
    ) {
      throw new Error(UNREADABLE_SIGN_IN_MESSAGE);
    }
    token = reply.token;
    vendor = reply.vendor as unknown as Vendor;
    await deps.storeSessionCredential(token, vendor.id);
  } catch (failure) {
    store.setSync('error', syncFailureText(failure));
    throw failure;
  }

  // A new session: whatever the previous one still has running is dropped.
  store.session += 1;
  const session = store.session;
  store.token = token;
  store.lastSyncError = null;
  store.workspace = { ...emptyWorkspaceState(), vendor };
  store.emit();

  // The restore holds the single-run guard, so a change recorded meanwhile
  // waits for it and is pushed right after, never overtaken by an older snapshot.
  const release = runner.claim(session);
  try {
    await writer.writeNow(store.workspace);
    if (!store.isCurrent(session)) return;
    const pulled = await runner.pullCloudData(token, session);
    if (pulled === null) return;
  } catch (failure) {
    if (store.isCurrent(session)) {
      store.lastSyncError = syncFailureText(failure);
      store.setSync('error', RESTORE_RETRY_MESSAGE);
    }
    throw failure;
  } finally {
    release();
  }
  store.setSync('synced', 'Cloud data restored');
  if (store.workspace.pending.length > 0) await runner.syncInBackground();
}

/**
 * Signs out: first tries to deliver the queue (refusing while changes still
 * wait, unless told to discard them), tells the cloud, clears the stored
 * credential, and leaves an empty workspace in memory and in the cache.
 */
export async function logout(parts: SessionParts, options: LogoutOptions = {}): Promise<void> {
  const { store, writer, runner, device, deps } = parts;
  if (store.workspace.pending.length > 0 && !options.discardPending) {
    // Try to deliver the queue first: wait for a run in progress, then run once more.
    await runner.whenIdle();
    await runner.syncInBackground();
    const count = store.workspace.pending.length;
    if (count > 0) throw new Error(undeliveredText(count));
  }

  const token = store.token;
  if (token !== null) {
    try {
      await deps.cloudApi.post('/logout-device', token, { device_id: device.id });
    } catch {
      // The device signs out locally whatever the cloud says.
    }
  }
  await deps.clearSessionCredential();

  store.session += 1;
  store.token = null;
  store.lastSyncError = null;
  store.commitWorkspace(emptyWorkspaceState());
  try {
    // The cache must hold no business data and no queue once sign-out ends.
    await writer.writeNow(store.workspace);
  } finally {
    store.setSync('idle', 'Signed out');
  }
}
