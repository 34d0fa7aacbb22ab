import { act, render } from '@testing-library/react';
import type { RenderResult } from '@testing-library/react';
import type { ReactElement } from 'react';
import { vi } from 'vitest';
import { BrowserRouter } from '../components/router';
import { businessActionNames } from '../core/actions/registry';
import type { StallwiseActions, StallwiseContextValue, StallwiseState, StallwiseStateStore } from '../core/context';
import { StallwiseActionsContext, StallwiseStateContext } from '../core/StallwiseContext';
import { emptyWorkspaceState } from '../core/workspace';
import { activeEventOf } from '../domain/activeEvent';
import type { Sale } from '../domain/types';
import { sale } from './records';

export interface RenderWithStallwiseOptions {
  /** Context keys to use instead of the defaults. */
  value?: Partial<StallwiseContextValue>;
  /** The address the page is at while it renders (default: unchanged). */
  path?: string;
}

const actionNames: (keyof StallwiseActions)[] = ['login', 'logout', 'refresh', ...businessActionNames];

function isActionName(key: string): key is keyof StallwiseActions {
  return (actionNames as string[]).includes(key);
}

/** What a mocked action resolves with: a sale for `saveSale`, "cancelled" for the exports, else nothing. */
function mockedResult(name: keyof StallwiseActions): unknown {
  if (name === 'saveSale') {
    const placeholder: Sale = sale({ local_id: '00000000-0000-4000-8000-000000000000', sale_time: '2026-01-01T00:00:00.000Z' });
    return placeholder;
  }
  if (name === 'exportInventory' || name === 'exportSales') return null;
  return undefined;
}

/**
 * A complete context value for screen tests: a signed-in, ready workspace
 * with no data, and every action a `vi.fn` that resolves at once. Keys in
 * `overrides` win; `activeEvent` follows the given data unless given itself.
 */
export function makeStallwiseValue(overrides: Partial<StallwiseContextValue> = {}): StallwiseContextValue {
  const data = overrides.data ?? emptyWorkspaceState().data;
  const state: StallwiseState = {
    ready: true,
    authenticated: true,
    vendor: null,
    data,
    activeEvent: activeEventOf(data.events),
    syncState: 'idle',
    syncMessage: 'Ready',
    lastSyncedAt: null,
    pendingCount: 0,
    lastSyncError: null,
    cacheWriteError: null,
  };
  const actions = Object.fromEntries(
    actionNames.map((name) => [name, vi.fn(async () => mockedResult(name))]),
  ) as unknown as StallwiseActions;
  return { ...state, ...actions, ...overrides };
}

function split(value: StallwiseContextValue): { state: StallwiseState; actions: StallwiseActions } {
  const state: Record<string, unknown> = {};
  const actions: Record<string, unknown> = {};
  for (const [key, entry] of Object.entries(value)) (isActionName(key) ? actions : state)[key] = entry;
  return { state: state as unknown as StallwiseState, actions: actions as unknown as StallwiseActions };
}

/** A state store that the test sets by hand, as commits and pulls set the real one. */
function settableStore(initial: StallwiseState): StallwiseStateStore & { set(state: StallwiseState): void } {
  let state = initial;
  const listeners = new Set<() => void>();
  return {
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    getState: () => state,
    set(next) {
      state = next;
      for (const listener of listeners) listener();
    },
  };
}

export type RenderWithStallwiseResult = RenderResult & {
  /** The context value as it stands; its actions are `vi.fn`s to inspect. */
  readonly value: StallwiseContextValue;
  /** Lay `fields` over the value while the tree stays mounted, as a commit or a pull would. */
  update(fields: Partial<StallwiseContextValue>): void;
};

/** Render `ui` inside the router with a mocked provider. */
export function renderWithStallwise(
  ui: ReactElement,
  options: RenderWithStallwiseOptions = {},
): RenderWithStallwiseResult {
  if (options.path !== undefined) {
    window.history.replaceState(null, '', options.path);
  }
  let current = makeStallwiseValue(options.value);
  let { state, actions } = split(current);
  const store = settableStore(state);
  const tree = () => (
    <BrowserRouter>
      <StallwiseActionsContext.Provider value={actions}>
        <StallwiseStateContext.Provider value={store}>{ui}</StallwiseStateContext.Provider>
      </StallwiseActionsContext.Provider>
    </BrowserRouter>
  );
  const result = render(tree());
  const update = (fields: Partial<StallwiseContextValue>) => {
    current = { ...current, ...fields };
    if (fields.data && !('activeEvent' in fields)) current.activeEvent = activeEventOf(fields.data.events);
    const next = split(current);
    state = next.state;
    if (Object.keys(fields).some(isActionName)) {
      actions = next.actions;
      result.rerender(tree());
    }
    act(() => store.set(state));
  };
  const view = Object.assign(result, { update });
  return Object.defineProperty(view, 'value', { get: () => current }) as RenderWithStallwiseResult;
}
