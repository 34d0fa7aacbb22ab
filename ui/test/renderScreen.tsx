import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { activeEventOf } from '../domain/activeEvent';
import { BrowserRouter } from '../components/router';
import type { StallwiseContextValue } from '../core/context';
import { StallwiseContext } from '../core/StallwiseContext';
import { makeStallwiseValue } from './renderWithStallwise';
import type { BusinessData } from '../domain/types';
import { emptyWorkspaceState } from '../core/workspace';

export function businessData(fields: Partial<BusinessData> = {}): BusinessData {
  return { ...emptyWorkspaceState().data, ...fields };
}

/**
 * Renders a screen inside the router with a mocked context; `update` swaps in a
 * new context value while keeping the screen mounted, as a committed change
 * or a cloud pull would.
 */
export function renderScreen(ui: ReactElement, value: Partial<StallwiseContextValue> = {}) {
  let current = makeStallwiseValue(value);
  const tree = (context: StallwiseContextValue) => (
    <BrowserRouter>
      <StallwiseContext.Provider value={context}>{ui}</StallwiseContext.Provider>
    </BrowserRouter>
  );
  const result = render(tree(current));
  return {
    ...result,
    get value() {
      return current;
    },
    update(fields: Partial<StallwiseContextValue>) {
      current = { ...current, ...fields };
      if (fields.data && !('activeEvent' in fields)) {
        current.activeEvent = activeEventOf(fields.data.events);
      }
      result.rerender(tree(current));
    },
  };
}
