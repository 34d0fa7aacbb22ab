import { activeEventOf } from '../../domain/activeEvent';
import type { Event } from '../../domain/types';
import { upsert } from './actionContext';
import type { ActionContext } from './actionContext';

export async function completeActiveEvent(ctx: ActionContext): Promise<void> {
  const { data } = ctx.workspace();
  const active = activeEventOf(data.events);
  if (!active) return;

  // Totals come from the local data now and are not recomputed later.
  const sales = data.sales.filter((sale) => sale.event_local_id === active.local_id);
  const saleIds = new Set(sales.map((sale) => sale.local_id));
  const now = ctx.now();
  const event: Event = {
    ...active,
    status: 'completed',
    ends_at: now,
    completed_at: now,
    total_revenue_cents: sales.reduce((sum, sale) => sum + sale.total_cents, 0),
    total_discount_cents: sales.reduce((sum, sale) => sum + sale.discount_cents, 0),
    transactions_count: sales.length,
    items_sold_count: data.sale_items
      .filter((item) => saleIds.has(item.sale_local_id))
      .reduce((sum, item) => sum + item.quantity, 0),
  };

  await ctx.recordChange({ events: [event] }, (current) => ({
    ...current,
    events: upsert(current.events, event, 'last'),
  }));
}
