import type { ActionContext } from './actionContext';

export async function deleteCategory(ctx: ActionContext, categoryLocalId: string): Promise<void> {
  const { data } = ctx.workspace();
  const category = data.categories.find((item) => item.local_id === categoryLocalId);
  if (!category) return;
  const name = category.name.toLowerCase();
  if (
    data.products.some(
      (product) => typeof product.category === 'string' && product.category.toLowerCase() === name,
    )
  ) {
    throw new Error('Move products out of this category before deleting it.');
  }
  const change = {
    sync_operations: [
      {
        entity_type: 'category' as const,
        local_id: categoryLocalId,
        operation: 'delete' as const,
        occurred_at: ctx.now(),
      },
    ],
  };
  await ctx.recordChange(change, (current) => ({
    ...current,
    categories: current.categories.filter((item) => item.local_id !== categoryLocalId),
  }));
}
