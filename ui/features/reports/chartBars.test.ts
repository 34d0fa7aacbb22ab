import { chartBars } from './chartBars';

test('draws the latest 16 of 20 days, scaled by the largest day of all', () => {
  const chart = Array.from({ length: 20 }, (_, index) => ({
    date: `2026-03-${String(index + 1).padStart(2, '0')}`,
    revenue: index === 0 ? 10_000 : index === 19 ? 0 : 1_000,
    transactions: 1,
  }));
  const bars = chartBars(chart);
  expect(bars).toHaveLength(16);
  expect(bars[0].date).toBe('2026-03-05');
  expect(bars[0].height).toBe(10);
  expect(bars.at(-1)).toMatchObject({ date: '2026-03-20', height: 5, label: 'Mar 20' });
});

test('no days, no bars', () => {
  expect(chartBars([])).toEqual([]);
});
