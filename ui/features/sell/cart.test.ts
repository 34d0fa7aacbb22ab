import { product } from '../../test/records';
import {
  cannotPick,
  cartUnits,
  lowerLine,
  pickProduct,
  raiseLine,
  sellCatalogue,
} from './cart';
import type { CartLine } from '../../domain/types';

let counter = 0;
const newKey = () => `k${++counter}`;

const two = product({ local_id: 'two', name: 'Two left', category: 'Rings', current_stock: 2, price_cents: 500, cost_cents: 200 });
const free = product({ local_id: 'free', name: 'Sticker', track_stock: false, current_stock: null, price_cents: 100 });
const none = product({ local_id: 'none', name: 'Sold out', current_stock: null });
const archived = product({ local_id: 'old', name: 'Old ring', category: 'Vintage', active: false, current_stock: 5 });
const products = [two, free, none, archived];

test('picking the same product adds up to its stock, then stops', () => {
  let cart: CartLine[] = [];
  for (let pick = 0; pick < 3; pick += 1) cart = pickProduct(cart, two, newKey);
  expect(cart).toHaveLength(1);
  expect(cart[0]).toMatchObject({ product_local_id: 'two', name: 'Two left', category: 'Rings', quantity: 2, price_cents: 500, cost_cents: 200 });
  expect(raiseLine(cart, cart[0].key, products)[0].quantity).toBe(2);
});

test('untracked products and custom lines have no limit; gone products neither', () => {
  let cart: CartLine[] = [];
  for (let pick = 0; pick < 5; pick += 1) cart = pickProduct(cart, free, newKey);
  expect(cart[0].quantity).toBe(5);
  expect(cart[0]).not.toHaveProperty('category');
  const custom: CartLine = { key: 'c', name: 'Charm', quantity: 1, price_cents: 10, cost_cents: 0 };
  expect(raiseLine([custom], 'c', products)[0].quantity).toBe(2);
  const gone: CartLine = { ...custom, key: 'g', product_local_id: 'deleted' };
  expect(raiseLine([gone], 'g', products)[0].quantity).toBe(2);
});

test('minus on one removes the line; units count quantities, not lines', () => {
  const cart: CartLine[] = [
    { key: 'a', name: 'A', quantity: 1, price_cents: 100, cost_cents: 0 },
    { key: 'b', name: 'B', quantity: 3, price_cents: 250, cost_cents: 0 },
  ];
  expect(lowerLine(cart, 'a').map((line) => line.key)).toEqual(['b']);
  expect(cartUnits(cart)).toBe(4);
});

test.each([
  ['', 'all', ['Two left', 'Sticker', 'Sold out']],
  ['rings', 'all', []],
  ['RING', 'all', []],
  ['', 'Rings', ['Two left']],
  ['', 'Vintage', []],
  ['s', 'all', ['Sticker', 'Sold out']],
])('catalogue for %j under chip %s', (search, chip, names) => {
  expect(sellCatalogue(products, search, chip).map((entry) => entry.name)).toEqual(names);
});

test('a tracked product with nothing on hand cannot be picked', () => {
  expect(products.map(cannotPick)).toEqual([false, false, true, false]);
});
