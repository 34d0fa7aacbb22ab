// Generates cache documents (the workspace the web UI keeps on disk) of a
// chosen size, for the benchmarks. Deterministic for a given seed and "now":
// the same arguments always give the same bytes.
//
//   node bench/gen-workspace.mjs --size 10 --out /tmp/ws-10.json [--now 2026-12-12T12:00:00Z] [--seed 1] [--ascii]
//
// --size is the target size of the document in megabytes (1, 10 and 50 are
// the benchmark sizes). At 10 MB the counts are about 2,000 products, 10,000
// sales, 30,000 sale items, 150 events, 1,000 expenses and 4,000 stock
// adjustments; other sizes scale every count by the same factor.
import { writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

// The counts of the reference workspace. Their document is a little over
// 10 MB, so sizes are reached by scaling these.
export const REFERENCE_COUNTS = Object.freeze({
  products: 2000,
  categories: 24,
  sales: 10000,
  sale_items: 30000,
  events: 150,
  event_expenses: 1000,
  stock_adjustments: 4000,
});

// Small, fast, seedable generator (mulberry32): Math.random cannot be seeded.
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const WORDS = [
  'amber', 'brass', 'cedar', 'dune', 'ember', 'fern', 'glaze', 'harbour', 'indigo', 'jade', 'kiln', 'linen',
  'meadow', 'nutmeg', 'olive', 'pearl', 'quartz', 'rust', 'saffron', 'teak', 'umber', 'velvet', 'willow', 'zest',
];
const ITEMS = ['mug', 'tote', 'print', 'candle', 'scarf', 'card', 'pin', 'bowl', 'soap', 'notebook', 'earrings', 'plant'];
const NAMES = ['Ayesha', 'Bilal', 'Hira', 'Omar', 'Sana', 'Zain', 'Mahnoor', 'Usman', 'Fatima', 'Ali', 'Noor', 'Hamza'];
const CITIES = ['Lahore', 'Karachi', 'Islamabad', 'Multan', 'Peshawar', 'Faisalabad'];
const EXPENSES = ['Stall fee', 'Transport', 'Packaging', 'Lunch', 'Printing', 'Electricity', 'Decor'];
const REASONS = ['Restock', 'Damaged', 'Count correction', 'Returned', 'Gifted'];

// Text as vendors in Pakistan type it: Urdu product, customer, city and
// expense names beside English ones, and accented Latin names. Non-ASCII
// text changes what the page's strings cost (they turn two-byte), so the
// reference workspace carries it; --ascii gives the older all-ASCII one.
const URDU_WORDS = ['سنہری', 'پیتل', 'دیودار', 'ریشمی', 'نیلا', 'زمرد', 'کڑھائی دار', 'ململ', 'زعفرانی', 'سرخ', 'سبز', 'مٹی کا'];
const URDU_ITEMS = ['کپ', 'تھیلا', 'دوپٹہ', 'موم بتی', 'کارڈ', 'پیالہ', 'صابن', 'کاپی', 'بالیاں', 'پودا', 'شال', 'چوڑیاں'];
const ACCENTED = ['Café', 'Crème', 'Rosé', 'Jalapeño', 'Brûlée', 'Éclair', 'Señorita', 'Piñata', 'Naïve', 'Façade'];
const URDU_NAMES = ['عائشہ', 'بلال', 'حرا', 'عمر', 'ثنا', 'زین', 'ماہ نور', 'عثمان', 'فاطمہ', 'علی', 'نور', 'حمزہ'];
const LATIN_NAMES = ['Zoë', 'Inès', 'José', 'Renée', 'Chloé', 'Noël'];
const URDU_CITIES = ['لاہور', 'کراچی', 'اسلام آباد', 'ملتان', 'پشاور', 'فیصل آباد'];
const URDU_EXPENSES = ['اسٹال کا کرایہ', 'گاڑی کا کرایہ', 'پیکنگ', 'کھانا', 'چھپائی', 'بجلی', 'سجاوٹ'];

// Chooses between the English text the ASCII generator makes and a
// non-ASCII alternative, from its own random sequence, so the ASCII
// workspace stays byte for byte what it was.
function makeScript(seed, ascii) {
  const random = rng(seed ^ 0x5eed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  return {
    product: (english, n) => {
      if (ascii) return english;
      const r = random();
      if (r < 0.35) return `${pick(URDU_WORDS)} ${pick(URDU_ITEMS)} ${n}`;
      if (r < 0.5) return `${pick(ACCENTED)} ${english}`;
      return english;
    },
    person: (english) => {
      if (ascii) return english;
      const r = random();
      if (r < 0.4) return `${pick(URDU_NAMES)} ${pick(URDU_NAMES)}`;
      if (r < 0.5) return `${pick(LATIN_NAMES)} ${english.split(' ')[1]}`;
      return english;
    },
    maybe: (english, list, share) => (ascii || english === null || random() >= share ? english : pick(list)),
  };
}

function makeGenerator(seed) {
  const random = rng(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const int = (lo, hi) => lo + Math.floor(random() * (hi - lo + 1));
  // Version-4 shaped ids, like crypto.randomUUID's.
  const uuid = () => {
    const hex = [];
    for (let i = 0; i < 32; i += 1) hex.push(Math.floor(random() * 16).toString(16));
    hex[12] = '4';
    hex[16] = ((parseInt(hex[16], 16) & 0x3) | 0x8).toString(16);
    const h = hex.join('');
    return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
  };
  return { random, pick, int, uuid };
}

/** One workspace with the given counts; "now" fixes where the year of history ends. */
export function generateWorkspace(counts, { seed = 1, now = new Date(), ascii = false } = {}) {
  const { random, pick, int, uuid } = makeGenerator(seed);
  const script = makeScript(seed, ascii);
  const nowMs = now.getTime();
  const yearMs = 365 * 24 * 3600 * 1000;
  const iso = (ms) => new Date(ms).toISOString();
  const day = 24 * 3600 * 1000;

  const categories = [];
  for (let i = 0; i < counts.categories; i += 1) {
    categories.push({ local_id: uuid(), name: `${WORDS[i % WORDS.length]} ${i >= WORDS.length ? i : ''}`.trim(), active: random() > 0.1, sort_order: i });
  }
  const categoryName = () => (categories.length && random() > 0.05 ? pick(categories).name : null);

  const products = [];
  for (let i = 0; i < counts.products; i += 1) {
    const cost = int(50, 5000) * 10;
    const tracked = random() > 0.15;
    products.push({
      local_id: uuid(),
      name: script.product(`${pick(WORDS)} ${pick(ITEMS)} ${i + 1}`, i + 1),
      category: categoryName(),
      price_cents: cost + int(10, 3000) * 10,
      cost_cents: cost,
      active: random() > 0.08,
      sort_order: i,
      track_stock: tracked,
      low_stock_at: int(0, 10),
      current_stock: tracked ? int(-2, 80) : null,
      updated_at: iso(nowMs - Math.floor(random() * yearMs)),
    });
  }

  // Events spread over the year, oldest first; the newest is still running.
  const events = [];
  for (let i = 0; i < counts.events; i += 1) {
    const startMs = nowMs - yearMs + Math.floor(((i + random() * 0.5) / Math.max(counts.events, 1)) * yearMs);
    const active = i === counts.events - 1;
    const event = {
      local_id: uuid(),
      event_name: `${pick(WORDS)} ${pick(['bazaar', 'fair', 'market', 'pop-up'])} ${i + 1}`,
      location: script.maybe(random() > 0.2 ? pick(CITIES) : null, URDU_CITIES, 0.4),
      status: active ? 'active' : 'completed',
      starts_at: iso(startMs),
      total_revenue_cents: 0,
      total_discount_cents: 0,
      transactions_count: 0,
      items_sold_count: 0,
    };
    if (!active) {
      event.ends_at = iso(startMs + 2 * day);
      event.completed_at = iso(startMs + 2 * day + 3600 * 1000);
    }
    events.push(event);
  }

  // Sales: about two thirds at events, the rest business sales, with items
  // dealt out so the totals come to the requested item count.
  const sales = [];
  const saleItems = [];
  const itemsPerSale = counts.sales ? counts.sale_items / counts.sales : 0;
  let itemsLeft = counts.sale_items;
  for (let i = 0; i < counts.sales; i += 1) {
    const event = events.length && random() < 0.66 ? events[Math.floor((i / counts.sales) * events.length)] : null;
    const startMs = event ? Date.parse(event.starts_at) : nowMs - yearMs;
    const saleMs = event
      ? Math.min(startMs + Math.floor(random() * 2 * day), nowMs)
      : startMs + Math.floor((i / counts.sales) * yearMs);
    const saleId = uuid();
    const salesLeft = counts.sales - i;
    const lineCount = salesLeft === 1 ? itemsLeft : Math.max(1, Math.min(itemsLeft - (salesLeft - 1), Math.round(itemsPerSale + (random() - 0.5) * 2)));
    itemsLeft -= lineCount;
    let subtotal = 0;
    let totalCost = 0;
    for (let j = 0; j < lineCount; j += 1) {
      const custom = !products.length || random() < 0.05;
      const product = custom ? null : pick(products);
      const quantity = int(1, 4);
      const price = product ? product.price_cents : int(100, 3000) * 10;
      const cost = product ? product.cost_cents : 0;
      subtotal += price * quantity;
      totalCost += cost * quantity;
      saleItems.push({
        local_id: uuid(),
        sale_local_id: saleId,
        product_local_id: product ? product.local_id : null,
        item_name: product ? product.name : `Custom ${pick(ITEMS)}`,
        category: product ? product.category : null,
        quantity,
        price_cents: price,
        cost_cents: cost,
        total_cents: price * quantity,
        cost_total_cents: cost * quantity,
        profit_cents: (price - cost) * quantity,
      });
    }
    const discount = random() < 0.2 ? Math.min(subtotal, int(1, 50) * 100) : 0;
    const total = subtotal - discount;
    const named = random() < 0.4;
    sales.push({
      local_id: saleId,
      event_local_id: event ? event.local_id : null,
      sale_time: iso(saleMs),
      payment_method: random() < 0.6 ? 'cash' : 'bank',
      customer_name: named ? script.person(`${pick(NAMES)} ${pick(NAMES)}`) : null,
      customer_instagram: named && random() < 0.5 ? `@${pick(WORDS)}_${int(1, 999)}` : null,
      customer_phone: named && random() < 0.5 ? `03${int(100000000, 999999999)}` : null,
      subtotal_cents: subtotal,
      discount_cents: discount,
      total_cents: total,
      total_cost_cents: totalCost,
      profit_cents: total - totalCost,
    });
    if (event) {
      event.total_revenue_cents += total;
      event.total_discount_cents += discount;
      event.transactions_count += 1;
      event.items_sold_count += lineCount;
    }
  }

  const expenses = [];
  for (let i = 0; i < counts.event_expenses; i += 1) {
    const event = events.length ? pick(events) : null;
    const when = event ? Date.parse(event.starts_at) + int(0, 40) * 3600 * 1000 : nowMs;
    expenses.push({
      local_id: uuid(),
      event_local_id: event ? event.local_id : uuid(),
      name: script.maybe(pick(EXPENSES), URDU_EXPENSES, 0.4),
      category: pick(['Fees', 'Travel', 'Supplies', 'Food', 'Other']),
      amount_cents: int(5, 500) * 1000,
      note: random() < 0.3 ? `${pick(WORDS)} ${pick(WORDS)} receipt` : null,
      occurred_at: iso(Math.min(when, nowMs)),
      updated_at: iso(Math.min(when, nowMs)),
    });
  }

  const adjustments = [];
  for (let i = 0; i < counts.stock_adjustments; i += 1) {
    adjustments.push({
      local_id: uuid(),
      product_local_id: products.length ? pick(products).local_id : uuid(),
      quantity_change: int(-5, 20) || 1,
      reason: pick(REASONS),
      noted_at: iso(nowMs - Math.floor(random() * yearMs)),
    });
  }

  return {
    data: {
      branding: {
        accent_color: '#f59e0b',
        business_name: 'Bench Crafts',
        instagram_handle: '@benchcrafts',
        logo_removed: false,
        logo_url: null,
        primary_color: '#6366f1',
        receipt_footer_message: 'Thank you for shopping local!',
        tagline: 'Handmade goods',
        website_url: 'https://example.com',
      },
      categories,
      event_expenses: expenses,
      events,
      products,
      sale_items: saleItems,
      sales,
      stock_adjustments: adjustments,
    },
    last_synced_at: iso(nowMs - 3600 * 1000),
    pending: [],
    vendor: { business_name: 'Bench Crafts', contact_name: 'Bench Vendor', email: 'bench@example.com', id: 4242 },
  };
}

export function scaledCounts(factor) {
  const counts = {};
  for (const [key, value] of Object.entries(REFERENCE_COUNTS)) {
    counts[key] = key === 'categories' ? value : Math.max(1, Math.round(value * factor));
  }
  return counts;
}

const referenceBytesCache = new Map();

/** A workspace whose compact JSON text comes to about `megabytes` MB (10^6 bytes). */
export function workspaceOfSize(megabytes, options = {}) {
  const key = `${options.seed ?? 1}|${options.now?.toISOString?.() ?? ''}|${options.ascii ? 'ascii' : ''}`;
  if (!referenceBytesCache.has(key)) {
    referenceBytesCache.set(key, Buffer.byteLength(JSON.stringify(generateWorkspace(REFERENCE_COUNTS, options))));
  }
  // The 10 MB workspace is the reference one as it stands.
  const factor = megabytes === 10 ? 1 : (megabytes * 1e6) / referenceBytesCache.get(key);
  return generateWorkspace(megabytes === 10 ? REFERENCE_COUNTS : scaledCounts(factor), options);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const { values } = parseArgs({
    options: {
      size: { type: 'string', default: '10' },
      out: { type: 'string' },
      now: { type: 'string' },
      seed: { type: 'string', default: '1' },
      ascii: { type: 'boolean', default: false },
    },
  });
  const now = values.now ? new Date(values.now) : new Date();
  const document = workspaceOfSize(Number(values.size), { seed: Number(values.seed), now, ascii: values.ascii });
  const text = JSON.stringify(document);
  if (values.out) writeFileSync(values.out, text);
  else process.stdout.write(text);
  const counts = Object.entries(document.data)
    .filter(([, v]) => Array.isArray(v))
    .map(([k, v]) => `${k}=${v.length}`)
    .join(' ');
  process.stderr.write(`workspace ${values.size} MB: ${(Buffer.byteLength(text) / 1e6).toFixed(2)} MB ${counts}\n`);
}
