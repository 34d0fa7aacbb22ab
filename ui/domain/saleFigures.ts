import type { CartLine } from './types';

export interface SaleFigures {
  subtotal: number;
  totalCost: number;
  discount: number;
  total: number;
  /** Each line's share of the discount, in line order. */
  shares: number[];
}

export function cartSubtotal(lines: readonly CartLine[]): number {
  return lines.reduce((sum, line) => sum + line.price_cents * line.quantity, 0);
}

/**
 * The discount as it is shown and saved: never below 0, never above the
 * subtotal. `typedCents` is NaN for text that is no number; that reads as none.
 */
export function cappedDiscount(typedCents: number, subtotal: number): number {
  if (!Number.isFinite(typedCents) || typedCents <= 0) return 0;
  return Math.min(typedCents, subtotal);
}

/**
 * Sale totals from integer cents. The discount is clamped to 0..subtotal;
 * each line's share of it is (gross / subtotal) * discount rounded by
 * itself with halves going up, and no remainder is moved between lines, so
 * the line totals may add up to a few cents more or less than the sale total.
 */
export function saleFigures(lines: readonly CartLine[], requestedDiscount: number): SaleFigures {
  const subtotal = cartSubtotal(lines);
  const totalCost = lines.reduce((sum, line) => sum + line.cost_cents * line.quantity, 0);
  const discount = cappedDiscount(requestedDiscount, subtotal);
  const shares = lines.map((line) =>
    subtotal === 0 ? 0 : Math.round(((line.price_cents * line.quantity) / subtotal) * discount),
  );
  return { subtotal, totalCost, discount, total: subtotal - discount, shares };
}
