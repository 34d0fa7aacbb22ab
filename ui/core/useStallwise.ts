import { useContext } from 'react';
import type { StallwiseContextValue } from './context';
import { StallwiseContext } from './StallwiseContext';

export function useStallwise(): StallwiseContextValue {
  const value = useContext(StallwiseContext);
  if (value === null) {
    throw new Error('useStallwise must be used inside StallwiseProvider');
  }
  return value;
}
