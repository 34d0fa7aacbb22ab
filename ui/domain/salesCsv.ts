import type { Event, Sale } from './types';
import { money, renderCsv, type CsvRow } from './csvRows';
import { utcDateKey } from './exportDates';

const HEADER: CsvRow = [
  'Date',
  'Context',
  'Payment',
  'Customer',
  'Subtotal (PKR)',
  'Discount (PKR)',
  'Total (PKR)',
  'Profit (PKR)',
];

/** The sales file: every sale of the workspace in stored order. */
export function buildSalesCsv(sales: Sale[], events: Event[]): string {
  const names = new Map(events.map((event) => [event.local_id, event.event_name]));
  const rows: CsvRow[] = [HEADER];
  for (const sale of sales) {
    const context = sale.event_local_id
      ? names.has(sale.event_local_id)
        ? names.get(sale.event_local_id)
        : 'Event'
      : 'Business';
    rows.push([
      sale.sale_time,
      context,
      sale.payment_method,
      sale.customer_name ?? '',
      money(sale.subtotal_cents),
      money(sale.discount_cents),
      money(sale.total_cents),
      money(sale.profit_cents),
    ]);
  }
  return renderCsv(rows);
}

export function salesCsvName(now: Date): string {
  return `Stallwise-sales-${utcDateKey(now)}.csv`;
}
