import { render } from '@testing-library/react';
import type { RenderResult } from '@testing-library/react';
import type { ReactElement } from 'react';
import { vi } from 'vitest';
import type { StallwiseContextValue } from '../core/context';
import { StallwiseContext } from '../core/StallwiseContext';
import { emptyWorkspaceState } from '../core/workspace';
import { activeEventOf } from '../domain/activeEvent';
import type { Sale } from '../domain/types';

export interface RenderWithStallwiseOptions {
  /** Context keys to use instead of the defaults. */
  value?: Partial<StallwiseContextValue>;
  /** The address the page is at while it renders (default: unchanged). */
  path?: string;
}

function placeholderSale(): Sale {
  return {
    local_id: '00000000-0000-4000-8000-000000000000',
    event_local_id: null,
    sale_time: '2026-01-01T00:00:00.000Z',
    payment_method: 'cash',
    customer_name: null,
    customer_instagram: null,
    customer_phone: null,
    subtotal_cents: 0,
    discount_cents: 0,
    total_cents: 0,
    total_cost_cents: 0,
    profit_cents: 0,
  };
}

/**
 * A complete context value for screen tests: a signed-in, ready workspace
 * with no data, and every action a `vi.fn` that resolves at once. Keys in
 * `overrides` win; `activeEvent` follows the given data unless given itself.
 */
export function makeStallwiseValue(overrides: Partial<StallwiseContextValue> = {}): StallwiseContextValue {
  const workspace = emptyWorkspaceState();
  const data = overrides.data ?? workspace.data;
  const base: StallwiseContextValue = {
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
    login: vi.fn<StallwiseContextValue['login']>(async () => undefined),
    logout: vi.fn<StallwiseContextValue['logout']>(async () => undefined),
    refresh: vi.fn<StallwiseContextValue['refresh']>(async () => undefined),
    saveProduct: vi.fn<StallwiseContextValue['saveProduct']>(async () => undefined),
    adjustStock: vi.fn<StallwiseContextValue['adjustStock']>(async () => undefined),
    saveSale: vi.fn<StallwiseContextValue['saveSale']>(async () => placeholderSale()),
    voidSale: vi.fn<StallwiseContextValue['voidSale']>(async () => undefined),
    saveExpense: vi.fn<StallwiseContextValue['saveExpense']>(async () => undefined),
    deleteExpense: vi.fn<StallwiseContextValue['deleteExpense']>(async () => undefined),
    saveBranding: vi.fn<StallwiseContextValue['saveBranding']>(async () => undefined),
    saveCategory: vi.fn<StallwiseContextValue['saveCategory']>(async () => undefined),
    deleteCategory: vi.fn<StallwiseContextValue['deleteCategory']>(async () => undefined),
    startEvent: vi.fn<StallwiseContextValue['startEvent']>(async () => undefined),
    saveEvent: vi.fn<StallwiseContextValue['saveEvent']>(async () => undefined),
    completeActiveEvent: vi.fn<StallwiseContextValue['completeActiveEvent']>(async () => undefined),
    exportInventory: vi.fn<StallwiseContextValue['exportInventory']>(async () => null),
    exportSales: vi.fn<StallwiseContextValue['exportSales']>(async () => null),
  };
  return { ...base, ...overrides };
}

export type RenderWithStallwiseResult = RenderResult & { value: StallwiseContextValue };

/** Render `ui` with a mocked context value; the value is returned to inspect its `vi.fn` actions. */
export function renderWithStallwise(
  ui: ReactElement,
  options: RenderWithStallwiseOptions = {},
): RenderWithStallwiseResult {
  if (options.path !== undefined) {
    window.history.replaceState(null, '', options.path);
  }
  const value = makeStallwiseValue(options.value);
  const result = render(<StallwiseContext.Provider value={value}>{ui}</StallwiseContext.Provider>);
  return Object.assign(result, { value });
}
