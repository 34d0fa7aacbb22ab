import { useContext, useMemo, useRef, useSyncExternalStore } from 'react';
import type { StallwiseActions, StallwiseContextValue, StallwiseState, StallwiseStateStore } from './context';
import { StallwiseActionsContext, StallwiseStateContext } from './StallwiseContext';

const OUTSIDE_PROVIDER = 'useStallwise must be used inside StallwiseProvider';

function useStateStore(): StallwiseStateStore {
  const store = useContext(StallwiseStateContext);
  if (store === null) throw new Error(OUTSIDE_PROVIDER);
  return store;
}

/** The actions alone; they never change, so reading them never re-renders. */
export function useStallwiseActions(): StallwiseActions {
  const actions = useContext(StallwiseActionsContext);
  if (actions === null) throw new Error(OUTSIDE_PROVIDER);
  return actions;
}

/**
 * What `select` picks from the state. The caller re-renders only when the
 * pick changes: while `equal` finds it the same, the previous pick is kept.
 */
export function useStallwiseSelector<T>(
  select: (state: StallwiseState) => T,
  equal: (previous: T, next: T) => boolean = Object.is,
): T {
  const store = useStateStore();
  const picked = useRef<{ value: T } | null>(null);
  const getSnapshot = () => {
    const value = select(store.getState());
    if (picked.current !== null && equal(picked.current.value, value)) return picked.current.value;
    picked.current = { value };
    return value;
  };
  return useSyncExternalStore(store.subscribe, getSnapshot);
}

function sameKeys<T extends object>(previous: T, next: T): boolean {
  return (Object.keys(next) as (keyof T)[]).every((key) => Object.is(previous[key], next[key]));
}

/** The named keys of the state; the caller re-renders only when one of them changes. */
export function useStallwiseState<Key extends keyof StallwiseState>(...keys: Key[]): Pick<StallwiseState, Key> {
  return useStallwiseSelector((state) => {
    const picked = {} as Pick<StallwiseState, Key>;
    for (const key of keys) picked[key] = state[key];
    return picked;
  }, sameKeys);
}

/** The whole state and every action; the caller re-renders after every change of the state. */
export function useStallwise(): StallwiseContextValue {
  const store = useStateStore();
  const actions = useStallwiseActions();
  const state = useSyncExternalStore(store.subscribe, store.getState);
  return useMemo(() => ({ ...state, ...actions }), [state, actions]);
}
