import type { CartLine, Product } from '../../domain/types';
import { stockOf } from '../../domain/stock';

/** Active products whose name holds the search and whose category is the chip. */
export function sellCatalogue(products: readonly Product[], search: string, chip: string): Product[] {
  const needle = search.toLowerCase();
  return products.filter(
    (product) =>
      product.active === true &&
      (product.name ?? '').toLowerCase().includes(needle) &&
      (chip === 'all' || product.category === chip),
  );
}

/** A tracked product with nothing on hand cannot be sold from the catalogue. */
export function cannotPick(product: Product): boolean {
  return product.track_stock === true && stockOf(product) <= 0;
}

/**
 * Whether a line may go up by one: a tracked product's line stops at the
 * product's current stock; custom items, untracked products and products that
 * are gone have no limit.
 */
export function canRaise(line: CartLine, products: readonly Product[]): boolean {
  if (!line.product_local_id) return true;
  const product = products.find((candidate) => candidate.local_id === line.product_local_id);
  if (!product || !product.track_stock) return true;
  return line.quantity < stockOf(product);
}

/** Picking a product adds one to its line, or starts a line with one unit. */
export function pickProduct(cart: readonly CartLine[], product: Product, newKey: () => string): CartLine[] {
  const index = cart.findIndex((line) => line.product_local_id === product.local_id);
  if (index >= 0) {
    const line = cart[index];
    if (product.track_stock && line.quantity >= stockOf(product)) return [...cart];
    return cart.map((entry, at) => (at === index ? { ...entry, quantity: entry.quantity + 1 } : entry));
  }
  const line: CartLine = {
    key: newKey(),
    product_local_id: product.local_id,
    name: product.name,
    quantity: 1,
    price_cents: product.price_cents ?? 0,
    cost_cents: product.cost_cents ?? 0,
  };
  if (product.category) line.category = product.category;
  return [...cart, line];
}

export function raiseLine(cart: readonly CartLine[], key: CartLine['key'], products: readonly Product[]): CartLine[] {
  return cart.map((line) =>
    line.key === key && canRaise(line, products) ? { ...line, quantity: line.quantity + 1 } : line,
  );
}

/** Minus on a line of one takes the line out. */
export function lowerLine(cart: readonly CartLine[], key: CartLine['key']): CartLine[] {
  return cart
    .map((line) => (line.key === key ? { ...line, quantity: line.quantity - 1 } : line))
    .filter((line) => line.quantity > 0);
}

export function removeLine(cart: readonly CartLine[], key: CartLine['key']): CartLine[] {
  return cart.filter((line) => line.key !== key);
}

export function cartUnits(cart: readonly CartLine[]): number {
  return cart.reduce((sum, line) => sum + line.quantity, 0);
}
