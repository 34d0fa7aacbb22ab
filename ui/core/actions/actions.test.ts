import type { Category, Event, EventExpense, Product, Sale, SaleItem } from '../../domain/types';
import { adjustStock } from './adjustStock';
import { completeActiveEvent } from './completeActiveEvent';
import { deleteCategory } from './deleteCategory';
import { deleteExpense } from './deleteExpense';
import { saveBranding } from './saveBranding';
import { saveCategory } from './saveCategory';
import { saveEvent } from './saveEvent';
import { saveExpense } from './saveExpense';
import { saveProduct } from './saveProduct';
import { saveSale } from './saveSale';
import { startEvent } from './startEvent';
import { voidSale } from './voidSale';
import { recordingContext } from './testContext';

const NOW = '2026-03-01T12:00:00.000Z';

function product(over: Partial<Product> = {}): Product {
  return {
    local_id: 'p1',
    name: 'Mug',
    category: 'Ceramics',
    price_cents: 1500,
    cost_cents: 600,
    active: true,
    sort_order: 0,
    track_stock: true,
    low_stock_at: 5,
    current_stock: 10,
    updated_at: '2026-01-01T00:00:00.000Z',
    ...over,
  };
}

function event(over: Partial<Event> = {}): Event {
  return {
    local_id: 'e1',
    event_name: 'Night Market',
    location: null,
    status: 'active',
    starts_at: '2026-02-01T10:00:00.000Z',
    total_revenue_cents: 0,
    total_discount_cents: 0,
    transactions_count: 0,
    items_sold_count: 0,
    ...over,
  };
}

function expense(over: Partial<EventExpense> = {}): EventExpense {
  return {
    local_id: 'x1',
    event_local_id: 'e-old',
    name: 'Stall fee',
    category: 'Venue',
    amount_cents: 5000,
    note: null,
    occurred_at: '2026-02-01T12:00:00.000Z',
    updated_at: '2026-02-01T12:00:00.000Z',
    ...over,
  };
}

function sale(over: Partial<Sale> = {}): Sale {
  return {
    local_id: 's1',
    event_local_id: 'e1',
    sale_time: '2026-02-01T11:00:00.000Z',
    payment_method: 'cash',
    customer_name: null,
    customer_instagram: null,
    customer_phone: null,
    subtotal_cents: 1000,
    discount_cents: 100,
    total_cents: 900,
    total_cost_cents: 400,
    profit_cents: 500,
    ...over,
  };
}

function item(local_id: string, sale_local_id: string, quantity: number): SaleItem {
  return {
    local_id,
    sale_local_id,
    product_local_id: null,
    item_name: 'Custom',
    category: null,
    quantity,
    price_cents: 100,
    cost_cents: 0,
    total_cents: 100 * quantity,
    cost_total_cents: 0,
    profit_cents: 100 * quantity,
  };
}

const category = (local_id: string, name: string): Category => ({
  local_id,
  name,
  active: true,
  sort_order: 0,
});

describe('saveProduct', () => {
  it.each([
    ['tracked, opening 0: products only', { name: ' Mug ' }, 0, ['products'], 0],
    [
      'tracked, opening 12: plus an opening adjustment',
      { name: 'Mug', track_stock: true },
      12,
      ['products', 'stock_adjustments'],
      12,
    ],
    ['untracked: stock null, no adjustment', { name: 'Mug', track_stock: false }, 12, ['products'], null],
  ])('%s', async (_name, input, opening, keys, stock) => {
    const ctx = recordingContext();
    await saveProduct(ctx, input, opening);
    expect(Object.keys(ctx.changes[0]).sort()).toEqual(keys);
    const saved = ctx.state.data.products[0];
    expect(saved).toMatchObject({
      name: 'Mug',
      current_stock: stock,
      price_cents: 0,
      active: true,
      low_stock_at: 5,
      sort_order: 0,
    });
    if (keys.includes('stock_adjustments')) {
      expect(ctx.changes[0].stock_adjustments).toEqual([
        {
          local_id: 'id-2',
          product_local_id: saved.local_id,
          quantity_change: 12,
          reason: 'Opening stock',
          noted_at: NOW,
        },
      ]);
      expect(ctx.state.data.stock_adjustments).toHaveLength(1);
    }
  });

  it.each([
    ['differs only in letter case: no new category', ' ceramics ', 'ceramics', 1],
    ['blanks only: category null, none made', '   ', null, 1],
    ['unknown name: made and queued', 'Prints', 'Prints', 2],
  ])('category %s', async (_name, text, stored, count) => {
    const ctx = recordingContext({ categories: [{ ...category('c1', 'Ceramics'), active: false }] });
    await saveProduct(ctx, { name: 'Mug', category: text });
    expect(ctx.state.data.products[0].category).toBe(stored);
    expect(ctx.state.data.categories).toHaveLength(count);
    if (count === 2) {
      expect(ctx.changes[0].categories).toEqual([
        { local_id: 'id-2', name: 'Prints', active: true, sort_order: 1 },
      ]);
    }
  });

  it('edits in place, keeps held units and sort order, and drops keys it does not own', async () => {
    const stored = { ...product({ current_stock: 7, sort_order: 3 }), cloud_only: 'x' } as Product;
    const ctx = recordingContext({
      products: [product({ local_id: 'p0' }), stored],
      categories: [category('c1', 'Ceramics')],
    });
    await saveProduct(ctx, { ...stored, name: 'Big mug', track_stock: false }, 0);
    const saved = ctx.state.data.products[1];
    expect(saved).toEqual({
      ...product({ current_stock: 7, sort_order: 3 }),
      name: 'Big mug',
      track_stock: false,
      updated_at: NOW,
    });
    expect(ctx.changes[0]).toEqual({ products: [saved] });
  });

  it('an untracked product switched to tracked takes the opening stock', async () => {
    const ctx = recordingContext({
      products: [product({ track_stock: false, current_stock: null })],
      categories: [category('c', 'Ceramics')],
    });
    await saveProduct(ctx, { local_id: 'p1', name: 'Mug', category: 'Ceramics', track_stock: true }, 4);
    expect(ctx.state.data.products[0].current_stock).toBe(4);
    expect(ctx.changes[0].stock_adjustments).toBeUndefined();
  });
});

describe('adjustStock', () => {
  it.each([
    ['down to exactly 0', product({ current_stock: 3 }), -3, 0],
    ['untracked, null stock, minus 3', product({ track_stock: false, current_stock: null }), -3, -3],
    ['up from null', product({ current_stock: null }), 2, 2],
  ])('%s', async (_name, stored, change, stock) => {
    const ctx = recordingContext({ products: [stored] });
    await adjustStock(ctx, 'p1', change, '  ');
    expect(ctx.state.data.products[0].current_stock).toBe(stock);
    expect(ctx.changes).toEqual([
      {
        stock_adjustments: [
          {
            local_id: 'id-1',
            product_local_id: 'p1',
            quantity_change: change,
            reason: 'Manual adjustment',
            noted_at: NOW,
          },
        ],
      },
    ]);
  });

  it('refuses one unit below zero and queues nothing for a change of 0', async () => {
    const ctx = recordingContext({ products: [product({ current_stock: 3 })] });
    await expect(adjustStock(ctx, 'p1', -4, '')).rejects.toThrow('Stock cannot be reduced below zero.');
    await adjustStock(ctx, 'p1', 0, '');
    expect(ctx.changes).toEqual([]);
  });

  it('records an adjustment for an unknown product without touching any product', async () => {
    const ctx = recordingContext({ products: [product()] });
    await adjustStock(ctx, 'ghost', 5, 'Found a box');
    expect(ctx.state.data.products[0].current_stock).toBe(10);
    expect(ctx.changes[0].stock_adjustments?.[0]).toMatchObject({
      product_local_id: 'ghost',
      reason: 'Found a box',
    });
  });
});

describe('saveSale', () => {
  const draft = {
    items: [
      {
        key: 'k1',
        product_local_id: 'p1',
        name: 'Mug',
        category: 'Ceramics',
        quantity: 2,
        price_cents: 100,
        cost_cents: 40,
      },
      { key: 'k2', name: 'Gift wrap', category: '', quantity: 1, price_cents: 300, cost_cents: 0 },
    ],
    discount_cents: 2,
    payment_method: 'bank',
    customer_name: '  Sara ',
    customer_phone: '',
  };

  it('builds the sale and its items, ties it to the active event and lowers tracked stock', async () => {
    const ctx = recordingContext({ products: [product({ current_stock: 5 })], events: [event()] });
    const result = await saveSale(ctx, draft);
    expect(result).toEqual({
      local_id: 'id-1',
      event_local_id: 'e1',
      sale_time: NOW,
      payment_method: 'bank',
      customer_name: 'Sara',
      customer_instagram: null,
      customer_phone: null,
      subtotal_cents: 500,
      discount_cents: 2,
      total_cents: 498,
      total_cost_cents: 80,
      profit_cents: 418,
    });
    const items = ctx.changes[0].sale_items ?? [];
    expect(
      items.map((i) => [i.product_local_id, i.category, i.total_cents, i.cost_total_cents, i.profit_cents]),
    ).toEqual([
      ['p1', 'Ceramics', 199, 80, 119],
      [null, null, 299, 0, 299],
    ]);
    expect(Object.keys(items[0])).not.toContain('key');
    expect(ctx.state.data.sales[0]).toBe(result);
    expect(ctx.state.data.products[0].current_stock).toBe(3);
    expect(Object.keys(ctx.changes[0])).toEqual(['sales', 'sale_items']);
  });

  it.each([
    ['two lines of one product, more than held: stock 0', product({ current_stock: 2 }), 0],
    ['untracked product: stock unchanged', product({ track_stock: false, current_stock: 2 }), 2],
  ])('%s', async (_name, stored, stock) => {
    const ctx = recordingContext({ products: [stored] });
    const line = { product_local_id: 'p1', name: 'Mug', quantity: 3, price_cents: 100, cost_cents: 0 };
    const sold = await saveSale(ctx, { items: [line, line], payment_method: 'cash' });
    expect(sold.event_local_id).toBeNull();
    expect(ctx.state.data.products[0].current_stock).toBe(stock);
  });

  it.each([
    [{ items: [] }, 'Add at least one item to the sale.'],
    [{ items: [{ name: 'a', quantity: NaN, price_cents: 1, cost_cents: 0 }] }, 'Enter a valid quantity.'],
    [{ items: [{ name: 'a', quantity: 1, price_cents: Infinity, cost_cents: 0 }] }, 'Enter a valid amount.'],
    [
      { items: [{ name: 'a', quantity: 1, price_cents: 100, cost_cents: 0 }], discount_cents: NaN },
      'Enter a valid amount.',
    ],
  ])('refuses %j', async (input, message) => {
    const ctx = recordingContext();
    await expect(saveSale(ctx, { payment_method: 'cash', ...input })).rejects.toThrow(message);
    expect(ctx.changes).toEqual([]);
  });
});

describe('voidSale', () => {
  it('deletes the items in stored order, then the sale, and removes them locally', async () => {
    const ctx = recordingContext({
      sales: [sale({ local_id: 's0' }), sale()],
      sale_items: [item('i1', 's1', 1), item('i0', 's0', 1), item('i2', 's1', 2)],
    });
    await voidSale(ctx, 's1');
    expect(
      ctx.changes[0].sync_operations?.map((op) => [
        op.entity_type,
        op.local_id,
        op.operation,
        op.occurred_at,
      ]),
    ).toEqual([
      ['sale_item', 'i1', 'delete', NOW],
      ['sale_item', 'i2', 'delete', NOW],
      ['sale', 's1', 'delete', NOW],
    ]);
    expect(ctx.state.data.sales.map((s) => s.local_id)).toEqual(['s0']);
    expect(ctx.state.data.sale_items.map((i) => i.local_id)).toEqual(['i0']);
  });

  it('queues nothing for an id that matches nothing', async () => {
    const ctx = recordingContext({ sales: [sale()] });
    await voidSale(ctx, 'ghost');
    expect(ctx.changes).toEqual([]);
  });
});

describe('saveExpense and deleteExpense', () => {
  const input = { name: ' Parking ', category: 'Transport', amount_cents: 700, note: '  ' };

  it('puts a new expense first under the active event', async () => {
    const ctx = recordingContext({
      events: [event({ local_id: 'e0', status: 'completed' }), event()],
      event_expenses: [expense()],
    });
    await saveExpense(ctx, input);
    expect(ctx.state.data.event_expenses[0]).toEqual({
      local_id: 'id-1',
      event_local_id: 'e1',
      name: 'Parking',
      category: 'Transport',
      amount_cents: 700,
      note: null,
      occurred_at: NOW,
      updated_at: NOW,
    });
  });

  it('refuses a new expense without an active event, and a non-number amount', async () => {
    const ctx = recordingContext({ events: [event({ status: 'completed' })] });
    await expect(saveExpense(ctx, input)).rejects.toThrow('Start or open an event to add event expenses.');
    const active = recordingContext({ events: [event()] });
    await expect(saveExpense(active, { ...input, amount_cents: NaN })).rejects.toThrow(
      'Enter a valid amount.',
    );
    expect([...ctx.changes, ...active.changes]).toEqual([]);
  });

  it('edits an expense in place and keeps its event, with or without an active event', async () => {
    for (const events of [[], [event()]]) {
      const ctx = recordingContext({ events, event_expenses: [expense({ local_id: 'x0' }), expense()] });
      await saveExpense(ctx, { ...expense(), name: 'Bigger fee', amount_cents: 6000 });
      expect(ctx.state.data.event_expenses[1]).toMatchObject({
        local_id: 'x1',
        event_local_id: 'e-old',
        name: 'Bigger fee',
        updated_at: NOW,
      });
      expect(ctx.state.data.event_expenses[1].occurred_at).toBe('2026-02-01T12:00:00.000Z');
    }
  });

  it('deletes an expense without an active event, and ignores an unknown id', async () => {
    const ctx = recordingContext({ event_expenses: [expense()] });
    await deleteExpense(ctx, 'ghost');
    await deleteExpense(ctx, 'x1');
    expect(ctx.changes).toEqual([
      {
        sync_operations: [
          { entity_type: 'event_expense', local_id: 'x1', operation: 'delete', occurred_at: NOW },
        ],
      },
    ]);
    expect(ctx.state.data.event_expenses).toEqual([]);
  });
});

describe('saveBranding', () => {
  it.each([
    ['empty name, vendor without one', {}, { business_name: '' }, 'Stallwise'],
    ['empty name, vendor name', {}, { business_name: 'Vendor Co' }, 'Vendor Co'],
    ['own name trimmed', { business_name: ' Clay & Co ' }, { business_name: 'Vendor Co' }, 'Clay & Co'],
  ])('%s', async (_name, input, vendor, businessName) => {
    const ctx = recordingContext({}, { id: 1, contact_name: '', email: '', ...vendor });
    await saveBranding(ctx, { ...input, primary_color: '', accent_color: '' });
    expect(ctx.state.data.branding).toEqual({
      business_name: businessName,
      tagline: '',
      primary_color: '#5B5CFF',
      accent_color: '#13B8FF',
      instagram_handle: '',
      website_url: '',
      receipt_footer_message: 'Thank you for your purchase!',
      logo_removed: false,
    });
    expect(ctx.changes[0]).toEqual({ branding: ctx.state.data.branding });
  });

  it('keeps the stored logo address and clears logo_removed when the input omits it', async () => {
    const stored = {
      business_name: 'A',
      tagline: 't',
      primary_color: '#000000',
      accent_color: '#111111',
      instagram_handle: '',
      website_url: '',
      receipt_footer_message: 'Bye',
      logo_removed: true,
      logo_url: 'https://x/logo.png',
    };
    const ctx = recordingContext({ branding: stored });
    await saveBranding(ctx, { tagline: ' New ' });
    expect(ctx.state.data.branding).toMatchObject({
      logo_url: 'https://x/logo.png',
      logo_removed: false,
      tagline: 'New',
      primary_color: '#5B5CFF',
    });
  });
});

describe('categories', () => {
  it('adds and edits categories, refusing an empty name', async () => {
    const ctx = recordingContext({ categories: [category('c1', 'Ceramics')] });
    await saveCategory(ctx, { name: ' Prints ' });
    await saveCategory(ctx, { local_id: 'c1', name: 'Pottery', active: false });
    await expect(saveCategory(ctx, { name: '  ' })).rejects.toThrow('Enter a category name.');
    expect(ctx.state.data.categories).toEqual([
      { local_id: 'c1', name: 'Pottery', active: false, sort_order: 0 },
      { local_id: 'id-1', name: 'Prints', active: true, sort_order: 1 },
    ]);
    expect(ctx.changes).toHaveLength(2);
  });

  it.each([
    ['unknown id: nothing', 'ghost', [product({ category: null })], null],
    [
      'named by an archived product in another case: refused',
      'c1',
      [product({ active: false, category: 'CERAMICS' })],
      'Move products out of this category before deleting it.',
    ],
    ['unused: deleted', 'c1', [product({ category: null })], null],
  ])('deleteCategory, %s', async (_name, id, products, refusal) => {
    const ctx = recordingContext({ categories: [category('c1', 'Ceramics')], products });
    const done = deleteCategory(ctx, id);
    if (refusal) await expect(done).rejects.toThrow(refusal);
    else await done;
    const deleted = id === 'c1' && refusal === null;
    expect(ctx.changes).toEqual(
      deleted
        ? [
            {
              sync_operations: [
                { entity_type: 'category', local_id: 'c1', operation: 'delete', occurred_at: NOW },
              ],
            },
          ]
        : [],
    );
    expect(ctx.state.data.categories).toHaveLength(deleted ? 0 : 1);
  });
});

describe('events', () => {
  it('starts an event first in the list, read as local time', async () => {
    const ctx = recordingContext({ events: [event({ status: 'completed' })] });
    await startEvent(ctx, ' Craft Fair ', '  ', '2026-03-05T09:30');
    expect(ctx.state.data.events[0]).toEqual({
      local_id: 'id-1',
      event_name: 'Craft Fair',
      location: null,
      status: 'active',
      starts_at: new Date(2026, 2, 5, 9, 30).toISOString(),
      total_revenue_cents: 0,
      total_discount_cents: 0,
      transactions_count: 0,
      items_sold_count: 0,
    });
  });

  it.each([
    [
      'an active event exists',
      [event()],
      'Fair',
      '2026-03-05T09:30',
      'Finish the active event before starting another.',
    ],
    ['the name is blank', [], '   ', '2026-03-05T09:30', 'Enter an event name.'],
    ['the start is no date', [], 'Fair', 'soon', 'Invalid time value'],
  ])('startEvent refuses when %s', async (_name, events, name, start, message) => {
    const ctx = recordingContext({ events });
    await expect(startEvent(ctx, name, '', start)).rejects.toThrow(message);
    expect(ctx.changes).toEqual([]);
  });

  it('saveEvent lays the input over the stored event, and refuses unknown ids and blank names', async () => {
    const stored = { ...event(), cloud_only: 1 } as Event;
    const ctx = recordingContext({ events: [event({ local_id: 'e0' }), stored] });
    await saveEvent(ctx, { local_id: 'e1', event_name: ' Renamed ', location: ' Hall 2 ' });
    expect(ctx.state.data.events[1]).toEqual({ ...stored, event_name: 'Renamed', location: 'Hall 2' });
    await expect(saveEvent(ctx, { local_id: 'ghost', event_name: 'x' })).rejects.toThrow(
      'This event is no longer available.',
    );
    await expect(saveEvent(ctx, { local_id: 'e1', event_name: ' ' })).rejects.toThrow('Enter an event name.');
    expect(ctx.changes).toHaveLength(1);
  });

  it('completes the active event with totals from its sales and their items', async () => {
    const ctx = recordingContext({
      events: [event()],
      sales: [
        sale(),
        sale({ local_id: 's2', total_cents: 500, discount_cents: 0 }),
        sale({ local_id: 's3', event_local_id: null }),
      ],
      sale_items: [item('i1', 's1', 2), item('i2', 's2', 3), item('i3', 's3', 9)],
    });
    await completeActiveEvent(ctx);
    expect(ctx.state.data.events[0]).toEqual({
      ...event(),
      status: 'completed',
      ends_at: NOW,
      completed_at: NOW,
      total_revenue_cents: 1400,
      total_discount_cents: 100,
      transactions_count: 2,
      items_sold_count: 5,
    });
  });

  it('completing with no sales stores zeros; with no active event does nothing', async () => {
    const ctx = recordingContext({ events: [event()] });
    await completeActiveEvent(ctx);
    await completeActiveEvent(ctx);
    expect(ctx.changes).toHaveLength(1);
    expect(ctx.state.data.events[0]).toMatchObject({
      total_revenue_cents: 0,
      total_discount_cents: 0,
      transactions_count: 0,
      items_sold_count: 0,
    });
  });
});

describe('non-number amounts and quantities', () => {
  it.each([
    [
      'saveProduct price',
      (ctx: ReturnType<typeof recordingContext>) => saveProduct(ctx, { name: 'a', price_cents: NaN }),
      'Enter a valid amount.',
    ],
    [
      'saveProduct opening stock',
      (ctx: ReturnType<typeof recordingContext>) => saveProduct(ctx, { name: 'a' }, Infinity),
      'Enter a valid quantity.',
    ],
    [
      'saveProduct low-stock level',
      (ctx: ReturnType<typeof recordingContext>) => saveProduct(ctx, { name: 'a', low_stock_at: 2.5 }),
      'Enter a valid quantity.',
    ],
    [
      'adjustStock NaN',
      (ctx: ReturnType<typeof recordingContext>) => adjustStock(ctx, 'p1', NaN, ''),
      'Enter a valid quantity.',
    ],
    [
      'adjustStock -Infinity',
      (ctx: ReturnType<typeof recordingContext>) => adjustStock(ctx, 'p1', -Infinity, ''),
      'Enter a valid quantity.',
    ],
  ])('%s is refused', async (_name, run, message) => {
    const ctx = recordingContext({ products: [product()] });
    await expect(run(ctx)).rejects.toThrow(message);
    expect(ctx.changes).toEqual([]);
  });
});
