import * as bridge from './bridge';
import type { LogoutOptions } from './context';
import { DEVICE_PLATFORM } from './bridge';
import { isUsableSnapshot, loadCacheDocument } from './cacheDocument';
import type { BusinessData, PendingChange, SyncState, Vendor, WorkspaceState } from './types';
import { emptyWorkspaceState, isPlainObject, normaliseBusinessData } from './workspace';

export const DEVICE_NAME = 'Stallwise Windows Desktop';
export const UNREADABLE_SNAPSHOT_MESSAGE = 'Stallwise Cloud sent data this app cannot read.';
export const UNREADABLE_SIGN_IN_MESSAGE = 'Stallwise Cloud sent a sign-in reply this app cannot read.';
export const DEVICE_IDENTITY_MESSAGE = "This device's identity could not be read.";
const RESTORE_RETRY_MESSAGE = 'Signed in; restore needs a retry';
const UNAVAILABLE_MESSAGE = 'Cloud sync is unavailable.';

/** Everything the engine reaches outside itself; tests replace parts of it. */
export interface EngineDeps {
  getDeviceIdentity: () => Promise<string>;
  getAppVersion: () => Promise<string>;
  readLocalCache: () => Promise<unknown>;
  writeLocalCache: (document: WorkspaceState) => Promise<void>;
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
  readSessionCredential: bridge.readSessionCredential,
  storeSessionCredential: bridge.storeSessionCredential,
  clearSessionCredential: bridge.clearSessionCredential,
  cloudApi: bridge.cloudApi,
  now: () => new Date(),
  isOnline: () => (typeof navigator === 'undefined' ? true : navigator.onLine),
  timeZone: () => new Intl.DateTimeFormat().resolvedOptions().timeZone,
};

/** What the provider renders; a new object after every change. */
export interface EngineSnapshot {
  ready: boolean;
  authenticated: boolean;
  workspace: WorkspaceState;
  syncState: SyncState;
  syncMessage: string;
  lastSyncError: string | null;
}

interface Run {
  session: number;
  done: Promise<void>;
}

function failureMessage(failure: unknown): string {
  return failure instanceof Error ? failure.message : UNAVAILABLE_MESSAGE;
}

function waitingText(count: number): string {
  return `${count} change${count === 1 ? '' : 's'} waiting`;
}

/** The queue without the one change that was pushed, found by identity. */
function withoutChange(queue: PendingChange[], change: PendingChange): PendingChange[] | null {
  const index = queue.indexOf(change);
  if (index < 0) return null;
  return [...queue.slice(0, index), ...queue.slice(index + 1)];
}

/**
 * The local-first store: holds the workspace and the session, writes the
 * cache document after every commit, and runs one sync run at a time
 * (push the queue oldest first, then pull the whole snapshot).
 *
 * Every sync run and sign-in belongs to the session it started in
 * (`session` counts sign-ins and sign-outs); once the session changes, the
 * run's remaining pushes, its pull and its commits are dropped, so a run that
 * ends after sign-out can never put data back.
 */
export class SyncEngine {
  private deps: EngineDeps;
  private listeners = new Set<() => void>();
  private snapshot: EngineSnapshot;

  private workspace: WorkspaceState = emptyWorkspaceState();
  private ready = false;
  private syncState: SyncState = 'idle';
  private syncMessage = 'Ready';
  private lastSyncError: string | null = null;

  private sessionToken: string | null = null;
  private deviceId = '';
  private appVersion = '';
  private session = 0;
  private run: Run | null = null;
  private beforeReady: { change: PendingChange; apply: (data: BusinessData) => BusinessData }[] = [];

  private started = false;
  /** Settles when start-up, including its first sync run, has ended. */
  startup: Promise<void> = Promise.resolve();
  private mounts = 0;
  private readonly onOnline = () => {
    if (this.sessionToken !== null) this.syncNow().catch(() => undefined);
  };

  constructor(deps: Partial<EngineDeps> = {}) {
    this.deps = { ...defaultDeps, ...deps };
    this.snapshot = this.buildSnapshot();
  }

  // ---- subscription, for useSyncExternalStore ----

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = (): EngineSnapshot => this.snapshot;

  /** The latest committed workspace; every step reads from here. */
  readonly latest = (): WorkspaceState => this.workspace;

  private buildSnapshot(): EngineSnapshot {
    return {
      ready: this.ready,
      authenticated: this.sessionToken !== null,
      workspace: this.workspace,
      syncState: this.syncState,
      syncMessage: this.syncMessage,
      lastSyncError: this.lastSyncError,
    };
  }

  private emit(): void {
    this.snapshot = this.buildSnapshot();
    for (const listener of this.listeners) listener();
  }

  private setSync(state: SyncState, message: string): void {
    this.syncState = state;
    this.syncMessage = message;
    this.emit();
  }

  // ---- lifecycle ----

  /** Called when the provider mounts; start-up runs once, on the first mount. */
  mount(): () => void {
    this.mounts += 1;
    window.addEventListener('online', this.onOnline);
    if (!this.started) {
      this.started = true;
      this.startup = this.startUp();
    }
    return () => {
      this.mounts -= 1;
      window.removeEventListener('online', this.onOnline);
    };
  }

  /**
   * Reads device id, version, cache and credential together; each settles
   * on its own, so one failed read never keeps the app from starting: an
   * unreadable cache counts as none, an unreadable credential as signed out,
   * and an unreadable device id is shown where the sync status shows.
   */
  private async startUp(): Promise<void> {
    const [device, version, cache, credential] = await Promise.allSettled([
      this.deps.getDeviceIdentity(),
      this.deps.getAppVersion(),
      this.deps.readLocalCache(),
      this.deps.readSessionCredential(),
    ]);
    // Unmounted meanwhile: nothing is applied.
    if (this.mounts === 0) return;

    this.deviceId = device.status === 'fulfilled' && typeof device.value === 'string' ? device.value : '';
    this.appVersion = version.status === 'fulfilled' ? version.value : bridge.BUILT_IN_VERSION;
    const stored =
      credential.status === 'fulfilled' && typeof credential.value === 'string'
        ? credential.value.trim()
        : '';
    this.sessionToken = stored === '' ? null : stored;
    const loaded = cache.status === 'fulfilled' ? loadCacheDocument(cache.value) : null;
    if (loaded) {
      // Changes recorded before the cache was read are laid over it, so
      // loading the document never drops them.
      let workspace = loaded;
      for (const { change, apply } of this.beforeReady) {
        workspace = { ...workspace, data: apply(workspace.data), pending: [...workspace.pending, change] };
      }
      this.workspace = workspace;
    }
    if (this.beforeReady.length > 0) this.deps.writeLocalCache(this.workspace).catch(() => undefined);
    this.beforeReady = [];
    this.ready = true;
    if (this.deviceId === '') {
      this.lastSyncError = DEVICE_IDENTITY_MESSAGE;
      this.syncState = 'error';
      this.syncMessage = DEVICE_IDENTITY_MESSAGE;
    }
    this.emit();

    if (this.sessionToken !== null) await this.syncNow().catch(() => undefined);
  }

  // ---- commits ----

  commitWorkspace(workspace: WorkspaceState): void {
    this.workspace = workspace;
    this.emit();
    // Until start-up has read the stored document, writing would overwrite it
    // unread; start-up writes once it has laid such changes over it.
    if (!this.ready) return;
    // A failed write changes nothing in memory; the next commit writes the whole document again.
    this.deps.writeLocalCache(workspace).catch(() => undefined);
  }

  readonly recordChange = async (
    change: PendingChange,
    apply: (data: BusinessData) => BusinessData,
  ): Promise<void> => {
    if (!this.ready) this.beforeReady.push({ change, apply });
    const latest = this.workspace;
    this.commitWorkspace({ ...latest, data: apply(latest.data), pending: [...latest.pending, change] });
    await this.syncNow().catch(() => undefined);
  };

  private nowIso(): string {
    return this.deps.now().toISOString();
  }

  /** Reads the device id again when start-up could not; pushes and sign-in need it. */
  private async ensureDeviceId(): Promise<string> {
    if (this.deviceId !== '') return this.deviceId;
    try {
      const id = await this.deps.getDeviceIdentity();
      if (typeof id === 'string' && id !== '') this.deviceId = id;
    } catch {
      // reported below
    }
    if (this.deviceId === '') throw new Error(DEVICE_IDENTITY_MESSAGE);
    return this.deviceId;
  }

  // ---- sync ----

  private runInProgress(): boolean {
    return this.run !== null && this.run.session === this.session;
  }

  readonly syncNow = async (): Promise<void> => {
    if (this.sessionToken === null || this.runInProgress()) return;
    const session = this.session;
    const token = this.sessionToken;
    // Claim the guard before the run's first step, which already notifies listeners.
    const run: Run = { session, done: Promise.resolve() };
    this.run = run;
    const done = this.runSync(session, token);
    run.done = done.catch(() => undefined);
    try {
      await done;
    } finally {
      if (this.run === run) this.run = null;
    }
  };

  private current(session: number): boolean {
    return this.session === session;
  }

  private async runSync(session: number, token: string): Promise<void> {
    for (;;) {
      this.setSync(
        'syncing',
        this.workspace.pending.length > 0 ? 'Saving changes…' : 'Refreshing cloud data…',
      );
      try {
        for (;;) {
          const change = this.workspace.pending[0];
          if (change === undefined) break;
          const deviceId = await this.ensureDeviceId();
          if (!this.current(session)) return;
          const at = this.nowIso();
          await this.deps.cloudApi.post('/sync', token, {
            device_id: deviceId,
            device_timezone: this.deps.timeZone(),
            device_synced_at: at,
            sync_started_at: at,
            sync_completed_at: at,
            ...change,
          });
          if (!this.current(session)) return;
          // The accepted change leaves the queue by identity, so changes
          // recorded meanwhile keep their places and nothing is sent twice.
          const rest = withoutChange(this.workspace.pending, change);
          if (rest !== null) this.commitWorkspace({ ...this.workspace, pending: rest });
        }
        const pulled = await this.pullCloudData(token, session);
        if (pulled === null) return;
      } catch (failure) {
        if (!this.current(session)) return;
        const message = failureMessage(failure);
        const count = this.workspace.pending.length;
        this.lastSyncError = message;
        this.setSync(this.deps.isOnline() ? 'error' : 'offline', count > 0 ? waitingText(count) : message);
        throw failure;
      }
      // Changes recorded while the pull was out are pushed now, so "All
      // changes saved" only ever shows with an empty queue.
      if (this.workspace.pending.length > 0) continue;
      this.lastSyncError = null;
      this.setSync('synced', 'All changes saved');
      return;
    }
  }

  /** Resolves with the committed workspace, or null when the session changed meanwhile. */
  async pullCloudData(token: string, session = this.session): Promise<WorkspaceState | null> {
    const payload = await this.deps.cloudApi.get<unknown>('/sync/pull', token);
    if (!this.current(session)) return null;
    if (!isUsableSnapshot(payload)) throw new Error(UNREADABLE_SNAPSHOT_MESSAGE);
    const latest = this.workspace;
    const vendor = payload.vendor;
    const serverTime = payload.server_time;
    const next: WorkspaceState = {
      ...latest,
      vendor: vendor !== undefined && vendor !== null ? (vendor as Vendor) : latest.vendor,
      data: normaliseBusinessData(payload),
      last_synced_at:
        serverTime !== undefined && serverTime !== null ? (serverTime as string) : this.nowIso(),
    };
    this.commitWorkspace(next);
    return next;
  }

  readonly refresh = async (): Promise<void> => {
    await this.syncNow();
  };

  // ---- session ----

  readonly login = async (email: string, password: string): Promise<void> => {
    this.setSync('syncing', 'Signing in securely…');
    let token: string;
    let vendor: Vendor;
    try {
      const deviceId = await this.ensureDeviceId();
      const reply = await this.deps.cloudApi.login<unknown>({
        email: email.trim(),
        password,
        device_id: deviceId,
        device_name: DEVICE_NAME,
        platform: DEVICE_PLATFORM,
        app_version: this.appVersion,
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
      await this.deps.storeSessionCredential(token, vendor.id);
    } catch (failure) {
      this.setSync('error', failureMessage(failure));
      throw failure;
    }

    // A new session: whatever the previous one still has running is dropped.
    this.session += 1;
    const session = this.session;
    this.sessionToken = token;
    this.lastSyncError = null;
    this.workspace = { ...emptyWorkspaceState(), vendor };
    this.emit();

    // The restore holds the single-run guard, so a change recorded meanwhile
    // waits for it and is pushed right after, never overtaken by an older snapshot.
    let finished!: () => void;
    const run: Run = { session, done: new Promise<void>((resolve) => (finished = resolve)) };
    this.run = run;
    try {
      await this.deps.writeLocalCache(this.workspace);
      if (!this.current(session)) return;
      const pulled = await this.pullCloudData(token, session);
      if (pulled === null) return;
    } catch (failure) {
      if (this.current(session)) {
        this.lastSyncError = failureMessage(failure);
        this.setSync('error', RESTORE_RETRY_MESSAGE);
      }
      throw failure;
    } finally {
      if (this.run === run) this.run = null;
      finished();
    }
    this.setSync('synced', 'Cloud data restored');
    if (this.workspace.pending.length > 0) await this.syncNow().catch(() => undefined);
  };

  readonly logout = async (options: LogoutOptions = {}): Promise<void> => {
    if (this.workspace.pending.length > 0 && !options.discardPending) {
      // Try to deliver the queue first: wait for a run in progress, then run once more.
      if (this.runInProgress()) await this.run?.done;
      await this.syncNow().catch(() => undefined);
      const count = this.workspace.pending.length;
      if (count > 0) {
        throw new Error(
          `${count} change${count === 1 ? ' has' : 's have'} not reached Stallwise Cloud yet. Sign out again to discard them.`,
        );
      }
    }

    const token = this.sessionToken;
    if (token !== null) {
      try {
        await this.deps.cloudApi.post('/logout-device', token, { device_id: this.deviceId });
      } catch {
        // The device signs out locally whatever the cloud says.
      }
    }
    await this.deps.clearSessionCredential();

    this.session += 1;
    this.sessionToken = null;
    this.lastSyncError = null;
    this.commitWorkspace(emptyWorkspaceState());
    try {
      // The cache must hold no business data and no queue once sign-out ends.
      await this.deps.writeLocalCache(this.workspace);
    } finally {
      this.setSync('idle', 'Signed out');
    }
  };
}
