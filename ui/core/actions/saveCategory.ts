import type { Category, CategoryInput } from '../../domain/types';
import { INVALID_NUMBER, optionalInteger, upsert } from './actionContext';
import type { ActionContext } from './actionContext';

export async function saveCategory(ctx: ActionContext, input: CategoryInput): Promise<void> {
  const sortOrder = optionalInteger(input.sort_order, INVALID_NUMBER);
  const { data } = ctx.workspace();
  const existing = input.local_id
    ? data.categories.find((category) => category.local_id === input.local_id)
    : undefined;

  const category: Category = {
    local_id: existing ? existing.local_id : ctx.newId(),
    name: (input.name ?? '').trim(),
    active: input.active ?? existing?.active ?? true,
    sort_order: sortOrder ?? existing?.sort_order ?? data.categories.length,
  };
  if (category.name === '') throw new Error('Enter a category name.');

  // Products hold their category by name: renaming or hiding one leaves them as they are.
  await ctx.recordChange({ categories: [category] }, (current) => ({
    ...current,
    categories: upsert(current.categories, category, 'last'),
  }));
}
