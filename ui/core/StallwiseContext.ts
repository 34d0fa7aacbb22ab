import { createContext } from 'react';
import type { StallwiseActions, StallwiseStateStore } from './context';

// State and actions travel apart: the actions never change, so a component
// that only calls them never re-renders for a commit, and the state is read
// through the store, key by key, so a component re-renders only when a key it
// reads changes. Kept apart from the provider so that test helpers can supply
// both without loading the sync engine and the bridge.
export const StallwiseStateContext = createContext<StallwiseStateStore | null>(null);
export const StallwiseActionsContext = createContext<StallwiseActions | null>(null);
