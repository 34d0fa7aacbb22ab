import type { BusinessData } from './types';
import { scopeTitle, type ReportFilter, type ReportSummary } from './reportSummary';
import { money, renderCsv, type CsvRow } from './csvRows';
import { enPkDateTime } from './exportDates';

/** The sectioned detailed report of one filter and its summary. */
export function buildDetailedReportCsv(
  data: BusinessData,
  filter: ReportFilter,
  summary: ReportSummary,
  now: Date,
): string {
  const eventNames = new Map(data.events.map((event) => [event.local_id, event.event_name]));
  const eventName = (eventId: string | null | undefined): string => {
    const name = eventId ? eventNames.get(eventId) : undefined;
    return name || 'Business';
  };
  const saleTimes = new Map(summary.sales.map((sale) => [sale.local_id, sale.sale_time]));
  const quantities = new Map<string, number>();
  for (const item of summary.items) {
    quantities.set(item.sale_local_id, (quantities.get(item.sale_local_id) ?? 0) + (item.quantity || 0));
  }
  const rows: CsvRow[] = [
    ['STALLWISE DETAILED REPORT'],
    ['Generated', enPkDateTime(now.toISOString())],
    ['Period', filter.startDate, 'to', filter.endDate],
    ['Scope', scopeTitle(data, filter.scope)],
    ['Payment filter', filter.payment === 'all' ? 'All payment methods' : filter.payment],
    [],
    ['SUMMARY'],
    ['Metric', 'Value (PKR / count)'],
    ['Revenue', money(summary.revenue)],
    ['Making cost', money(summary.cost)],
    ['Expenses', money(summary.expenses)],
    ['Net profit', money(summary.profit)],
    ['Cash', money(summary.cash)],
    ['Bank', money(summary.bank)],
    ['Transactions', summary.sales.length],
    ['Items sold', summary.itemsSold],
    ['Margin (%)', summary.margin],
    [],
    ['DAILY BREAKDOWN'],
    ['Date', 'Transactions', 'Revenue (PKR)'],
    ...summary.chart.map((day): CsvRow => [day.date, day.transactions, money(day.revenue)]),
    [],
    ['TRANSACTION RECORDS'],
    [
      'Sale ID',
      'Date & time',
      'Context',
      'Customer',
      'Instagram',
      'Phone',
      'Payment',
      'Items',
      'Subtotal (PKR)',
      'Discount (PKR)',
      'Revenue (PKR)',
      'Making cost (PKR)',
      'Profit (PKR)',
    ],
    ...summary.sales.map((sale): CsvRow => [
      sale.local_id,
      enPkDateTime(sale.sale_time),
      eventName(sale.event_local_id),
      sale.customer_name || 'Walk-in',
      sale.customer_instagram ?? '',
      sale.customer_phone ?? '',
      sale.payment_method,
      quantities.get(sale.local_id) ?? 0,
      money(sale.subtotal_cents),
      money(sale.discount_cents),
      money(sale.total_cents),
      money(sale.total_cost_cents),
      money(sale.profit_cents),
    ]),
    [],
    ['SALE ITEM RECORDS'],
    [
      'Sale ID',
      'Sale date',
      'Item',
      'Category',
      'Quantity',
      'Unit price (PKR)',
      'Line revenue (PKR)',
      'Unit cost (PKR)',
      'Line cost (PKR)',
      'Line profit (PKR)',
    ],
    ...summary.items.map((item): CsvRow => [
      item.sale_local_id,
      enPkDateTime(saleTimes.get(item.sale_local_id)),
      item.item_name,
      item.category ?? '',
      item.quantity,
      money(item.price_cents),
      money(item.total_cents),
      money(item.cost_cents),
      money(item.cost_total_cents),
      money(item.profit_cents),
    ]),
    [],
    ['PRODUCT PERFORMANCE'],
    ['Product', 'Category', 'Units sold', 'Revenue (PKR)', 'Making cost (PKR)', 'Profit (PKR)'],
    ...summary.products.map((product): CsvRow => [
      product.name,
      product.category,
      product.quantity,
      money(product.revenue),
      money(product.cost),
      money(product.profit),
    ]),
    [],
    ['EXPENSE RECORDS'],
    ['Expense ID', 'Date', 'Event', 'Category', 'Expense', 'Notes', 'Amount (PKR)'],
    ...summary.expenseRecords.map((expense): CsvRow => [
      expense.local_id,
      enPkDateTime(expense.occurred_at),
      eventName(expense.event_local_id),
      expense.category,
      expense.name,
      expense.note ?? '',
      money(expense.amount_cents),
    ]),
  ];
  return renderCsv(rows);
}

export function detailedReportCsvName(filter: ReportFilter): string {
  return `Stallwise-detailed-report-${filter.startDate}-to-${filter.endDate}.csv`;
}
