import type { LogoutOptions } from '../context';
import type { BusinessData, PendingChange, WorkspaceState } from '../../domain/types';
import { CacheWriter } from './cacheWriter';
import { DeviceInfo } from './deviceInfo';
import { defaultDeps } from './engineDeps';
import type { EngineDeps } from './engineDeps';
import { EngineStore } from './engineStore';
import type { EngineSnapshot } from './engineStore';
import { login, logout } from './session';
import type { SessionParts } from './session';
import { startUp } from './startUp';
import type { EarlyChange } from './startUp';
import { SyncRunner } from './syncRun';

/**
 * The local-first store the provider renders: it holds the workspace and the
 * session, writes the cache document after every commit, and runs one sync
 * run at a time. The pieces live beside it: the state and its commits
 * (`engineStore`, `cacheWriter`), the run (`syncRun`), start-up and the
 * session (`startUp`, `session`).
 */
export class SyncEngine {
  private readonly deps: EngineDeps;
  private readonly store: EngineStore;
  private readonly writer: CacheWriter;
  private readonly runner: SyncRunner;
  private readonly parts: SessionParts;
  private earlyChanges: EarlyChange[] = [];

  private started = false;
  /** Settles when start-up, including its first sync run, has ended. */
  startup: Promise<void> = Promise.resolve();
  private mounts = 0;
  private readonly onOnline = () => {
    if (this.store.token !== null) void this.runner.syncInBackground();
  };

  readonly subscribe: EngineStore['subscribe'];
  readonly getSnapshot: () => EngineSnapshot;
  /** The latest committed workspace; every step reads from here. */
  readonly latest: () => WorkspaceState;

  constructor(deps: Partial<EngineDeps> = {}) {
    this.deps = { ...defaultDeps, ...deps };
    this.writer = new CacheWriter(
      this.deps.writeLocalCache,
      (outcome) => this.store.reportCacheWrite(outcome),
      this.deps.scheduleCacheWrite,
    );
    this.store = new EngineStore(this.writer);
    const device = new DeviceInfo(this.deps.getDeviceIdentity);
    this.runner = new SyncRunner(this.store, device, this.deps);
    this.parts = { store: this.store, writer: this.writer, runner: this.runner, device, deps: this.deps };
    this.subscribe = this.store.subscribe;
    this.getSnapshot = this.store.getSnapshot;
    this.latest = this.store.latest;
  }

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

  private async startUp(): Promise<void> {
    const loaded = await startUp({
      ...this.parts,
      mounted: () => this.mounts > 0,
      takeEarlyChanges: () => this.earlyChanges.splice(0),
    });
    if (loaded && this.store.token !== null) await this.runner.syncInBackground();
  }

  readonly recordChange = async (
    change: PendingChange,
    apply: (data: BusinessData) => BusinessData,
  ): Promise<void> => {
    if (!this.store.ready) this.earlyChanges.push({ change, apply });
    this.store.queueChange(change, apply);
    // A sync failure never rejects an action: the sync status shows it.
    await this.runner.syncInBackground();
  };

  readonly refresh = async (): Promise<void> => {
    await this.runner.syncNow();
  };

  readonly login = (email: string, password: string): Promise<void> => login(this.parts, email, password);

  readonly logout = (options: LogoutOptions = {}): Promise<void> => logout(this.parts, options);
}
