import type { Product } from '../../core/types';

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
