import type { BusinessData, Event, EventExpense, Product, Sale, SaleItem } from '../domain/types';
import { emptyWorkspaceState } from '../core/workspace';

// Small record builders for report and export tests.

export function sale(overrides: Partial<Sale> & Pick<Sale, 'local_id' | 'sale_time'>): Sale {
  return {
    event_local_id: null,
    payment_method: 'cash',
    customer_name: null,
    customer_instagram: null,
    customer_phone: null,
    subtotal_cents: 0,
    discount_cents: 0,
    total_cents: 0,
    total_cost_cents: 0,
    profit_cents: 0,
    ...overrides,
  };
}

export function item(overrides: Partial<SaleItem> & Pick<SaleItem, 'local_id' | 'sale_local_id'>): SaleItem {
  return {
    product_local_id: null,
    item_name: 'Item',
    category: null,
    quantity: 1,
    price_cents: 0,
    cost_cents: 0,
    total_cents: 0,
    cost_total_cents: 0,
    profit_cents: 0,
    ...overrides,
  };
}

export function event(overrides: Partial<Event> & Pick<Event, 'local_id' | 'event_name'>): Event {
  return {
    location: null,
    status: 'completed',
    starts_at: '2026-01-01T00:00:00.000Z',
    total_revenue_cents: 0,
    total_discount_cents: 0,
    transactions_count: 0,
    items_sold_count: 0,
    ...overrides,
  };
}

export function expense(
  overrides: Partial<EventExpense> & Pick<EventExpense, 'local_id' | 'event_local_id' | 'occurred_at'>,
): EventExpense {
  return {
    name: 'Expense',
    category: 'Stall fee',
    amount_cents: 0,
    note: null,
    updated_at: '2026-01-01T00:00:00.000Z',
    ...overrides,
  };
}

export function businessData(overrides: Partial<BusinessData> = {}): BusinessData {
  return { ...emptyWorkspaceState().data, ...overrides };
}

/** A stored product with the defaults an action would write; tests override what matters. */
export function product(overrides: Partial<Product> = {}): Product {
  return {
    local_id: overrides.local_id ?? `p-${Math.random().toString(36).slice(2)}`,
    name: 'Bracelet',
    category: null,
    price_cents: 0,
    cost_cents: 0,
    active: true,
    sort_order: 0,
    track_stock: true,
    low_stock_at: 5,
    current_stock: 0,
    updated_at: '2026-01-01T00:00:00.000Z',
    ...overrides,
  } as Product;
}

/** A local moment as its ISO text. */
export const localIso = (y: number, m: number, d: number, h = 12, min = 0, s = 0, ms = 0) =>
  new Date(y, m - 1, d, h, min, s, ms).toISOString();
