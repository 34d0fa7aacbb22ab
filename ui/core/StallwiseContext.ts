import { createContext } from 'react';
import type { StallwiseContextValue } from './context';

// Kept apart from the provider so that test helpers can supply a value
// without loading the sync engine and the bridge.
export const StallwiseContext = createContext<StallwiseContextValue | null>(null);
