import { BUILT_IN_VERSION } from '../bridge';
import { loadCacheDocument } from '../cacheDocument';
import type { BusinessData, PendingChange } from '../../domain/types';
import type { CacheWriter } from './cacheWriter';
import type { DeviceInfo } from './deviceInfo';
import type { EngineDeps } from './engineDeps';
import type { EngineStore } from './engineStore';
import { DEVICE_IDENTITY_MESSAGE } from './syncTexts';

/** A change recorded before start-up had read the stored document. */
export interface EarlyChange {
  change: PendingChange;
  apply: (data: BusinessData) => BusinessData;
}

export interface StartUpParts {
  store: EngineStore;
  writer: CacheWriter;
  device: DeviceInfo;
  deps: EngineDeps;
  /** Whether the provider is still mounted. */
  mounted: () => boolean;
  /** Takes the changes recorded so far; from here on there are none. */
  takeEarlyChanges: () => EarlyChange[];
}

/**
 * Reads device id, version, cache and credential together; each settles
 * on its own, so one failed read never keeps the app from starting: an
 * unreadable cache counts as none, an unreadable credential as signed out,
 * and an unreadable device id is shown where the sync status shows.
 * Resolves once the workspace is loaded and `ready` is set; the first sync
 * run is the caller's.
 */
export async function startUp(parts: StartUpParts): Promise<boolean> {
  const { store, writer, device, deps } = parts;
  const [id, version, cache, credential] = await Promise.allSettled([
    deps.getDeviceIdentity(),
    deps.getAppVersion(),
    deps.readLocalCache(),
    deps.readSessionCredential(),
  ]);
  // Unmounted meanwhile: nothing is applied.
  if (!parts.mounted()) return false;

  device.id = id.status === 'fulfilled' && typeof id.value === 'string' ? id.value : '';
  device.version = version.status === 'fulfilled' ? version.value : BUILT_IN_VERSION;
  const stored =
    credential.status === 'fulfilled' && typeof credential.value === 'string' ? credential.value.trim() : '';
  store.token = stored === '' ? null : stored;
  const early = parts.takeEarlyChanges();
  const loaded = cache.status === 'fulfilled' ? loadCacheDocument(cache.value) : null;
  if (loaded) {
    // Changes recorded before the cache was read are laid over it, so
    // loading the document never drops them.
    let workspace = loaded;
    for (const { change, apply } of early) {
      workspace = { ...workspace, data: apply(workspace.data), pending: [...workspace.pending, change] };
    }
    store.workspace = workspace;
  }
  writer.open(early.length > 0 ? store.workspace : null);
  store.ready = true;
  if (device.id === '') {
    store.lastSyncError = DEVICE_IDENTITY_MESSAGE;
    store.syncState = 'error';
    store.syncMessage = DEVICE_IDENTITY_MESSAGE;
  }
  store.emit();
  return true;
}
