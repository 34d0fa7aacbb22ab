import { cappedDiscount, cartSubtotal, saleFigures } from './saleFigures';

const line = (price_cents: number, quantity = 1, cost_cents = 0) => ({
  name: 'x',
  price_cents,
  quantity,
  cost_cents,
});

describe('saleFigures', () => {
  it.each([
    // lines, requested discount, expected discount, total, shares
    [
      'three equal lines share 100 by rounding each',
      [line(100), line(100), line(100)],
      100,
      100,
      200,
      [33, 33, 33],
    ],
    ['halves go up: 0.5 and 1.5', [line(100), line(300)], 2, 2, 398, [1, 2]],
    ['discount above the subtotal is lowered to it', [line(150, 2)], 999, 300, 0, [300]],
    ['negative discount becomes 0', [line(150, 2)], -50, 0, 300, [0]],
    ['zero-priced lines: discount 0, shares 0', [line(0, 3), line(0)], 40, 0, 0, [0, 0]],
    ['quantity weighs the share', [line(100, 3), line(100)], 100, 100, 300, [75, 25]],
  ])('%s', (_name, lines, requested, discount, total, shares) => {
    const figures = saleFigures(lines, requested);
    expect(figures.discount).toBe(discount);
    expect(figures.total).toBe(total);
    expect(figures.shares).toEqual(shares);
  });

  it('sums the cost of every unit', () => {
    expect(saleFigures([line(500, 2, 200), line(100, 3, 40)], 0)).toMatchObject({
      subtotal: 1300,
      totalCost: 520,
    });
  });
});

test.each([
  [0, 1000, 0],
  [-500, 1000, 0],
  [Number.NaN, 1000, 0],
  [400, 1000, 400],
  [5000, 1000, 1000],
  [5000, 0, 0],
])('discount %d on subtotal %d is %d', (typed, subtotal, expected) => {
  expect(cappedDiscount(typed, subtotal)).toBe(expected);
});

test('the subtotal adds price times quantity over the lines', () => {
  expect(cartSubtotal([line(100, 1), line(250, 3)])).toBe(850);
});
