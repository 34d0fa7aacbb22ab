import type { CartLine } from './types';

export interface SaleFigures {
  subtotal: number;
  totalCost: number;
  discount: number;
  total: number;
  /** Each line's share of the discount, in line order. */
  shares: number[];
}

/**
 * Sale totals from integer cents. The discount is clamped to 0..subtotal;
 * each line's share of it is (gross / subtotal) * discount rounded by
 * itself with halves going up, and no remainder is moved between lines, so
 * the line totals may add up to a few cents more or less than the sale total.
 */
export function saleFigures(lines: CartLine[], requestedDiscount: number): SaleFigures {
  let subtotal = 0;
  let totalCost = 0;
  for (const line of lines) {
    subtotal += line.price_cents * line.quantity;
    totalCost += line.cost_cents * line.quantity;
  }
  const discount = Math.min(Math.max(requestedDiscount, 0), subtotal);
  const shares = lines.map((line) =>
    subtotal === 0 ? 0 : Math.round(((line.price_cents * line.quantity) / subtotal) * discount),
  );
  return { subtotal, totalCost, discount, total: subtotal - discount, shares };
}
