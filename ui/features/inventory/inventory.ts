import type { Product, StockAdjustment } from '../../domain/types';
import { isLowStock, isOutOfStock, stockOf } from '../../domain/stock';

export interface InventorySummary {
  value: number;
  revenue: number;
  units: number;
  low: number;
}

/** Figures over every product, archived and untracked ones included. */
export function inventorySummary(products: readonly Product[]): InventorySummary {
  let value = 0;
  let revenue = 0;
  let units = 0;
  let low = 0;
  for (const product of products) {
    const stock = stockOf(product);
    value += (product.cost_cents ?? 0) * stock;
    revenue += (product.price_cents ?? 0) * stock;
    units += stock;
    if (isLowStock(product)) low += 1;
  }
  return { value, revenue, units, low };
}

export type StockFilter = 'all' | 'healthy' | 'low' | 'out';

export interface InventoryFilter {
  search: string;
  category: string;
  stock: StockFilter;
}

function passesStock(product: Product, filter: StockFilter): boolean {
  switch (filter) {
    case 'all':
      return true;
    case 'healthy':
      return !isLowStock(product) && !isOutOfStock(product);
    case 'low':
      return isLowStock(product);
    case 'out':
      return isOutOfStock(product);
  }
}

/** Products passing search, category and stock filters, in stored order. */
export function filterInventory(products: readonly Product[], filter: InventoryFilter): Product[] {
  const needle = filter.search.toLowerCase();
  return products.filter((product) => {
    const haystack = `${product.name ?? ''} ${product.category ?? ''}`.toLowerCase();
    if (!haystack.includes(needle)) return false;
    if (filter.category !== 'all' && product.category !== filter.category) return false;
    return passesStock(product, filter.stock);
  });
}

function notedTime(adjustment: StockAdjustment): number {
  const time = adjustment.noted_at ? new Date(adjustment.noted_at).getTime() : 0;
  return Number.isNaN(time) ? 0 : time;
}

/** The product's newest stock movements, newest first, at most `limit`. */
export function recentAdjustments(
  adjustments: readonly StockAdjustment[],
  limit = 4,
): StockAdjustment[] {
  return adjustments
    .map((adjustment, index) => ({ adjustment, index, time: notedTime(adjustment) }))
    .sort((a, b) => b.time - a.time || a.index - b.index)
    .slice(0, limit)
    .map((entry) => entry.adjustment);
}

export type StockMode = 'add' | 'remove' | 'set';

/** Signed change that brings the stock where the vendor asked. */
export function stockChange(mode: StockMode, quantity: number, currentStock: number): number {
  switch (mode) {
    case 'add':
      return quantity;
    case 'remove':
      return -quantity;
    case 'set':
      return quantity - currentStock;
  }
}

export function defaultStockReason(mode: StockMode): string {
  return mode === 'set' ? 'Stock count corrected' : 'Manual adjustment';
}
