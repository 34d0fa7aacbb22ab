import type { Product } from './types';

type StockFields = Pick<Product, 'current_stock' | 'track_stock' | 'low_stock_at'>;

/** Units on hand; a product created without tracking holds null, which counts as none. */
export function stockOf(product: Pick<Product, 'current_stock'>): number {
  return product.current_stock ?? 0;
}

/**
 * Low means some units left but no more than the threshold. A product without a
 * threshold is never low: there is nothing to compare its stock with.
 */
export function isLowStock(product: StockFields): boolean {
  if (!product.track_stock) return false;
  const stock = stockOf(product);
  const threshold = product.low_stock_at;
  return typeof threshold === 'number' && stock > 0 && stock <= threshold;
}

export function isOutOfStock(product: StockFields): boolean {
  return product.track_stock === true && stockOf(product) <= 0;
}

export type StockStatus = 'untracked' | 'out' | 'low' | 'in';

export function stockStatus(product: StockFields): StockStatus {
  if (!product.track_stock) return 'untracked';
  if (isOutOfStock(product)) return 'out';
  if (isLowStock(product)) return 'low';
  return 'in';
}

/** Distinct non-empty category names of the given products, in order of first appearance. */
export function productCategoryNames(products: readonly Pick<Product, 'category'>[]): string[] {
  const seen = new Set<string>();
  const names: string[] = [];
  for (const product of products) {
    const name = product.category;
    if (name && !seen.has(name)) {
      seen.add(name);
      names.push(name);
    }
  }
  return names;
}

/**
 * A category filter whose category no product holds any more (renamed, or the
 * last product moved away) would silently list nothing; it falls back to "all".
 */
export function effectiveCategoryFilter(chosen: string, available: readonly string[]): string {
  return chosen === 'all' || available.includes(chosen) ? chosen : 'all';
}
