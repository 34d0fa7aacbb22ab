import type { Category, PendingChange, Product, ProductInput, StockAdjustment } from '../../domain/types';
import {
  INVALID_AMOUNT,
  INVALID_NUMBER,
  INVALID_QUANTITY,
  optionalInteger,
  requireInteger,
  trimmedOrNull,
  upsert,
} from './actionContext';
import type { ActionContext } from './actionContext';

export async function saveProduct(ctx: ActionContext, input: ProductInput, openingStock = 0): Promise<void> {
  const price = optionalInteger(input.price_cents, INVALID_AMOUNT);
  const cost = optionalInteger(input.cost_cents, INVALID_AMOUNT);
  const sortOrder = optionalInteger(input.sort_order, INVALID_NUMBER);
  const lowStockAt = optionalInteger(input.low_stock_at, INVALID_QUANTITY);
  const opening = requireInteger(openingStock ?? 0, INVALID_QUANTITY);

  const { data } = ctx.workspace();
  const now = ctx.now();
  const existing = input.local_id
    ? data.products.find((product) => product.local_id === input.local_id)
    : undefined;

  const product: Product = {
    local_id: existing ? existing.local_id : ctx.newId(),
    name: (input.name ?? '').trim(),
    category: trimmedOrNull(input.category),
    price_cents: price ?? 0,
    cost_cents: cost ?? 0,
    active: input.active ?? true,
    sort_order: sortOrder ?? existing?.sort_order ?? data.products.length,
    track_stock: input.track_stock ?? true,
    low_stock_at: lowStockAt ?? 5,
    // An edit never changes units already held; only a product that held no
    // number takes the opening stock (or stays null when untracked).
    current_stock:
      existing && existing.current_stock !== null && existing.current_stock !== undefined
        ? existing.current_stock
        : input.track_stock === false
          ? null
          : opening,
    updated_at: now,
  };

  const change: PendingChange = { products: [product] };

  let category: Category | undefined;
  if (product.category !== null) {
    const wanted = product.category.toLowerCase();
    if (!data.categories.some((stored) => stored.name.toLowerCase() === wanted)) {
      category = {
        local_id: ctx.newId(),
        name: product.category,
        active: true,
        sort_order: data.categories.length,
      };
      change.categories = [category];
    }
  }

  let adjustment: StockAdjustment | undefined;
  if (!existing && product.track_stock && opening !== 0) {
    // Records the opening units; current_stock already holds them.
    adjustment = {
      local_id: ctx.newId(),
      product_local_id: product.local_id,
      quantity_change: opening,
      reason: 'Opening stock',
      noted_at: now,
    };
    change.stock_adjustments = [adjustment];
  }

  await ctx.recordChange(change, (current) => ({
    ...current,
    products: upsert(current.products, product, 'last'),
    categories: category ? [...current.categories, category] : current.categories,
    stock_adjustments: adjustment ? [...current.stock_adjustments, adjustment] : current.stock_adjustments,
  }));
}
