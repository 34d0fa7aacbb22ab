import type { BusinessData, PendingChange, SyncState, WorkspaceState } from '../../domain/types';
import { emptyWorkspaceState } from '../workspace';
import type { CacheWriter, CommitPriority, WriteOutcome } from './cacheWriter';
import { SOMETHING_WENT_WRONG, failureMessage } from '../../lib/failureMessage';

/** What the provider renders; a new object after every change. */
export interface EngineSnapshot {
  ready: boolean;
  authenticated: boolean;
  workspace: WorkspaceState;
  syncState: SyncState;
  syncMessage: string;
  lastSyncError: string | null;
  /** Why the last cache write failed, while no write has succeeded since; else null. */
  cacheWriteError: string | null;
}


/**
 * The provider's state and its session: the latest committed workspace (every
 * step reads from here, never from what was rendered), the session token, the
 * sync status. Listeners hear of every change through `emit`.
 *
 * `session` counts sign-ins and sign-outs. Work belongs to the session it
 * started in; once the session changes, its remaining steps are dropped, so a
 * run that ends after sign-out can never put data back.
 */
export class EngineStore {
  workspace: WorkspaceState = emptyWorkspaceState();
  ready = false;
  token: string | null = null;
  session = 0;
  syncState: SyncState = 'idle';
  syncMessage = 'Ready';
  lastSyncError: string | null = null;
  cacheWriteError: string | null = null;

  private listeners = new Set<() => void>();
  /** The commit that queued each change recorded in this run of the app. */
  private queuedIn = new WeakMap<PendingChange, number>();
  private snapshot: EngineSnapshot;

  constructor(private readonly writer: CacheWriter) {
    this.snapshot = this.buildSnapshot();
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = (): EngineSnapshot => this.snapshot;

  readonly latest = (): WorkspaceState => this.workspace;

  private buildSnapshot(): EngineSnapshot {
    return {
      ready: this.ready,
      authenticated: this.token !== null,
      workspace: this.workspace,
      syncState: this.syncState,
      syncMessage: this.syncMessage,
      lastSyncError: this.lastSyncError,
      cacheWriteError: this.cacheWriteError,
    };
  }

  /** Tell the listeners about whatever changed since the last call. */
  emit(): void {
    this.snapshot = this.buildSnapshot();
    for (const listener of this.listeners) listener();
  }

  setSync(state: SyncState, message: string): void {
    this.syncState = state;
    this.syncMessage = message;
    this.emit();
  }

  /** Shows a failed cache write until a write succeeds. */
  reportCacheWrite(outcome: WriteOutcome): void {
    const error = outcome === null ? null : failureMessage(outcome.failure, SOMETHING_WENT_WRONG);
    if (error === this.cacheWriteError) return;
    this.cacheWriteError = error;
    this.emit();
  }

  isCurrent(session: number): boolean {
    return this.session === session;
  }

  /**
   * Make the workspace the latest, render it, and hand it to the cache
   * without waiting. Returns the commit's number (see `CacheWriter`).
   */
  commitWorkspace(workspace: WorkspaceState, priority: CommitPriority = 'prompt'): number {
    this.workspace = workspace;
    this.emit();
    return this.writer.commit(workspace, priority);
  }

  /** Relaxed commits waiting for their write are written now. */
  writeWaitingCommits(): void {
    this.writer.hurry();
  }

  /** Apply a change locally and queue it, in one commit. */
  queueChange(change: PendingChange, apply: (data: BusinessData) => BusinessData): void {
    const latest = this.workspace;
    const seq = this.commitWorkspace({ ...latest, data: apply(latest.data), pending: [...latest.pending, change] });
    this.queuedIn.set(change, seq);
  }

  /**
   * Settles once a document holding the queued change is on disk (or its
   * write has failed); at once for a change read from the stored document.
   */
  async whenStored(change: PendingChange): Promise<void> {
    const seq = this.queuedIn.get(change);
    if (seq !== undefined) await this.writer.whenWritten(seq);
  }
}
