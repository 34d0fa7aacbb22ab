import type { BusinessData, Event, Sale, SaleItem, EventExpense } from '../../domain/types';
import { product } from '../../test/records';
import { dashboardSummary, latestCompletedEvent, localDateTimeText } from './dashboardSummary';

const now = new Date(2026, 5, 15, 10, 0); // 15 June 2026, local time

function sale(id: string, fields: Partial<Sale>): Sale {
  return {
    local_id: id,
    event_local_id: null,
    sale_time: new Date(2026, 5, 2, 9, 0).toISOString(),
    payment_method: 'cash',
    total_cents: 0,
    profit_cents: 0,
    ...fields,
  } as Sale;
}
const item = (sale_local_id: string, quantity: number) => ({ sale_local_id, quantity }) as SaleItem;
const expense = (event_local_id: string, amount_cents: number) => ({ event_local_id, amount_cents }) as EventExpense;

function data(fields: Partial<BusinessData>): BusinessData {
  return { products: [], sales: [], sale_items: [], event_expenses: [], events: [], categories: [], stock_adjustments: [], ...fields } as BusinessData;
}

test('empty data gives zero everywhere', () => {
  const summary = dashboardSummary(data({}), null, now);
  expect(Object.values(summary).every((value) => value === 0)).toBe(true);
});

test('stock figures count active tracked products only, null stock as out', () => {
  const summary = dashboardSummary(
    data({
      products: [
        product({ current_stock: 10, cost_cents: 100, price_cents: 250 }),
        product({ current_stock: 5, low_stock_at: 5, cost_cents: 10, price_cents: 20 }),
        product({ current_stock: null }),
        product({ current_stock: 0 }),
        product({ active: false, current_stock: 50, cost_cents: 100 }),
        product({ track_stock: false, current_stock: 50, cost_cents: 100 }),
      ],
    }),
    null,
    now,
  );
  expect(summary).toMatchObject({
    inventoryValue: 1000 + 50,
    potentialRevenue: 2500 + 100,
    potentialProfit: 1500 + 50,
    totalUnits: 15,
    low: 1,
    out: 2,
  });
});

test('overview counts this local month’s business sales only', () => {
  const summary = dashboardSummary(
    data({
      sales: [
        sale('a', { total_cents: 1000, profit_cents: 400, payment_method: 'cash' }),
        sale('b', { total_cents: 500, profit_cents: 100, payment_method: 'bank' }),
        sale('last-month', { total_cents: 9999, sale_time: new Date(2026, 4, 31, 23, 0).toISOString() }),
        sale('event', { total_cents: 9999, event_local_id: 'e1' }),
        sale('unreadable', { total_cents: 9999, sale_time: 'soon' }),
      ],
      sale_items: [item('a', 2), item('b', 1), item('event', 7)],
      event_expenses: [expense('e1', 100000)],
    }),
    null,
    now,
  );
  expect(summary).toMatchObject({ revenue: 1500, profit: 500, transactions: 2, cash: 1000, bank: 500, items: 3, margin: 33 });
});

test('live event counts its own sales and expenses; a loss gives a negative margin', () => {
  const active = { local_id: 'e1' };
  const base = {
    sales: [
      sale('s1', { event_local_id: 'e1', total_cents: 1000, profit_cents: 600, payment_method: 'bank' }),
      sale('s2', { event_local_id: 'e2', total_cents: 5000, profit_cents: 5000 }),
      sale('biz', { total_cents: 5000, profit_cents: 5000 }),
    ],
    sale_items: [item('s1', 4), item('s2', 9)],
    event_expenses: [expense('e1', 800), expense('e2', 100000)],
  };
  expect(dashboardSummary(data(base), active, now)).toMatchObject({
    revenue: 1000,
    profit: -200,
    margin: -20,
    transactions: 1,
    bank: 1000,
    cash: 0,
    items: 4,
  });
  expect(dashboardSummary(data({ event_expenses: [expense('e1', 800)] }), active, now)).toMatchObject({
    revenue: 0,
    profit: -800,
    margin: 0,
  });
});

test('latest event: latest completion, starts_at as fallback, first stored wins ties', () => {
  const ev = (id: string, fields: Partial<Event>) => ({ local_id: id, status: 'completed', ...fields }) as Event;
  expect(latestCompletedEvent([])).toBeNull();
  expect(latestCompletedEvent([ev('active', { status: 'active', starts_at: '2030-01-01T00:00:00.000Z' })])).toBeNull();
  const events = [
    ev('old', { completed_at: '2026-01-01T00:00:00.000Z' }),
    ev('tie-1', { completed_at: '2026-03-01T00:00:00.000Z' }),
    ev('tie-2', { completed_at: '2026-03-01T00:00:00.000Z' }),
    ev('started', { starts_at: '2026-02-01T00:00:00.000Z' }),
  ];
  expect(latestCompletedEvent(events)?.local_id).toBe('tie-1');
  expect(latestCompletedEvent([ev('a', {}), ev('b', {})])?.local_id).toBe('a');
  expect(latestCompletedEvent([events[0], ev('later-start', { starts_at: '2026-05-01T00:00:00.000Z' })])?.local_id).toBe(
    'later-start',
  );
});

test('start time text is the local minute', () => {
  expect(localDateTimeText(new Date(2026, 0, 5, 7, 3, 59))).toBe('2026-01-05T07:03');
  expect(localDateTimeText(new Date(2026, 11, 31, 23, 59))).toBe('2026-12-31T23:59');
});
