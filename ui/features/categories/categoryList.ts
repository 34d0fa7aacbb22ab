import type { Category, Product } from '../../domain/types';

/** Categories by `sort_order`, ties by name in locale order. */
export function sortCategories(categories: readonly Category[]): Category[] {
  return [...categories].sort(
    (a, b) => (a.sort_order ?? 0) - (b.sort_order ?? 0) || (a.name ?? '').localeCompare(b.name ?? ''),
  );
}

/** Products whose category equals the name when both are lower-cased. */
export function productCountFor(name: string, products: readonly Pick<Product, 'category'>[]): number {
  const key = name.toLowerCase();
  return products.filter((product) => product.category && product.category.toLowerCase() === key).length;
}

export function productCountText(count: number): string {
  return `${count} ${count === 1 ? 'product' : 'products'}`;
}
