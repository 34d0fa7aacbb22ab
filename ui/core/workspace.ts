import { RECORD_KEYS } from '../domain/types';
import type { BusinessData, WorkspaceState } from '../domain/types';

/** Template only: no state ever holds this object or its arrays. */
export const emptyBusinessData: Readonly<BusinessData> = Object.freeze({
  events: [],
  products: [],
  categories: [],
  stock_adjustments: [],
  sales: [],
  sale_items: [],
  event_expenses: [],
});

function freshEmptyData(): BusinessData {
  return {
    events: [],
    products: [],
    categories: [],
    stock_adjustments: [],
    sales: [],
    sale_items: [],
    event_expenses: [],
  };
}

export function emptyWorkspaceState(): WorkspaceState {
  return { vendor: null, data: freshEmptyData(), pending: [], last_synced_at: null };
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Builds business data from a loaded or pulled snapshot: every key of the
 * snapshot is kept as it came, and each of the seven lists that is missing
 * or null becomes a new empty list. Nothing else is checked or changed.
 */
export function normaliseBusinessData(snapshot: object): BusinessData {
  const result: Record<string, unknown> = { ...freshEmptyData(), ...snapshot };
  const source = snapshot as Record<string, unknown>;
  for (const key of RECORD_KEYS) {
    const value = source[key];
    result[key] = value !== undefined && value !== null ? value : [];
  }
  return result as unknown as BusinessData;
}
