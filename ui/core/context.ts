import type { BusinessData, Event, IsoText, SyncState, Vendor } from '../domain/types';
import type { BusinessActions } from './actions/registry';

export interface LogoutOptions {
  /**
   * Sign out even though queued changes have not reached the cloud. Without
   * it a sign-out with changes still waiting is refused with a sentence that
   * names their number, so the vendor confirms by signing out again.
   */
  discardPending?: boolean;
}

/** The provider's state: what screens read, each key changing on its own. */
export interface StallwiseState {
  ready: boolean;
  authenticated: boolean;
  vendor: Vendor | null;
  data: BusinessData;
  activeEvent: Event | null;
  syncState: SyncState;
  syncMessage: string;
  lastSyncedAt: IsoText | null;
  pendingCount: number;
  /** Why the last sync run failed; null once a run succeeds or the session changes. */
  lastSyncError: string | null;
  /**
   * Why the last cache write failed (the command's message), while no write
   * has succeeded since: the changes are held in memory only. Null otherwise.
   */
  cacheWriteError: string | null;
}

export interface SessionActions {
  login(email: string, password: string): Promise<void>;
  logout(options?: LogoutOptions): Promise<void>;
  refresh(): Promise<void>;
}

/** Every action; each keeps its identity for the provider's whole life. */
export type StallwiseActions = SessionActions & BusinessActions;

/** What every screen reads through `useStallwise`: the state and all actions. */
export type StallwiseContextValue = StallwiseState & StallwiseActions;

/**
 * The state as React reads it through `useSyncExternalStore`: `getState`
 * returns the same object until something changes, and a new one after.
 */
export interface StallwiseStateStore {
  subscribe(listener: () => void): () => void;
  getState(): StallwiseState;
}
