import { filterInventory, inventorySummary, recentAdjustments, stockChange, type StockFilter } from './inventory';
import { product } from '../../test/records';
import { centsToPlainText } from '../../domain/moneyText';
import type { StockAdjustment } from '../../domain/types';

const bracelet = product({ name: 'Bracelet', category: 'Accessories', current_stock: 10, price_cents: 1000, cost_cents: 400 });
const ring = product({ name: 'Ring', category: 'Rings', current_stock: 5, low_stock_at: 5 });
const empty = product({ name: 'Empty', category: 'Rings', current_stock: 0 });
const loose = product({ name: 'Sticker', track_stock: false, current_stock: null });
const archived = product({ name: 'Old', active: false, track_stock: false, current_stock: 3, price_cents: 200, cost_cents: 100 });
const all = [bracelet, ring, empty, loose, archived];

test('summary covers every product, archived and untracked ones with stock included', () => {
  expect(inventorySummary(all)).toEqual({
    value: 400 * 10 + 100 * 3,
    revenue: 1000 * 10 + 200 * 3,
    units: 10 + 5 + 3,
    low: 1,
  });
  expect(inventorySummary([])).toEqual({ value: 0, revenue: 0, units: 0, low: 0 });
});

test.each([
  ['acc', 'all', 'all', ['Bracelet']],
  ['BRACE', 'all', 'all', ['Bracelet']],
  [' ', 'all', 'all', ['Bracelet', 'Ring', 'Empty', 'Sticker', 'Old']],
  ['', 'Rings', 'all', ['Ring', 'Empty']],
  ['', 'rings', 'all', []],
  ['', 'all', 'healthy', ['Bracelet', 'Sticker', 'Old']],
  ['', 'all', 'low', ['Ring']],
  ['', 'all', 'out', ['Empty']],
  ['ring', 'Rings', 'low', ['Ring']],
] as const)('search %j, category %s, stock %s', (search, category, stock, names) => {
  const listed = filterInventory(all, { search, category, stock: stock as StockFilter });
  expect(listed.map((entry) => entry.name)).toEqual(names);
});

test('history: newest four, missing dates count as the epoch', () => {
  const adj = (id: string, noted_at: string | null) =>
    ({ local_id: id, product_local_id: 'p', quantity_change: 1, reason: '', noted_at }) as StockAdjustment;
  const listed = recentAdjustments([
    adj('none', null),
    adj('jan', '2026-01-01T00:00:00.000Z'),
    adj('mar', '2026-03-01T00:00:00.000Z'),
    adj('feb', '2026-02-01T00:00:00.000Z'),
    adj('bad', 'not a date'),
    adj('apr', '2026-04-01T00:00:00.000Z'),
  ]);
  expect(listed.map((entry) => entry.local_id)).toEqual(['apr', 'mar', 'feb', 'jan']);
});

test.each([
  ['add', 3, 4, 3],
  ['remove', 10, 4, -10],
  ['set', 0, 7, -7],
  ['set', 7, 7, 0],
  ['set', 12, 7, 5],
] as const)('%s %d on stock %d changes by %d', (mode, quantity, stock, change) => {
  expect(stockChange(mode, quantity, stock)).toBe(change);
});

test.each([
  [150000, '1500'],
  [1250, '12.5'],
  [12345, '123.45'],
  [0, ''],
  [null, ''],
])('%s cents fill a money field as %j', (cents, text) => {
  expect(centsToPlainText(cents)).toBe(text);
});
