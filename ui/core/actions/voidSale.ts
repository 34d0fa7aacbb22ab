import type { SyncOperation } from '../../domain/types';
import type { ActionContext } from './actionContext';

export async function voidSale(ctx: ActionContext, saleLocalId: string): Promise<void> {
  const { data } = ctx.workspace();
  const itemIds = data.sale_items
    .filter((item) => item.sale_local_id === saleLocalId)
    .map((item) => item.local_id);
  // An id that names neither a sale nor an item would only queue a delete of
  // nothing, sent on every run until accepted.
  if (itemIds.length === 0 && !data.sales.some((sale) => sale.local_id === saleLocalId)) return;

  const now = ctx.now();
  const operations: SyncOperation[] = [
    ...itemIds.map(
      (local_id): SyncOperation => ({
        entity_type: 'sale_item',
        local_id,
        operation: 'delete',
        occurred_at: now,
      }),
    ),
    { entity_type: 'sale', local_id: saleLocalId, operation: 'delete', occurred_at: now },
  ];

  // Voiding puts no stock back and leaves completed event totals alone.
  await ctx.recordChange({ sync_operations: operations }, (current) => ({
    ...current,
    sales: current.sales.filter((sale) => sale.local_id !== saleLocalId),
    sale_items: current.sale_items.filter((item) => item.sale_local_id !== saleLocalId),
  }));
}
