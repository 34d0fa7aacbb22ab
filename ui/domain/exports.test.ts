import { buildInventoryCsv, inventoryCsvName } from './inventoryCsv';
import { buildSalesCsv, salesCsvName } from './salesCsv';
import { buildDetailedReportCsv, detailedReportCsvName } from './detailedReportCsv';
import { buildReportSummary, type ReportFilter } from './reportSummary';
import { businessData, event, expense, item, localIso, product, sale } from '../test/records';

test('inventory file: quoting, tracking, archived products, formula guard', () => {
  const text = buildInventoryCsv([
    product({ local_id: 'p1', name: 'Mug, "large"', category: 'Ceramics', price_cents: 150000, cost_cents: 50000, current_stock: 3 }),
    product({ local_id: 'p2', name: '=SUM(A1)', category: null, current_stock: null, active: false }),
    product({ local_id: 'p3', name: 'Card', category: '', price_cents: 100, cost_cents: 300, current_stock: 2, track_stock: false }),
  ]);
  expect(text).toBe(
    [
      'Product,Category,Current Stock,Selling Price (PKR),Making Cost (PKR),Potential Profit (PKR),Status',
      '"Mug, ""large""",Ceramics,3,1500.00,500.00,3000.00,Active',
      "'=SUM(A1),Uncategorized,Not tracked,0.00,0.00,0.00,Archived",
      'Card,,2,1.00,3.00,-4.00,Active',
    ].join('\n'),
  );
  expect(text.endsWith('\n')).toBe(false);
  expect(buildInventoryCsv([])).toBe(
    'Product,Category,Current Stock,Selling Price (PKR),Making Cost (PKR),Potential Profit (PKR),Status',
  );
});

test('sales file: every sale in stored order with its context', () => {
  const text = buildSalesCsv(
    [
      sale({ local_id: 's1', sale_time: '2026-03-01T10:00:00.000Z', event_local_id: 'e1', customer_name: 'Ayesha', subtotal_cents: 1000, discount_cents: 100, total_cents: 900, profit_cents: 400 }),
      sale({ local_id: 's2', sale_time: '2026-03-02T10:00:00.000Z', event_local_id: 'gone', payment_method: 'bank' }),
      sale({ local_id: 's3', sale_time: '2026-03-03T10:00:00.000Z' }),
    ],
    [event({ local_id: 'e1', event_name: 'Spring Fair' })],
  );
  expect(text).toBe(
    [
      'Date,Context,Payment,Customer,Subtotal (PKR),Discount (PKR),Total (PKR),Profit (PKR)',
      '2026-03-01T10:00:00.000Z,Spring Fair,cash,Ayesha,10.00,1.00,9.00,4.00',
      '2026-03-02T10:00:00.000Z,Event,bank,,0.00,0.00,0.00,0.00',
      '2026-03-03T10:00:00.000Z,Business,cash,,0.00,0.00,0.00,0.00',
    ].join('\n'),
  );
});

test('file names carry the UTC day of the export', () => {
  const now = new Date('2026-03-01T20:30:00.000Z');
  expect(inventoryCsvName(now)).toBe('Stallwise-inventory-2026-03-01.csv');
  expect(salesCsvName(now)).toBe('Stallwise-sales-2026-03-01.csv');
  expect(detailedReportCsvName({ scope: 'all', startDate: '', endDate: '2026-03-31', payment: 'all' })).toBe(
    'Stallwise-detailed-report--to-2026-03-31.csv',
  );
});

describe('detailed report', () => {
  const filter: ReportFilter = { scope: 'business', startDate: '2026-03-01', endDate: '2026-03-31', payment: 'all' };

  test('empty selection keeps every section head and ends on the expense header', () => {
    const data = businessData();
    const text = buildDetailedReportCsv(data, filter, buildReportSummary(data, filter), new Date());
    const lines = text.split('\n');
    expect(lines[0]).toBe('STALLWISE DETAILED REPORT');
    expect(lines.slice(2, 6)).toEqual([
      'Period,2026-03-01,to,2026-03-31',
      'Scope,Business sales',
      'Payment filter,All payment methods',
      '',
    ]);
    expect(lines.slice(6, 17)).toEqual([
      'SUMMARY',
      'Metric,Value (PKR / count)',
      'Revenue,0.00',
      'Making cost,0.00',
      'Expenses,0.00',
      'Net profit,0.00',
      'Cash,0.00',
      'Bank,0.00',
      'Transactions,0',
      'Items sold,0',
      'Margin (%),0',
    ]);
    expect(lines.filter((line) => /^[A-Z ]+$/.test(line))).toEqual([
      'STALLWISE DETAILED REPORT',
      'SUMMARY',
      'DAILY BREAKDOWN',
      'TRANSACTION RECORDS',
      'SALE ITEM RECORDS',
      'PRODUCT PERFORMANCE',
      'EXPENSE RECORDS',
    ]);
    expect(lines.at(-1)).toBe('Expense ID,Date,Event,Category,Expense,Notes,Amount (PKR)');
  });

  test('record rows', () => {
    const data = businessData({
      events: [event({ local_id: 'e1', event_name: 'Fair' })],
      sales: [
        sale({ local_id: 's1', event_local_id: 'e1', sale_time: localIso(2026, 3, 2), customer_instagram: '@ayesha', subtotal_cents: 2000, total_cents: 2000, total_cost_cents: 500, profit_cents: 1500 }),
      ],
      sale_items: [item({ local_id: 'i1', sale_local_id: 's1', item_name: 'Mug', quantity: 2, price_cents: 1000, total_cents: 2000 })],
      event_expenses: [expense({ local_id: 'x1', event_local_id: 'e1', occurred_at: localIso(2026, 3, 2), name: '-discount', amount_cents: 250 })],
    });
    const all: ReportFilter = { ...filter, scope: 'all', payment: 'cash' };
    const lines = buildDetailedReportCsv(data, all, buildReportSummary(data, all), new Date()).split('\n');
    const after = (head: string, offset = 2) => lines[lines.indexOf(head) + offset];
    expect(lines[4]).toBe('Payment filter,cash');
    expect(after('DAILY BREAKDOWN')).toBe('2026-03-02,1,20.00');
    expect(after('TRANSACTION RECORDS')).toMatch(/^s1,.+,Fair,Walk-in,'@ayesha,,cash,2,20.00,0.00,20.00,5.00,15.00$/);
    expect(after('SALE ITEM RECORDS')).toMatch(/^s1,.+,Mug,,2,10.00,20.00,0.00,0.00,0.00$/);
    expect(after('PRODUCT PERFORMANCE')).toBe('Mug,Uncategorized,2,20.00,0.00,0.00');
    expect(lines.at(-1)).toMatch(/^x1,.+,Fair,Stall fee,'-discount,,2.50$/);
  });
});
