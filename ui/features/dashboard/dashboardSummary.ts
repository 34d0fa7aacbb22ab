import type { BusinessData, Event } from '../../domain/types';
import { percentOf } from '../../lib/format';
import { isLowStock, isOutOfStock, stockOf } from '../../domain/stock';

export interface DashboardSummary {
  inventoryValue: number;
  potentialRevenue: number;
  potentialProfit: number;
  totalUnits: number;
  low: number;
  out: number;
  revenue: number;
  profit: number;
  transactions: number;
  cash: number;
  bank: number;
  items: number;
  margin: number;
}

type SummaryData = Pick<BusinessData, 'products' | 'sales' | 'sale_items' | 'event_expenses'>;

function sameLocalMonth(iso: string | null | undefined, now: Date): boolean {
  if (!iso) return false;
  const when = new Date(iso);
  if (Number.isNaN(when.getTime())) return false;
  return when.getFullYear() === now.getFullYear() && when.getMonth() === now.getMonth();
}

/**
 * Stock figures cover active tracked products. Sales figures cover the active
 * event's sales, less its expenses; without an event, this local month's
 * business sales (event sales never count there).
 */
export function dashboardSummary(
  data: SummaryData,
  activeEvent: Pick<Event, 'local_id'> | null,
  now: Date,
): DashboardSummary {
  let inventoryValue = 0;
  let potentialRevenue = 0;
  let totalUnits = 0;
  let low = 0;
  let out = 0;
  for (const product of data.products) {
    if (!product.active || !product.track_stock) continue;
    const stock = stockOf(product);
    inventoryValue += (product.cost_cents ?? 0) * stock;
    potentialRevenue += (product.price_cents ?? 0) * stock;
    totalUnits += stock;
    if (isLowStock(product)) low += 1;
    if (isOutOfStock(product)) out += 1;
  }

  const scope = activeEvent
    ? data.sales.filter((sale) => sale.event_local_id === activeEvent.local_id)
    : data.sales.filter((sale) => !sale.event_local_id && sameLocalMonth(sale.sale_time, now));
  const expenses = activeEvent
    ? data.event_expenses
        .filter((expense) => expense.event_local_id === activeEvent.local_id)
        .reduce((sum, expense) => sum + (expense.amount_cents ?? 0), 0)
    : 0;

  let revenue = 0;
  let grossProfit = 0;
  let cash = 0;
  let bank = 0;
  const saleIds = new Set<string>();
  for (const sale of scope) {
    const total = sale.total_cents ?? 0;
    revenue += total;
    grossProfit += sale.profit_cents ?? 0;
    if (sale.payment_method === 'cash') cash += total;
    if (sale.payment_method === 'bank') bank += total;
    saleIds.add(sale.local_id);
  }
  const items = data.sale_items
    .filter((item) => saleIds.has(item.sale_local_id))
    .reduce((sum, item) => sum + (item.quantity ?? 0), 0);
  const profit = grossProfit - expenses;

  return {
    inventoryValue,
    potentialRevenue,
    potentialProfit: potentialRevenue - inventoryValue,
    totalUnits,
    low,
    out,
    revenue,
    profit,
    transactions: scope.length,
    cash,
    bank,
    items,
    margin: percentOf(profit, revenue),
  };
}

function eventTime(event: Event): number {
  const stamp = event.completed_at || event.starts_at;
  const time = stamp ? new Date(stamp).getTime() : 0;
  return Number.isNaN(time) ? 0 : time;
}

/** The completed event finished last; ties go to the one stored first. */
export function latestCompletedEvent(events: readonly Event[]): Event | null {
  let latest: Event | null = null;
  let latestTime = 0;
  for (const event of events) {
    if (event.status !== 'completed') continue;
    const time = eventTime(event);
    if (latest === null || time > latestTime) {
      latest = event;
      latestTime = time;
    }
  }
  return latest;
}

const pad = (value: number) => String(value).padStart(2, '0');

/** The local moment to the minute, as a datetime-local field holds it. */
export function localDateTimeText(moment: Date): string {
  return (
    `${String(moment.getFullYear()).padStart(4, '0')}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}` +
    `T${pad(moment.getHours())}:${pad(moment.getMinutes())}`
  );
}
