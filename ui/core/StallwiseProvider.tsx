import { useEffect, useState } from 'react';
import type { ReactNode } from 'react';
import type { ActionContext } from './actions/actionContext';
import { bindBusinessActions } from './actions/registry';
import { exportTextFile } from './bridge';
import type { StallwiseActions } from './context';
import { StallwiseActionsContext, StallwiseStateContext } from './StallwiseContext';
import { engineStateStore } from './stallwiseState';
import type { EngineDeps } from './sync/engineDeps';
import { SyncEngine } from './sync/syncEngine';

/** The actions keep their identity for the engine's whole life: they read everything through it. */
function bindActions(engine: SyncEngine, deps: Partial<EngineDeps>): StallwiseActions {
  const now = deps.now ?? (() => new Date());
  const ctx: ActionContext = {
    workspace: engine.latest,
    recordChange: engine.recordChange,
    now: () => now().toISOString(),
    newId: () => crypto.randomUUID(),
    exportTextFile,
  };
  return {
    login: engine.login,
    logout: engine.logout,
    refresh: engine.refresh,
    ...bindBusinessActions(ctx),
  };
}

export interface StallwiseProviderProps {
  children?: ReactNode;
  /** Replaces parts of the engine's surroundings (bridge calls, clock); for tests. */
  deps?: Partial<EngineDeps>;
}

export function StallwiseProvider({ children, deps }: StallwiseProviderProps) {
  const [{ engine, store, actions }] = useState(() => {
    const created = new SyncEngine(deps);
    return { engine: created, store: engineStateStore(created), actions: bindActions(created, deps ?? {}) };
  });
  useEffect(() => engine.mount(), [engine]);
  return (
    <StallwiseActionsContext.Provider value={actions}>
      <StallwiseStateContext.Provider value={store}>{children}</StallwiseStateContext.Provider>
    </StallwiseActionsContext.Provider>
  );
}
