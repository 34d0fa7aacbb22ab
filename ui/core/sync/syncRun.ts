import { isUsableSnapshot } from '../cacheDocument';
import type { PendingChange, Vendor, WorkspaceState } from '../../domain/types';
import { normaliseBusinessData } from '../workspace';
import type { DeviceInfo } from './deviceInfo';
import type { EngineDeps } from './engineDeps';
import type { EngineStore } from './engineStore';
import { UNREADABLE_SNAPSHOT_MESSAGE, syncFailureText, waitingText } from './syncTexts';

interface Run {
  session: number;
  /** Settles when the run ends, well or not. */
  done: Promise<void>;
}

/** The queue without the one change that was pushed, found by identity. */
function withoutChange(queue: PendingChange[], change: PendingChange): PendingChange[] | null {
  const index = queue.indexOf(change);
  if (index < 0) return null;
  return [...queue.slice(0, index), ...queue.slice(index + 1)];
}

/**
 * One sync run at a time: push the queue oldest first, then pull the whole
 * snapshot. A run's failure is shown in the sync status before it is
 * rethrown to whoever waits for the run.
 */
export class SyncRunner {
  private run: Run | null = null;

  constructor(
    private readonly store: EngineStore,
    private readonly device: DeviceInfo,
    private readonly deps: EngineDeps,
  ) {}

  /** True while a run of the current session is out. */
  inProgress(): boolean {
    return this.run !== null && this.run.session === this.store.session;
  }

  /** Settles when the run in progress has ended, however it ended. */
  async whenIdle(): Promise<void> {
    if (this.inProgress()) await this.run?.done;
  }

  /**
   * Holds the single-run guard for work that is no run (a sign-in's first
   * pull); the returned function lets go of it.
   */
  claim(session: number): () => void {
    let finished!: () => void;
    const run: Run = { session, done: new Promise<void>((resolve) => (finished = resolve)) };
    this.run = run;
    return () => {
      if (this.run === run) this.run = null;
      finished();
    };
  }

  readonly syncNow = async (): Promise<void> => {
    const token = this.store.token;
    if (token === null || this.inProgress()) return;
    const session = this.store.session;
    // Claim the guard before the run's first step, which already notifies listeners.
    const run: Run = { session, done: Promise.resolve() };
    this.run = run;
    const done = this.runSync(session, token);
    // Only the run's end is awaited through `done`; its failure goes to the caller below.
    run.done = done.catch(() => undefined);
    try {
      await done;
    } finally {
      if (this.run === run) this.run = null;
      this.store.writeWaitingCommits();
    }
  };

  /**
   * A run whose outcome nobody waits on (a recorded change, the online event,
   * start-up): its failure is already in the sync status, so it is not raised.
   */
  readonly syncInBackground = (): Promise<void> => this.syncNow().catch(() => undefined);

  private async runSync(session: number, token: string): Promise<void> {
    const { store } = this;
    for (;;) {
      store.setSync(
        'syncing',
        store.workspace.pending.length > 0 ? 'Saving changes…' : 'Refreshing cloud data…',
      );
      try {
        for (;;) {
          const change = store.workspace.pending[0];
          if (change === undefined) break;
          const deviceId = await this.device.ensureId();
          // A change goes out only once the cache holds it (see CacheWriter).
          await store.whenStored(change);
          if (!store.isCurrent(session)) return;
          const at = this.deps.now().toISOString();
          await this.deps.cloudApi.post('/sync', token, {
            device_id: deviceId,
            device_timezone: this.deps.timeZone(),
            device_synced_at: at,
            sync_started_at: at,
            sync_completed_at: at,
            ...change,
          });
          if (!store.isCurrent(session)) return;
          // The accepted change leaves the queue by identity, so changes
          // recorded meanwhile keep their places and nothing is sent twice.
          // Its removal may reach the disk at the end of the run: until then
          // a crash only sends it again (see CommitPriority).
          const rest = withoutChange(store.workspace.pending, change);
          if (rest !== null) store.commitWorkspace({ ...store.workspace, pending: rest }, 'relaxed');
        }
        const pulled = await this.pullCloudData(token, session);
        if (pulled === null) return;
      } catch (failure) {
        // The session ended meanwhile: its run has nothing left to report.
        if (!store.isCurrent(session)) return;
        const message = syncFailureText(failure);
        const count = store.workspace.pending.length;
        store.lastSyncError = message;
        store.setSync(this.deps.isOnline() ? 'error' : 'offline', count > 0 ? waitingText(count) : message);
        throw failure;
      }
      // Changes recorded while the pull was out are pushed now, so "All
      // changes saved" only ever shows with an empty queue.
      if (store.workspace.pending.length > 0) continue;
      store.lastSyncError = null;
      store.setSync('synced', 'All changes saved');
      return;
    }
  }

  /** Resolves with the committed workspace, or null when the session changed meanwhile. */
  async pullCloudData(token: string, session = this.store.session): Promise<WorkspaceState | null> {
    const { store } = this;
    const payload = await this.deps.cloudApi.get<unknown>('/sync/pull', token);
    if (!store.isCurrent(session)) return null;
    if (!isUsableSnapshot(payload)) throw new Error(UNREADABLE_SNAPSHOT_MESSAGE);
    const latest = store.workspace;
    const vendor = payload.vendor;
    const serverTime = payload.server_time;
    const next: WorkspaceState = {
      ...latest,
      vendor: vendor !== undefined && vendor !== null ? (vendor as Vendor) : latest.vendor,
      data: normaliseBusinessData(payload),
      last_synced_at:
        serverTime !== undefined && serverTime !== null
          ? (serverTime as string)
          : this.deps.now().toISOString(),
    };
    store.commitWorkspace(next);
    return next;
  }
}
