import { activeEventOf } from '../../domain/activeEvent';
import type { Sale, SaleDraft, SaleItem } from '../../domain/types';
import {
  INVALID_AMOUNT,
  INVALID_QUANTITY,
  
  requireInteger,
  trimmedOrNull,
} from './actionContext';
import type { ActionContext } from './actionContext';
import { saleFigures } from '../../domain/saleFigures';

export async function saveSale(ctx: ActionContext, draft: SaleDraft): Promise<Sale> {
  const lines = draft.items ?? [];
  if (lines.length === 0) throw new Error('Add at least one item to the sale.');
  for (const line of lines) {
    requireInteger(line.quantity, INVALID_QUANTITY);
    requireInteger(line.price_cents, INVALID_AMOUNT);
    requireInteger(line.cost_cents, INVALID_AMOUNT);
  }
  const requestedDiscount = requireInteger(draft.discount_cents ?? 0, INVALID_AMOUNT);

  const { data } = ctx.workspace();
  const now = ctx.now();
  const figures = saleFigures(lines, requestedDiscount);
  const activeEvent = activeEventOf(data.events);

  const sale: Sale = {
    local_id: ctx.newId(),
    event_local_id: activeEvent ? activeEvent.local_id : null,
    sale_time: now,
    payment_method: draft.payment_method,
    customer_name: trimmedOrNull(draft.customer_name),
    customer_instagram: trimmedOrNull(draft.customer_instagram),
    customer_phone: trimmedOrNull(draft.customer_phone),
    subtotal_cents: figures.subtotal,
    discount_cents: figures.discount,
    total_cents: figures.total,
    total_cost_cents: figures.totalCost,
    profit_cents: figures.total - figures.totalCost,
  };

  const items: SaleItem[] = lines.map((line, index) => {
    const lineTotal = line.price_cents * line.quantity - figures.shares[index];
    const lineCost = line.cost_cents * line.quantity;
    return {
      local_id: ctx.newId(),
      sale_local_id: sale.local_id,
      product_local_id: line.product_local_id || null,
      item_name: line.name,
      category: line.category || null,
      quantity: line.quantity,
      price_cents: line.price_cents,
      cost_cents: line.cost_cents,
      total_cents: lineTotal,
      cost_total_cents: lineCost,
      profit_cents: lineTotal - lineCost,
    };
  });

  const soldUnits = new Map<string, number>();
  for (const item of items) {
    if (item.product_local_id !== null) {
      soldUnits.set(item.product_local_id, (soldUnits.get(item.product_local_id) ?? 0) + item.quantity);
    }
  }

  // Stock leaves through the sale items alone: locally it never goes below 0
  // and untracked products and custom items move nothing.
  await ctx.recordChange({ sales: [sale], sale_items: items }, (current) => ({
    ...current,
    sales: [sale, ...current.sales],
    sale_items: [...items, ...current.sale_items],
    products: current.products.map((product) => {
      const sold = soldUnits.get(product.local_id) ?? 0;
      if (!product.track_stock || sold === 0) return product;
      return { ...product, current_stock: Math.max(0, (product.current_stock ?? 0) - sold) };
    }),
  }));
  return sale;
}
