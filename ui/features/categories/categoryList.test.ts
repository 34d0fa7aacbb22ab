import type { Category } from '../../domain/types';
import { product } from '../../test/records';
import { productCountFor, productCountText, sortCategories } from './categoryList';

const cat = (name: string, sort_order: number) => ({ local_id: name, name, active: true, sort_order }) as Category;

test('ordered by sort_order, ties by name', () => {
  const sorted = sortCategories([cat('Rings', 1), cat('Bags', 2), cat('Anklets', 1), cat('Zips', 0)]);
  expect(sorted.map((entry) => entry.name)).toEqual(['Zips', 'Anklets', 'Rings', 'Bags']);
});

test('counts match case-insensitively; products without a category count nowhere', () => {
  const products = [product({ category: 'rings' }), product({ category: 'Rings', active: false }), product({ category: null })];
  expect(productCountFor('RINGS', products)).toBe(2);
  expect(productCountFor('', products)).toBe(0);
  expect([0, 1, 2].map(productCountText)).toEqual(['0 products', '1 product', '2 products']);
});
