import type { BusinessData, Event, Sale, SaleItem } from '../../domain/types';

export type SaleFilter = 'all' | 'business' | 'event';

/** "#" and the first eight characters of the id, upper-cased: the name a sale
 *  goes by in the table, its view, its receipt and the receipt's file name. */
export function shortSaleNumber(localId: string): string {
  return `#${localId.slice(0, 8).toUpperCase()}`;
}

export function eventOf(events: readonly Event[], sale: Sale): Event | undefined {
  return sale.event_local_id ? events.find((event) => event.local_id === sale.event_local_id) : undefined;
}

export function itemsOf(items: readonly SaleItem[], saleLocalId: string): SaleItem[] {
  return items.filter((item) => item.sale_local_id === saleLocalId);
}

function instantOf(sale: Sale): number {
  return new Date(sale.sale_time).getTime();
}

/**
 * The sales the history shows: newest first (equal instants keep their stored
 * order, and a sale whose time cannot be read goes last rather than landing
 * at a random place), kept when the customer name, the Instagram handle or
 * the event's name ("business" when no event is found) contains the search
 * text, case-insensitively, then narrowed by the filter.
 */
export function listSales(data: Pick<BusinessData, 'sales' | 'events'>, search: string, filter: SaleFilter): Sale[] {
  const needle = search.toLowerCase();
  const ordered = data.sales
    .map((sale, index) => ({ sale, index, instant: instantOf(sale) }))
    .sort((a, b) => {
      const aBad = Number.isNaN(a.instant);
      const bBad = Number.isNaN(b.instant);
      if (aBad || bBad) return aBad === bBad ? a.index - b.index : aBad ? 1 : -1;
      return b.instant - a.instant || a.index - b.index;
    })
    .map(({ sale }) => sale);

  return ordered.filter((sale) => {
    const eventName = eventOf(data.events, sale)?.event_name ?? 'business';
    const text = [sale.customer_name ?? '', sale.customer_instagram ?? '', eventName].join(' ').toLowerCase();
    if (!text.includes(needle)) return false;
    if (filter === 'event') return Boolean(sale.event_local_id);
    if (filter === 'business') return !sale.event_local_id;
    return true;
  });
}

export interface SalesSummary {
  revenue: number;
  profit: number;
  count: number;
  itemsSold: number;
}

export function summariseSales(listed: readonly Sale[], items: readonly SaleItem[]): SalesSummary {
  const ids = new Set(listed.map((sale) => sale.local_id));
  return {
    revenue: listed.reduce((sum, sale) => sum + sale.total_cents, 0),
    profit: listed.reduce((sum, sale) => sum + sale.profit_cents, 0),
    count: listed.length,
    itemsSold: items.reduce((sum, item) => (ids.has(item.sale_local_id) ? sum + item.quantity : sum), 0),
  };
}
