// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { jsPDF } from 'jspdf';
import type { Branding } from '../../domain/types';
import { event as makeEvent, item as makeItem, sale as makeSale } from '../../test/records';
import { drawReceipt, type JsPdfConstructor, type ReceiptRequest } from './receiptPdf';

// The receipt is checked the way a reader sees it: the PDF is written to a
// temporary file and poppler's pdftotext reports every word with its box.

const MM = 25.4 / 72;
const W = 595.28 * MM;

interface Segment {
  page: number;
  text: string;
  left: number;
  right: number;
  baseline: number;
}

/** Words joined into segments: same page and baseline, less than 2.5 mm apart. */
function layoutOf(request: ReceiptRequest): Segment[] {
  const folder = mkdtempSync(join(tmpdir(), 'stallwise-receipt-'));
  try {
    const file = join(folder, 'receipt.pdf');
    writeFileSync(file, Buffer.from(drawReceipt(jsPDF as unknown as JsPdfConstructor, request).output('arraybuffer')));
    const html = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
    const words: Segment[] = [];
    let page = 0;
    for (const line of html.split('\n')) {
      if (line.includes('<page ')) page += 1;
      const match = /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)<\/word>/.exec(line);
      if (!match) continue;
      const [xMin, yMin, xMax, yMax] = match.slice(1, 5).map(Number);
      // Helvetica's box runs 0.718 of the size above the baseline and 0.207 below.
      const baseline = (yMin + (0.718 * (yMax - yMin)) / 0.925) * MM;
      const text = match[5].replace(/&quot;/g, '"').replace(/&amp;/g, '&').replace(/&lt;/g, '<').replace(/&gt;/g, '>');
      words.push({ page, text, left: xMin * MM, right: xMax * MM, baseline });
    }
    const segments: Segment[] = [];
    for (const word of words) {
      const last = segments[segments.length - 1];
      if (last && last.page === word.page && Math.abs(last.baseline - word.baseline) < 0.3 && word.left - last.right < 2.5) {
        last.text += ` ${word.text}`;
        last.right = word.right;
      } else {
        segments.push({ ...word });
      }
    }
    return segments;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function find(segments: Segment[], text: string | RegExp): Segment {
  const found = segments.find((segment) => (typeof text === 'string' ? segment.text === text : text.test(segment.text)));
  if (!found) throw new Error(`"${String(text)}" is not on the receipt:\n${segments.map((s) => s.text).join('\n')}`);
  return found;
}

const close = (actual: number, expected: number) => expect(Math.abs(actual - expected)).toBeLessThan(0.35);

function at(segment: Segment, where: { page?: number; left?: number; right?: number; centre?: number; baseline: number }) {
  expect(segment.page).toBe(where.page ?? 1);
  close(segment.baseline, where.baseline);
  if (where.left !== undefined) close(segment.left, where.left);
  if (where.right !== undefined) close(segment.right, where.right);
  if (where.centre !== undefined) close((segment.left + segment.right) / 2, where.centre);
}

const branding: Branding = {
  business_name: 'Lahore Craft Studio',
  tagline: 'Handmade in Lahore',
  primary_color: '#112233',
  accent_color: '#445566',
  instagram_handle: '',
  website_url: '',
  receipt_footer_message: 'Come again soon!',
  logo_removed: false,
  logo_url: null,
};

const saleId = '3f2a9c1e-77aa-4bbb-8ccc-0123456789ab';

function itemsFor(count: number) {
  return Array.from({ length: count }, (_, index) =>
    makeItem({
      local_id: `i${index + 1}`,
      sale_local_id: saleId,
      item_name: `Item ${index + 1}`,
      category: 'Rings',
      quantity: 1,
      price_cents: 100000,
      total_cents: 100000,
    }),
  );
}

test('a one-page receipt: band, pairs, table, totals and footer where they belong', () => {
  const sale = makeSale({
    local_id: saleId,
    sale_time: '2026-06-15T05:30:00.000Z',
    event_local_id: 'e1',
    payment_method: 'bank',
    customer_name: 'Ayesha Khan',
    customer_instagram: '@ayesha',
    customer_phone: '0300 1234567',
    subtotal_cents: 730000,
    discount_cents: 100000,
    total_cents: 630000,
  });
  const items = [
    makeItem({ local_id: 'a', sale_local_id: saleId, item_name: 'Moonstone bracelet', category: 'Bracelets', quantity: 2, price_cents: 250000, total_cents: 431507 }),
    makeItem({ local_id: 'b', sale_local_id: saleId, item_name: 'Silver ring', category: null, quantity: 1, price_cents: 180000, total_cents: 155342 }),
    makeItem({ local_id: 'c', sale_local_id: saleId, item_name: 'A'.repeat(80), category: 'Gifts', quantity: 2, price_cents: 25000, total_cents: 43151 }),
  ];
  const layout = layoutOf({ sale, items, event: makeEvent({ local_id: 'e1', event_name: 'Spring Bazaar' }), branding, vendorName: 'Vendor name' });

  expect(new Set(layout.map((segment) => segment.page))).toEqual(new Set([1]));
  at(find(layout, 'Lahore Craft Studio'), { left: 26, baseline: 31 });
  at(find(layout, 'Handmade in Lahore'), { left: 26, baseline: 39 });
  at(find(layout, 'RECEIPT'), { right: W - 26, baseline: 31 });
  at(find(layout, '#3F2A9C1E'), { right: W - 26, baseline: 39 });

  const pairs: Array<[string, string | RegExp, number, number]> = [
    ['Date', /^15\/06\/2026, \d{1,2}:30:00 [ap]m$/i, 18, 63],
    ['Sale type', 'Spring Bazaar', 18 + (W - 36) / 2, 63],
    ['Payment', 'Bank', 18, 76],
    ['Customer', 'Ayesha Khan', 18 + (W - 36) / 2, 76],
    ['Contact', '@ayesha · 0300 1234567', 18, 89],
  ];
  for (const [label, value, left, baseline] of pairs) {
    at(find(layout, label), { left, baseline });
    at(find(layout, value), { left, baseline: baseline + 5 });
  }

  at(find(layout, 'Item'), { left: 22, baseline: 112.5 });
  at(find(layout, 'Qty'), { right: W - 80, baseline: 112.5 });
  at(find(layout, 'Price'), { right: W - 52, baseline: 112.5 });
  at(find(layout, 'Total'), { right: W - 22, baseline: 112.5 });

  at(find(layout, 'Moonstone bracelet'), { left: 22, baseline: 121 });
  at(find(layout, 'Bracelets'), { left: 22, baseline: 126 });
  at(find(layout, 'PKR 2,500'), { right: W - 52, baseline: 121 });
  at(find(layout, 'PKR 4,315'), { right: W - 22, baseline: 121 });
  at(find(layout, 'Silver ring'), { left: 22, baseline: 135 });
  at(find(layout, 'Custom item'), { left: 22, baseline: 140 });
  // A name wider than 78 mm prints only its first wrapped line.
  const longName = find(layout, /^A+$/);
  at(longName, { left: 22, baseline: 149 });
  expect(longName.text.length).toBeLessThan(80);
  expect(longName.right).toBeLessThan(22 + 78 + 0.5);
  expect(layout.filter((segment) => /^A+$/.test(segment.text))).toHaveLength(1);

  // Totals start 4 mm below the last row's advance: 121 + 3 × 14 + 4.
  at(find(layout, 'Subtotal'), { left: W - 90, baseline: 167 });
  at(find(layout, 'PKR 7,300'), { right: W - 22, baseline: 167 });
  at(find(layout, 'Discount'), { left: W - 90, baseline: 176 });
  at(find(layout, '- PKR 1,000'), { right: W - 22, baseline: 176 });
  at(layout.filter((segment) => segment.text === 'Total')[1], { left: W - 90, baseline: 185 });
  at(find(layout, 'PKR 6,300'), { right: W - 22, baseline: 185 });
  at(find(layout, 'Come again soon!'), { centre: W / 2, baseline: 211 });
  at(find(layout, 'Created with Stallwise'), { centre: W / 2, baseline: 217 });
});

test.each([
  // items, page and baseline of the Subtotal row, page and baseline of the last item
  [7, 1, 223, 1, 205],
  [8, 2, 24, 1, 219],
  [11, 2, 24, 1, 261],
  [12, 2, 38, 2, 20],
])('page fill with %i items', (count, subtotalPage, subtotalBaseline, lastPage, lastBaseline) => {
  const sale = makeSale({ local_id: saleId, sale_time: '2026-06-15T05:30:00.000Z', subtotal_cents: count * 100000, total_cents: count * 100000 });
  const layout = layoutOf({ sale, items: itemsFor(count), event: null, branding: undefined, vendorName: 'Stallwise' });
  at(find(layout, 'Subtotal'), { page: subtotalPage, left: W - 90, baseline: subtotalBaseline });
  at(find(layout, `Item ${count}`), { page: lastPage, left: 22, baseline: lastBaseline });
  // Nothing of the header is repeated on a further page.
  expect(layout.filter((segment) => segment.text === 'Qty')).toHaveLength(1);
  // No branding: the vendor's name, the plain sub-line and footer, no discount sign.
  at(find(layout, 'Stallwise'), { left: 26, baseline: 31 });
  find(layout, 'Sales receipt');
  find(layout, 'Thank you for your purchase!');
  expect(layout.filter((segment) => segment.text === 'PKR 0')).toHaveLength(1);
  find(layout, 'Walk-in customer');
  find(layout, 'Business sale');
});

test('names the font cannot draw, long names and a long footer stay legible', () => {
  const sale = makeSale({
    local_id: saleId,
    sale_time: 'not a time',
    customer_name: 'علی Raza − VIP 🎉',
    subtotal_cents: 700000,
    total_cents: 700000,
  });
  const items = itemsFor(7);
  items[0] = { ...items[0], item_name: 'Chai ☕ mug', category: 'C'.repeat(90) };
  const footer = Array.from({ length: 8 }, (_, index) => `Footer line ${index + 1} with enough words to fill the whole receipt width once more`).join(' ');
  const layout = layoutOf({
    sale,
    items,
    event: null,
    branding: { ...branding, business_name: 'Wide '.repeat(30), receipt_footer_message: footer },
    vendorName: 'Stallwise',
  });

  find(layout, 'Chai ? mug');
  find(layout, '??? Raza ? VIP ?');
  at(find(layout, '—'), { left: 18, baseline: 68 });
  const category = find(layout, /^C+$/);
  expect(category.right).toBeLessThan(22 + 78 + 0.5);
  // The business name stops clear of "RECEIPT".
  const name = find(layout, /^Wide/);
  expect(name.right).toBeLessThan(find(layout, 'RECEIPT').left - 5);

  // Seven items would leave the totals on page 1, but the footer's extra
  // lines no longer fit there, so the totals move with it to page 2.
  at(find(layout, 'Subtotal'), { page: 2, baseline: 24 });
  const footerLines = layout.filter((segment) => segment.text.startsWith('Footer') || /receipt width/.test(segment.text));
  expect(footerLines.length).toBeGreaterThan(1);
  const lastFooter = Math.max(...footerLines.map((segment) => segment.baseline));
  const created = find(layout, 'Created with Stallwise');
  expect(created.page).toBe(2);
  close(created.baseline, lastFooter + 6);
});

test('line breaks and tabs in item, customer and contact texts print as spaces', () => {
  const sale = makeSale({
    local_id: saleId,
    sale_time: '2026-06-15T05:30:00.000Z',
    customer_name: 'Ayesha\nKhan',
    customer_instagram: '@ayesha\t',
    customer_phone: '+92\r\n300',
  });
  const items = [makeItem({ local_id: 'a', sale_local_id: saleId, item_name: '\nGift box', category: 'Boxes\r\nlarge' })];
  const layout = layoutOf({ sale, items, event: makeEvent({ local_id: 'e1', event_name: 'Spring\rBazaar' }), branding, vendorName: 'Stallwise' });
  at(find(layout, 'Ayesha Khan'), { left: 18 + (W - 36) / 2, baseline: 81 });
  at(find(layout, '@ayesha · +92 300'), { left: 18, baseline: 94 });
  at(find(layout, 'Spring Bazaar'), { left: 18 + (W - 36) / 2, baseline: 68 });
  find(layout, 'Gift box');
  at(find(layout, 'Boxes large'), { left: 22, baseline: 126 });
});
