import * as bridge from '../bridge';
import type { WorkspaceState } from '../../domain/types';
import { afterPaint } from './cacheWriter';
import type { ScheduleWrite } from './cacheWriter';

/** Everything the engine reaches outside itself; tests replace parts of it. */
export interface EngineDeps {
  getDeviceIdentity: () => Promise<string>;
  getAppVersion: () => Promise<string>;
  readLocalCache: () => Promise<unknown>;
  writeLocalCache: (document: WorkspaceState) => Promise<void>;
  /** When a cache write starts once it is due. */
  scheduleCacheWrite: ScheduleWrite;
  readSessionCredential: () => Promise<string | null>;
  storeSessionCredential: (token: string, vendorId: string | number) => Promise<void>;
  clearSessionCredential: () => Promise<void>;
  cloudApi: typeof bridge.cloudApi;
  now: () => Date;
  isOnline: () => boolean;
  timeZone: () => string;
}

export const defaultDeps: EngineDeps = {
  getDeviceIdentity: bridge.getDeviceIdentity,
  getAppVersion: bridge.getAppVersion,
  readLocalCache: bridge.readLocalCache,
  writeLocalCache: bridge.writeLocalCache,
  scheduleCacheWrite: afterPaint,
  readSessionCredential: bridge.readSessionCredential,
  storeSessionCredential: bridge.storeSessionCredential,
  clearSessionCredential: bridge.clearSessionCredential,
  cloudApi: bridge.cloudApi,
  now: () => new Date(),
  isOnline: () => (typeof navigator === 'undefined' ? true : navigator.onLine),
  timeZone: () => new Intl.DateTimeFormat().resolvedOptions().timeZone,
};
