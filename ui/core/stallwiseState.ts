import { activeEventOf } from '../domain/activeEvent';
import type { StallwiseState, StallwiseStateStore } from './context';
import type { EngineSnapshot } from './sync/engineStore';

type SnapshotSource = {
  subscribe(listener: () => void): () => void;
  getSnapshot(): EngineSnapshot;
};

function stateOf(snapshot: EngineSnapshot, previous: StallwiseState | null): StallwiseState {
  const { workspace } = snapshot;
  const events = workspace.data.events;
  return {
    ready: snapshot.ready,
    authenticated: snapshot.authenticated,
    vendor: workspace.vendor,
    data: workspace.data,
    // Looked up again only when the events change, so it keeps its identity otherwise.
    activeEvent: previous !== null && previous.data.events === events ? previous.activeEvent : activeEventOf(events),
    syncState: snapshot.syncState,
    syncMessage: snapshot.syncMessage,
    lastSyncedAt: workspace.last_synced_at,
    pendingCount: workspace.pending.length,
    lastSyncError: snapshot.lastSyncError,
    cacheWriteError: snapshot.cacheWriteError,
  };
}

/** The engine's snapshots as the state screens read: a new state for each new snapshot. */
export function engineStateStore(engine: SnapshotSource): StallwiseStateStore {
  let snapshot: EngineSnapshot | null = null;
  let state: StallwiseState | null = null;
  return {
    subscribe: engine.subscribe,
    getState() {
      const latest = engine.getSnapshot();
      if (state === null || latest !== snapshot) {
        state = stateOf(latest, state);
        snapshot = latest;
      }
      return state;
    },
  };
}
