import { createFakeBridge, flush } from './fakeBridge';
import type { FakeBridge } from './fakeBridge';
import { SyncEngine } from '../sync/syncEngine';
import { startAtOnce } from '../sync/cacheWriter';
import type { EngineDeps } from '../sync/engineDeps';
import type { ActionContext } from '../actions/actionContext';
import { exportTextFile } from '../bridge';

export interface EngineHarness {
  fake: FakeBridge;
  engine: SyncEngine;
  /** Binds the business actions to this engine. */
  actions: ActionContext;
  online: { value: boolean };
  unmount(): void;
}

const BASE = Date.UTC(2026, 2, 1, 12, 0, 0);

/**
 * A mounted engine over a fresh fake bridge. `prepare` runs before start-up
 * (to store a cache or a credential); the clock advances one second per
 * reading so every timestamp is distinct and predictable.
 */
export async function startEngine(
  prepare: (fake: FakeBridge) => void = () => undefined,
  deps: Partial<EngineDeps> = {},
  { waitForStartUp = true } = {},
): Promise<EngineHarness> {
  const fake = createFakeBridge();
  prepare(fake);
  let ticks = 0;
  let ids = 0;
  const online = { value: true };
  const now = () => new Date(BASE + 1000 * ticks++);
  const engine = new SyncEngine({
    now,
    isOnline: () => online.value,
    timeZone: () => 'Asia/Karachi',
    scheduleCacheWrite: startAtOnce,
    ...deps,
  });
  const unmount = engine.mount();
  if (waitForStartUp) {
    await engine.startup;
    await flush();
  }
  const actions: ActionContext = {
    workspace: engine.latest,
    recordChange: engine.recordChange,
    now: () => now().toISOString(),
    newId: () => `00000000-0000-4000-8000-${String(++ids).padStart(12, '0')}`,
    exportTextFile,
  };
  return { fake, engine, actions, online, unmount };
}
