import { effectiveCategoryFilter, productCategoryNames, stockStatus } from './stock';
import { product } from '../test/records';

test.each([
  ['untracked, no stock', { track_stock: false, current_stock: null }, 'untracked'],
  ['untracked, negative', { track_stock: false, current_stock: -6 }, 'untracked'],
  ['tracked, stock null', { current_stock: null }, 'out'],
  ['tracked, stock 0', { current_stock: 0 }, 'out'],
  ['tracked, below 0', { current_stock: -2 }, 'out'],
  ['tracked, at threshold', { current_stock: 5, low_stock_at: 5 }, 'low'],
  ['tracked, one above threshold', { current_stock: 6, low_stock_at: 5 }, 'in'],
  ['tracked, no threshold', { current_stock: 1, low_stock_at: null as unknown as number }, 'in'],
] as const)('stock status: %s', (_name, fields, expected) => {
  expect(stockStatus(product(fields))).toBe(expected);
});

test('category names are distinct, non-empty, in first-appearance order, case kept', () => {
  const names = productCategoryNames([
    product({ category: 'Rings' }),
    product({ category: null }),
    product({ category: '' }),
    product({ category: 'rings' }),
    product({ category: 'Rings' }),
    product({ category: 'Bags', active: false }),
  ]);
  expect(names).toEqual(['Rings', 'rings', 'Bags']);
});

test.each([
  ['all', ['Rings'], 'all'],
  ['Rings', ['Rings'], 'Rings'],
  ['Rings', ['rings'], 'all'],
  ['Gone', [], 'all'],
])('filter %s among %j is %s', (chosen, available, expected) => {
  expect(effectiveCategoryFilter(chosen, available)).toBe(expected);
});
