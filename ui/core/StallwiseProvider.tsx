import type { ReactNode } from 'react';
import { StallwiseContext } from './StallwiseContext';

export { StallwiseContext };

export interface StallwiseProviderProps {
  children?: ReactNode;
}

export function StallwiseProvider({ children }: StallwiseProviderProps) {
  // The sync engine lands here next; until then nothing is provided.
  return <StallwiseContext.Provider value={null}>{children}</StallwiseContext.Provider>;
}
