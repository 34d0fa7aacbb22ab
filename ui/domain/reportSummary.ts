import type { BusinessData, EventExpense, Sale, SaleItem } from './types';
import { percentOf } from '../lib/format';

export type ReportScope = 'all' | 'business' | `event:${string}`;
export type PaymentFilter = 'all' | 'cash' | 'bank';

export interface ReportFilter {
  scope: ReportScope;
  startDate: string;
  endDate: string;
  payment: PaymentFilter;
}

export interface ChartDay {
  date: string;
  revenue: number;
  transactions: number;
}

export interface ProductPerformance {
  name: string;
  category: string;
  quantity: number;
  revenue: number;
  cost: number;
  profit: number;
}

export interface ReportSummary {
  sales: Sale[];
  items: SaleItem[];
  expenseRecords: EventExpense[];
  expenses: number;
  revenue: number;
  cost: number;
  profit: number;
  margin: number;
  cash: number;
  bank: number;
  itemsSold: number;
  chart: ChartDay[];
  products: ProductPerformance[];
}

const pad2 = (value: number) => String(value).padStart(2, '0');

/** The local calendar day of a moment, as YYYY-MM-DD. */
export function localDateKey(date: Date): string {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** Cents as rupees with exactly two decimals, no grouping: -15000 → "-150.00". */
export function centsToFixed(cents: number): string {
  return (cents / 100).toFixed(2);
}

const DAY_TEXT = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * A local calendar day's bound in epoch milliseconds, or NaN when the text is
 * empty or not a real day. The end bound is the day's last millisecond.
 */
export function dayBound(text: string, edge: 'start' | 'end'): number {
  const match = DAY_TEXT.exec(text);
  if (!match) return Number.NaN;
  const [year, month, day] = [Number(match[1]), Number(match[2]) - 1, Number(match[3])];
  const date =
    edge === 'start' ? new Date(year, month, day, 0, 0, 0, 0) : new Date(year, month, day, 23, 59, 59, 999);
  if (date.getFullYear() !== year || date.getMonth() !== month || date.getDate() !== day) return Number.NaN;
  return date.getTime();
}

function timeOf(text: string | null | undefined): number {
  if (!text) return Number.NaN;
  return new Date(text).getTime();
}

function inside(text: string | null | undefined, lower: number, upper: number): boolean {
  const time = timeOf(text);
  return !Number.isNaN(time) && !Number.isNaN(lower) && !Number.isNaN(upper) && time >= lower && time <= upper;
}

function scopedEventId(scope: ReportScope): string | null {
  return scope.startsWith('event:') ? scope.slice('event:'.length) : null;
}

/** The figures of the reports screen and the detailed report for one filter. */
export function buildReportSummary(data: BusinessData, filter: ReportFilter): ReportSummary {
  const lower = dayBound(filter.startDate, 'start');
  const upper = dayBound(filter.endDate, 'end');
  const eventId = scopedEventId(filter.scope);

  const sales = data.sales
    .map((sale, index) => ({ sale, index }))
    .filter(({ sale }) => {
      if (eventId !== null && sale.event_local_id !== eventId) return false;
      if (filter.scope === 'business' && sale.event_local_id) return false;
      if (filter.payment !== 'all' && sale.payment_method !== filter.payment) return false;
      return inside(sale.sale_time, lower, upper);
    })
    .sort((a, b) => timeOf(a.sale.sale_time) - timeOf(b.sale.sale_time) || a.index - b.index)
    .map(({ sale }) => sale);

  const saleIds = new Set(sales.map((sale) => sale.local_id));
  const items = data.sale_items.filter((item) => saleIds.has(item.sale_local_id));

  const expenseRecords =
    filter.scope === 'business'
      ? []
      : data.event_expenses.filter(
          (expense) =>
            inside(expense.occurred_at, lower, upper) && (eventId === null || expense.event_local_id === eventId),
        );

  const sum = <T>(records: T[], pick: (record: T) => number) =>
    records.reduce((total, record) => total + (pick(record) || 0), 0);

  const expenses = sum(expenseRecords, (expense) => expense.amount_cents);
  const revenue = sum(sales, (sale) => sale.total_cents);
  const cost = sum(sales, (sale) => sale.total_cost_cents);
  const profit = revenue - cost - expenses;

  const chart = new Map<string, ChartDay>();
  for (const sale of sales) {
    const date = localDateKey(new Date(sale.sale_time));
    const day = chart.get(date) ?? { date, revenue: 0, transactions: 0 };
    day.revenue += sale.total_cents || 0;
    day.transactions += 1;
    chart.set(date, day);
  }

  const products = new Map<string, ProductPerformance & { order: number }>();
  for (const item of items) {
    let entry = products.get(item.item_name);
    if (!entry) {
      entry = {
        name: item.item_name,
        category: item.category ? item.category : 'Uncategorized',
        quantity: 0,
        revenue: 0,
        cost: 0,
        profit: 0,
        order: products.size,
      };
      products.set(item.item_name, entry);
    }
    entry.quantity += item.quantity || 0;
    entry.revenue += item.total_cents || 0;
    entry.cost += item.cost_total_cents || 0;
    entry.profit += item.profit_cents || 0;
  }

  return {
    sales,
    items,
    expenseRecords,
    expenses,
    revenue,
    cost,
    profit,
    margin: percentOf(profit, revenue),
    cash: sum(
      sales.filter((sale) => sale.payment_method === 'cash'),
      (sale) => sale.total_cents,
    ),
    bank: sum(
      sales.filter((sale) => sale.payment_method === 'bank'),
      (sale) => sale.total_cents,
    ),
    itemsSold: sum(items, (item) => item.quantity),
    chart: [...chart.values()],
    products: [...products.values()]
      .sort((a, b) => b.revenue - a.revenue || a.order - b.order)
      .map(({ order: _order, ...entry }) => entry),
  };
}

/** The heading that names what a report covers. */
export function scopeTitle(data: BusinessData, scope: ReportScope): string {
  const eventId = scopedEventId(scope);
  if (eventId !== null) {
    const event = data.events.find((candidate) => candidate.local_id === eventId);
    if (event && event.event_name) return event.event_name;
  }
  return scope === 'business' ? 'Business sales' : 'All sales and events';
}
