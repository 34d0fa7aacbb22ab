import type { Event, EventExpense } from '../../domain/types';

export const expenseCategories = [
  'Booth Fee',
  'Stall Fee',
  'Travel',
  'Food',
  'Packaging',
  'Printing',
  'Decor',
  'Staff / Helper',
  'Hotel',
  'Fuel',
  'Miscellaneous',
] as const;

/**
 * Categories the dialog's select offers. An expense may carry a category from
 * another device that is not one of ours; it is offered too, so the select
 * shows what will be saved instead of silently pointing at the first entry.
 */
export function categoryOptions(current: string): string[] {
  const options: string[] = [...expenseCategories];
  if (current && !options.includes(current)) options.push(current);
  return options;
}

function occurredTime(expense: EventExpense): number {
  const time = expense.occurred_at ? new Date(expense.occurred_at).getTime() : Number.NaN;
  // An unreadable date sorts as the oldest rather than landing anywhere.
  return Number.isNaN(time) ? Number.NEGATIVE_INFINITY : time;
}

/**
 * The active event's expenses (every expense when none is active) whose name and
 * category match the search, newest first; equal times keep their stored order.
 */
export function listExpenses(
  expenses: readonly EventExpense[],
  activeEvent: Pick<Event, 'local_id'> | null,
  search: string,
): EventExpense[] {
  const needle = search.toLowerCase();
  return expenses
    .filter((expense) => !activeEvent || expense.event_local_id === activeEvent.local_id)
    .filter((expense) => `${expense.name ?? ''} ${expense.category ?? ''}`.toLowerCase().includes(needle))
    .map((expense, index) => ({ expense, index, time: occurredTime(expense) }))
    .sort((a, b) => {
      if (a.time === b.time) return a.index - b.index;
      return a.time > b.time ? -1 : 1;
    })
    .map((entry) => entry.expense);
}

export interface ExpenseSummary {
  total: number;
  count: number;
  largest: EventExpense | null;
}

/** Totals over the listed expenses; the largest is the first listed of the highest amount. */
export function summariseExpenses(listed: readonly EventExpense[]): ExpenseSummary {
  let total = 0;
  let largest: EventExpense | null = null;
  for (const expense of listed) {
    const amount = expense.amount_cents ?? 0;
    total += amount;
    if (largest === null || amount > (largest.amount_cents ?? 0)) largest = expense;
  }
  return { total, count: listed.length, largest };
}

const pad = (value: number) => String(value).padStart(2, '0');

/** The local calendar date as a date field holds it (YYYY-MM-DD). */
export function localDateText(moment: Date): string {
  return `${String(moment.getFullYear()).padStart(4, '0')}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}`;
}

/** The local date an expense was recorded for, or today's when it has none that reads. */
export function expenseDateText(occurredAt: string | null | undefined, today: Date): string {
  const when = occurredAt ? new Date(occurredAt) : null;
  return localDateText(when && !Number.isNaN(when.getTime()) ? when : today);
}

/**
 * An expense's date is a calendar day; it is stored at local noon so that reading
 * it back in local time gives the same day, whatever the offset.
 */
export function noonOfLocalDate(dateText: string): string {
  const [year, month, day] = dateText.split('-').map(Number);
  const noon = new Date(2000, 0, 1, 12, 0, 0, 0);
  // setFullYear keeps years below 100 as typed instead of mapping them to 19xx.
  noon.setFullYear(year, month - 1, day);
  return noon.toISOString();
}
