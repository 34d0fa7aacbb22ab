import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import type { ReactNode } from 'react';
import { activeEventOf } from '../domain/activeEvent';
import type { StallwiseContextValue } from './context';
import { StallwiseContext } from './StallwiseContext';
import { SyncEngine } from './sync/syncEngine';
import type { EngineDeps } from './sync/engineDeps';
import type { ActionContext } from './actions/actionContext';
import { adjustStock } from './actions/adjustStock';
import { completeActiveEvent } from './actions/completeActiveEvent';
import { deleteCategory } from './actions/deleteCategory';
import { deleteExpense } from './actions/deleteExpense';
import { exportInventory } from './actions/exportInventory';
import { exportSales } from './actions/exportSales';
import { saveBranding } from './actions/saveBranding';
import { saveCategory } from './actions/saveCategory';
import { saveEvent } from './actions/saveEvent';
import { saveExpense } from './actions/saveExpense';
import { saveProduct } from './actions/saveProduct';
import { saveSale } from './actions/saveSale';
import { startEvent } from './actions/startEvent';
import { voidSale } from './actions/voidSale';

export { StallwiseContext };

type Actions = Omit<
  StallwiseContextValue,
  | 'ready'
  | 'authenticated'
  | 'vendor'
  | 'data'
  | 'activeEvent'
  | 'syncState'
  | 'syncMessage'
  | 'lastSyncedAt'
  | 'pendingCount'
  | 'lastSyncError'
>;

/** The actions keep their identity for the engine's whole life: they read everything through it. */
function bindActions(engine: SyncEngine, deps: Partial<EngineDeps>): Actions {
  const now = deps.now ?? (() => new Date());
  const ctx: ActionContext = {
    workspace: engine.latest,
    recordChange: engine.recordChange,
    now: () => now().toISOString(),
    newId: () => crypto.randomUUID(),
  };
  return {
    login: engine.login,
    logout: engine.logout,
    refresh: engine.refresh,
    saveProduct: (input, openingStock) => saveProduct(ctx, input, openingStock),
    adjustStock: (id, change, reason) => adjustStock(ctx, id, change, reason),
    saveSale: (draft) => saveSale(ctx, draft),
    voidSale: (id) => voidSale(ctx, id),
    saveExpense: (input) => saveExpense(ctx, input),
    deleteExpense: (id) => deleteExpense(ctx, id),
    saveBranding: (input) => saveBranding(ctx, input),
    saveCategory: (input) => saveCategory(ctx, input),
    deleteCategory: (id) => deleteCategory(ctx, id),
    startEvent: (name, location, start) => startEvent(ctx, name, location, start),
    saveEvent: (input) => saveEvent(ctx, input),
    completeActiveEvent: () => completeActiveEvent(ctx),
    exportInventory: () => exportInventory(engine.latest()),
    exportSales: () => exportSales(engine.latest()),
  };
}

export interface StallwiseProviderProps {
  children?: ReactNode;
  /** Replaces parts of the engine's surroundings (bridge calls, clock); for tests. */
  deps?: Partial<EngineDeps>;
}

export function StallwiseProvider({ children, deps }: StallwiseProviderProps) {
  const [{ engine, actions }] = useState(() => {
    const created = new SyncEngine(deps);
    return { engine: created, actions: bindActions(created, deps ?? {}) };
  });
  useEffect(() => engine.mount(), [engine]);
  const snapshot = useSyncExternalStore(engine.subscribe, engine.getSnapshot);

  const { workspace } = snapshot;
  const events = workspace.data.events;
  const activeEvent = useMemo(() => activeEventOf(events), [events]);

  const value = useMemo<StallwiseContextValue>(
    () => ({
      ready: snapshot.ready,
      authenticated: snapshot.authenticated,
      vendor: workspace.vendor,
      data: workspace.data,
      activeEvent,
      syncState: snapshot.syncState,
      syncMessage: snapshot.syncMessage,
      lastSyncedAt: workspace.last_synced_at,
      pendingCount: workspace.pending.length,
      lastSyncError: snapshot.lastSyncError,
      ...actions,
    }),
    [snapshot, workspace, activeEvent, actions],
  );

  return <StallwiseContext.Provider value={value}>{children}</StallwiseContext.Provider>;
}
