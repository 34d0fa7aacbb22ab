import { buildReportSummary, centsToFixed, dayBound, localDateKey, scopeTitle, type ReportFilter } from './reportSummary';
import { businessData, event, expense, item, localIso, sale } from '../test/records';

const march: ReportFilter = { scope: 'all', startDate: '2026-03-01', endDate: '2026-03-31', payment: 'all' };

describe('period bounds', () => {
  test.each([
    ['start of the first day', localIso(2026, 3, 1, 0, 0, 0, 0), true],
    ['last millisecond of the last day', localIso(2026, 3, 31, 23, 59, 59, 999), true],
    ['one millisecond after the end', localIso(2026, 4, 1, 0, 0, 0, 0), false],
    ['one millisecond before the start', localIso(2026, 2, 28, 23, 59, 59, 999), false],
  ])('%s', (_name, time, included) => {
    const data = businessData({ sales: [sale({ local_id: 's1', sale_time: time, total_cents: 100 })] });
    expect(buildReportSummary(data, march).sales.length).toBe(included ? 1 : 0);
  });

  test.each([
    ['cleared start', { startDate: '' }],
    ['start after end', { startDate: '2026-04-01' }],
    ['impossible day', { endDate: '2026-02-30' }],
  ])('%s selects nothing', (_name, change) => {
    const data = businessData({
      sales: [sale({ local_id: 's1', sale_time: localIso(2026, 3, 10), total_cents: 100 })],
      event_expenses: [expense({ local_id: 'x', event_local_id: 'e1', occurred_at: localIso(2026, 3, 10), amount_cents: 5 })],
    });
    const summary = buildReportSummary(data, { ...march, ...change });
    expect(summary.sales).toEqual([]);
    expect(summary.expenseRecords).toEqual([]);
  });

  test('dayBound rejects malformed text', () => {
    expect(dayBound('2026-3-1', 'start')).toBeNaN();
    expect(dayBound('', 'end')).toBeNaN();
  });
});

describe('summary figures', () => {
  const data = businessData({
    events: [event({ local_id: 'e1', event_name: 'Spring Fair', status: 'active' })],
    sales: [
      sale({ local_id: 'b2', sale_time: localIso(2026, 3, 5), payment_method: 'bank', total_cents: 2000, total_cost_cents: 500 }),
      sale({ local_id: 'e1s', event_local_id: 'e1', sale_time: localIso(2026, 3, 3), total_cents: 1000, total_cost_cents: 300 }),
      sale({ local_id: 'b1', sale_time: localIso(2026, 3, 3, 9), total_cents: 500, total_cost_cents: 100 }),
    ],
    sale_items: [
      item({ local_id: 'i1', sale_local_id: 'b2', item_name: 'Mug', category: 'Ceramics', quantity: 2, total_cents: 2000 }),
      item({ local_id: 'i2', sale_local_id: 'e1s', item_name: 'Mug', category: null, quantity: 1, total_cents: 1000 }),
      item({ local_id: 'i3', sale_local_id: 'b1', item_name: 'Card', category: '', quantity: 5, total_cents: 500 }),
    ],
    event_expenses: [
      expense({ local_id: 'x1', event_local_id: 'e1', occurred_at: localIso(2026, 3, 3), amount_cents: 700 }),
      expense({ local_id: 'x2', event_local_id: 'other', occurred_at: localIso(2026, 3, 4), amount_cents: 100 }),
    ],
  });

  test('all scope: oldest first, expenses of every event, margin and tender split', () => {
    const summary = buildReportSummary(data, march);
    expect(summary.sales.map((s) => s.local_id)).toEqual(['b1', 'e1s', 'b2']);
    expect(summary.revenue).toBe(3500);
    expect(summary.cost).toBe(900);
    expect(summary.expenses).toBe(800);
    expect(summary.profit).toBe(1800);
    expect(summary.margin).toBe(51);
    expect([summary.cash, summary.bank]).toEqual([1500, 2000]);
    expect(summary.itemsSold).toBe(8);
    expect(summary.chart).toEqual([
      { date: '2026-03-03', revenue: 1500, transactions: 2 },
      { date: '2026-03-05', revenue: 2000, transactions: 1 },
    ]);
    // Same name from two sales forms one row under the first item's category.
    expect(summary.products.map((p) => [p.name, p.category, p.quantity, p.revenue])).toEqual([
      ['Mug', 'Ceramics', 3, 3000],
      ['Card', 'Uncategorized', 5, 500],
    ]);
  });

  test('business scope drops event sales and every expense', () => {
    const summary = buildReportSummary(data, { ...march, scope: 'business' });
    expect(summary.sales.map((s) => s.local_id)).toEqual(['b1', 'b2']);
    expect(summary.expenseRecords).toEqual([]);
    expect(summary.expenses).toBe(0);
  });

  test('event scope takes only that event; bank filter leaves expenses in full', () => {
    expect(buildReportSummary(data, { ...march, scope: 'event:e1' }).expenses).toBe(700);
    const bank = buildReportSummary(data, { ...march, payment: 'bank' });
    expect([bank.cash, bank.bank, bank.expenses]).toEqual([0, 2000, 800]);
  });

  test('a loss rounds its margin towards positive infinity; no revenue gives 0', () => {
    const loss = businessData({
      sales: [sale({ local_id: 's', sale_time: localIso(2026, 3, 2), total_cents: 800, total_cost_cents: 900 })],
    });
    expect(buildReportSummary(loss, march).margin).toBe(-12);
    expect(buildReportSummary(businessData(), march).margin).toBe(0);
  });
});

test('scope title falls back when the event is gone or unnamed', () => {
  const data = businessData({ events: [event({ local_id: 'e1', event_name: 'Fair' }), event({ local_id: 'e2', event_name: '' })] });
  expect(scopeTitle(data, 'event:e1')).toBe('Fair');
  expect(scopeTitle(data, 'event:e2')).toBe('All sales and events');
  expect(scopeTitle(data, 'event:gone')).toBe('All sales and events');
  expect(scopeTitle(data, 'business')).toBe('Business sales');
});

test('money and day texts', () => {
  expect([centsToFixed(0), centsToFixed(-15000), centsToFixed(123456), centsToFixed(5)]).toEqual([
    '0.00',
    '-150.00',
    '1234.56',
    '0.05',
  ]);
  expect(localDateKey(new Date(2026, 0, 5, 1))).toBe('2026-01-05');
});
