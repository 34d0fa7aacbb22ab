// A small but full workspace for looking at every screen: products in several
// categories and stock states, a finished and (optionally) a live event, sales
// on several days, expenses and branding. Used by the style tests.
import { signedInStorage } from './harness.mjs';

export const showcaseNow = '2026-06-15T07:30:00.000Z';

// The moment the records are laid out around; `showcase` moves it.
let base = new Date(showcaseNow);

// A time `offset` local days (Karachi, UTC+5) from the base day, at `hour`.
const day = (offset, hour = 10) =>
  new Date(Date.UTC(base.getUTCFullYear(), base.getUTCMonth(), base.getUTCDate() + offset, hour - 5, 15)).toISOString();

let products = [];

const product = (local_id, name, category, price, cost, stock, low = 5, track = true) => ({
  local_id,
  name,
  category,
  price_cents: price * 100,
  cost_cents: cost * 100,
  active: true,
  sort_order: 0,
  track_stock: track,
  low_stock_at: low,
  current_stock: stock,
  updated_at: day(-3),
});

const makeProducts = () => [
  product('p1', 'Moonstone bracelet', 'Bracelets', 2500, 900, 14),
  product('p2', 'Engraved silver ring', 'Rings', 1800, 600, 3),
  product('p3', 'Tote bag', 'Bags', 1200, 500, 0),
  product('p4', 'Sticker sheet', null, 200, 50, null, 0, false),
  product('p5', 'Block-printed scarf', 'Textiles', 3200, 1400, 9),
  product('p6', 'Brass earrings', 'Earrings', 1500, 450, 2),
  product('p7', 'Hand-painted mug', 'Ceramics', 1600, 700, 22),
];

const categories = ['Bracelets', 'Rings', 'Bags', 'Textiles', 'Earrings', 'Ceramics', 'Old stock'].map((name, index) => ({
  local_id: `c${index + 1}`,
  name,
  active: name !== 'Old stock',
  sort_order: index,
}));

const events = (live) => [
  {
    local_id: 'e1',
    event_name: 'Lahore Winter Bazaar',
    location: 'Expo Centre, Hall 2',
    status: 'completed',
    starts_at: day(-9, 11),
    completed_at: day(-8, 20),
    total_revenue_cents: 8640000,
    total_discount_cents: 50000,
    transactions_count: 37,
    items_sold_count: 61,
  },
  ...(live
    ? [
        {
          local_id: 'e2',
          event_name: 'Karachi Makers Market',
          location: 'Frere Hall lawns',
          status: 'active',
          starts_at: day(0, 9),
          total_revenue_cents: 0,
          total_discount_cents: 0,
          transactions_count: 0,
          items_sold_count: 0,
        },
      ]
    : []),
];

const sale = (local_id, offset, productId, quantity, payment, eventId = null, customer = null) => {
  const item = products.find((entry) => entry.local_id === productId);
  const total = item.price_cents * quantity;
  const cost = item.cost_cents * quantity;
  return {
    sale: {
      local_id,
      event_local_id: eventId,
      sale_time: day(offset, 12 + (quantity % 5)),
      payment_method: payment,
      customer_name: customer,
      customer_instagram: customer ? '@ayesha.k' : null,
      customer_phone: null,
      subtotal_cents: total,
      discount_cents: 0,
      total_cents: total,
      total_cost_cents: cost,
      profit_cents: total - cost,
    },
    item: {
      local_id: `${local_id}-i`,
      sale_local_id: local_id,
      product_local_id: productId,
      item_name: item.name,
      category: item.category,
      quantity,
      price_cents: item.price_cents,
      cost_cents: item.cost_cents,
      total_cents: total,
      cost_total_cents: cost,
      profit_cents: total - cost,
    },
  };
};

const sales = (live) => [
  sale('a1c3e5f7-0000-4000-8000-000000000001', -6, 'p1', 2, 'cash', null, 'Ayesha Khan'),
  sale('b2d4f6a8-0000-4000-8000-000000000002', -5, 'p5', 1, 'bank'),
  sale('c3e5a7b9-0000-4000-8000-000000000003', -4, 'p7', 4, 'cash'),
  sale('d4f6b8c0-0000-4000-8000-000000000004', -2, 'p2', 1, 'bank'),
  sale('e5a7c9d1-0000-4000-8000-000000000005', -1, 'p6', 3, 'cash'),
  sale('f6b8d0e2-0000-4000-8000-000000000006', 0, 'p1', 1, 'bank', live ? 'e2' : null),
];

const expenses = (live) =>
  live
    ? [
        { name: 'Stall fee', category: 'Venue', amount: 15000, note: 'Two-day pitch near the main gate, paid in advance to the organisers' },
        { name: 'Rickshaw', category: 'Transport', amount: 1200, note: null },
        { name: 'Display lights', category: 'Equipment', amount: 4800, note: 'Warm white' },
      ].map((entry, index) => ({
        local_id: `x${index + 1}`,
        event_local_id: 'e2',
        name: entry.name,
        category: entry.category,
        amount_cents: entry.amount * 100,
        note: entry.note,
        occurred_at: day(0, 9 + index),
        updated_at: day(0, 9 + index),
      }))
    : [];

const stockAdjustments = () => [
  { local_id: 's1', product_local_id: 'p1', quantity_change: 10, reason: 'Restock from workshop', noted_at: day(-7) },
  { local_id: 's2', product_local_id: 'p1', quantity_change: -1, reason: 'Damaged in transit', noted_at: day(-3) },
];

const branding = {
  business_name: 'Lahore Craft Studio',
  tagline: 'Handmade in Lahore',
  primary_color: '#8B5CF6',
  accent_color: '#38BDF8',
  instagram_handle: '@lahorecraft',
  website_url: '',
  receipt_footer_message: 'Thank you for shopping small!',
  logo_removed: false,
  logo_url: null,
};

/** `withPage` options for a signed-in workspace; `live` adds a running event;
 *  `now` (default `showcaseNow`) is the day the records are laid out around,
 *  for runs that cannot freeze the clock. */
export function showcase({ live = false, now = showcaseNow } = {}) {
  base = new Date(now);
  products = makeProducts();
  const made = sales(live);
  return {
    now,
    ...signedInStorage({
      data: {
        products,
        categories,
        events: events(live),
        stock_adjustments: stockAdjustments(),
        sales: made.map((entry) => entry.sale),
        sale_items: made.map((entry) => entry.item),
        event_expenses: expenses(live),
        branding,
      },
      lastSyncedAt: day(0, 8),
    }),
  };
}
