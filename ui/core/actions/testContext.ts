import type { BusinessData, PendingChange, WorkspaceState } from '../../domain/types';
import { emptyWorkspaceState } from '../workspace';
import type { ActionContext } from './actionContext';

/** An in-memory stand-in for the provider: records each change and applies it at once. */
export interface RecordingContext extends ActionContext {
  state: WorkspaceState;
  changes: PendingChange[];
}

export function recordingContext(
  data: Partial<BusinessData> = {},
  vendor: WorkspaceState['vendor'] = null,
): RecordingContext {
  let ids = 0;
  const base = emptyWorkspaceState();
  const ctx: RecordingContext = {
    state: { ...base, vendor, data: { ...base.data, ...data } },
    changes: [],
    workspace: () => ctx.state,
    recordChange: async (change, apply) => {
      ctx.state = { ...ctx.state, data: apply(ctx.state.data), pending: [...ctx.state.pending, change] };
      ctx.changes.push(change);
    },
    now: () => '2026-03-01T12:00:00.000Z',
    newId: () => `id-${++ids}`,
    // As if the vendor saved under the suggested name.
    exportTextFile: async (suggestedName) => suggestedName,
  };
  return ctx;
}
