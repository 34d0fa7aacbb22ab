import type { StockAdjustment } from '../../domain/types';
import { INVALID_QUANTITY, requireInteger } from './actionContext';
import type { ActionContext } from './actionContext';

export async function adjustStock(
  ctx: ActionContext,
  productLocalId: string,
  change: number,
  reason: string,
): Promise<void> {
  if (change === 0) return;
  requireInteger(change, INVALID_QUANTITY);

  const { data } = ctx.workspace();
  const product = data.products.find((item) => item.local_id === productLocalId);
  if (product && product.track_stock && (product.current_stock ?? 0) + change < 0) {
    throw new Error('Stock cannot be reduced below zero.');
  }

  const adjustment: StockAdjustment = {
    local_id: ctx.newId(),
    product_local_id: productLocalId,
    quantity_change: change,
    reason: (reason ?? '').trim() || 'Manual adjustment',
    noted_at: ctx.now(),
  };

  // The cloud learns of the movement from the adjustment alone; the product
  // record is moved locally only, until the next pull replaces it.
  await ctx.recordChange({ stock_adjustments: [adjustment] }, (current) => ({
    ...current,
    stock_adjustments: [...current.stock_adjustments, adjustment],
    products: current.products.map((item) =>
      item.local_id === productLocalId
        ? { ...item, current_stock: (item.current_stock ?? 0) + change }
        : item,
    ),
  }));
}
