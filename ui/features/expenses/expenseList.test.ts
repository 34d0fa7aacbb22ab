import type { EventExpense } from '../../domain/types';
import {
  categoryOptions,
  expenseCategories,
  expenseDateText,
  listExpenses,
  noonOfLocalDate,
  summariseExpenses,
} from './expenseList';

const exp = (local_id: string, fields: Partial<EventExpense>) =>
  ({ local_id, event_local_id: 'e1', name: local_id, category: 'Travel', amount_cents: 0, occurred_at: null, ...fields }) as EventExpense;

const expenses = [
  exp('booth', { category: 'Booth Fee', amount_cents: 5000, occurred_at: '2026-03-02T07:00:00.000Z' }),
  exp('taxi', { amount_cents: 800, occurred_at: '2026-03-05T07:00:00.000Z' }),
  exp('stall', { category: 'Stall Fee', amount_cents: 5000, occurred_at: '2026-03-04T07:00:00.000Z' }),
  exp('broken', { amount_cents: 100, occurred_at: 'yesterday' }),
  exp('other-event', { event_local_id: 'e2', category: 'Hotel', amount_cents: 9000, occurred_at: '2026-03-06T07:00:00.000Z' }),
  exp('same-time', { amount_cents: 1, occurred_at: '2026-03-05T07:00:00.000Z' }),
];

test.each([
  ['active event, no search', { local_id: 'e1' }, '', ['taxi', 'same-time', 'stall', 'booth', 'broken']],
  ['no event lists all', null, '', ['other-event', 'taxi', 'same-time', 'stall', 'booth', 'broken']],
  ['search any case in name or category', null, 'FEE', ['stall', 'booth']],
  ['search with nothing matching', { local_id: 'e1' }, 'hotel', []],
] as const)('%s', (_name, active, search, ids) => {
  expect(listExpenses(expenses, active, search).map((entry) => entry.local_id)).toEqual(ids);
});

test('summary: total, count, and the first listed of the largest amount', () => {
  const listed = listExpenses(expenses, { local_id: 'e1' }, '');
  const summary = summariseExpenses(listed);
  expect(summary.total).toBe(5000 + 800 + 5000 + 100 + 1);
  expect(summary.count).toBe(5);
  expect(summary.largest?.category).toBe('Stall Fee');
  expect(summariseExpenses([])).toEqual({ total: 0, count: 0, largest: null });
});

test('select offers the eleven categories plus a foreign one', () => {
  expect(expenseCategories).toHaveLength(11);
  expect(categoryOptions('Travel')).toEqual([...expenseCategories]);
  expect(categoryOptions('Parking')).toEqual([...expenseCategories, 'Parking']);
});

test('a chosen date is stored at local noon and reads back as the same day', () => {
  const stored = noonOfLocalDate('2026-03-09');
  const back = new Date(stored);
  expect([back.getFullYear(), back.getMonth(), back.getDate(), back.getHours()]).toEqual([2026, 2, 9, 12]);
  expect(expenseDateText(stored, new Date(2000, 0, 1))).toBe('2026-03-09');
  expect(expenseDateText(null, new Date(2026, 6, 1, 0, 5))).toBe('2026-07-01');
  expect(expenseDateText('garbage', new Date(2026, 6, 1))).toBe('2026-07-01');
});
