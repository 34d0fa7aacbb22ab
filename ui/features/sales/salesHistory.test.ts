import { event, item, sale } from '../../test/records';
import { listSales, shortSaleNumber, summariseSales, type SaleFilter } from './salesHistory';

const events = [event({ local_id: 'e1', event_name: 'Spring Bazaar' })];
const sales = [
  sale({ local_id: 'old', sale_time: '2026-06-01T10:00:00.000Z', customer_name: 'Ayesha', customer_phone: '0300 555', total_cents: 100, profit_cents: 40 }),
  sale({ local_id: 'twinA', sale_time: '2026-06-10T10:00:00.000Z', event_local_id: 'e1', customer_instagram: '@zara', total_cents: 200, profit_cents: -10 }),
  sale({ local_id: 'bad', sale_time: 'not a time', customer_name: 'Bilal' }),
  sale({ local_id: 'twinB', sale_time: '2026-06-10T10:00:00.000Z', customer_name: 'Sana' }),
  sale({ local_id: 'gone', sale_time: '2026-06-12T10:00:00.000Z', event_local_id: 'e-removed' }),
];
const data = { sales, events };

test.each<[string, SaleFilter, string[]]>([
  ['', 'all', ['gone', 'twinA', 'twinB', 'old', 'bad']],
  ['', 'event', ['gone', 'twinA']],
  ['', 'business', ['twinB', 'old', 'bad']],
  // An event no longer in the workspace reads as "business".
  ['BUSINESS', 'all', ['gone', 'twinB', 'old', 'bad']],
  ['business', 'event', ['gone']],
  ['spring', 'all', ['twinA']],
  ['@ZA', 'all', ['twinA']],
  ['ayesha', 'all', ['old']],
  // Phone numbers are not searched; the search text is not trimmed.
  ['0300', 'all', []],
  [' ayesha', 'all', []],
])('search %j with filter %s', (search, filter, ids) => {
  expect(listSales(data, search, filter).map((listed) => listed.local_id)).toEqual(ids);
});

test('the summary counts items of listed sales only', () => {
  const items = [
    item({ local_id: 'i1', sale_local_id: 'old', quantity: 2 }),
    item({ local_id: 'i2', sale_local_id: 'twinA', quantity: 3 }),
    item({ local_id: 'i3', sale_local_id: 'twinB', quantity: 5 }),
  ];
  expect(summariseSales(listSales(data, '', 'event'), items)).toEqual({ revenue: 200, profit: -10, count: 2, itemsSold: 3 });
  expect(summariseSales([], items)).toEqual({ revenue: 0, profit: 0, count: 0, itemsSold: 0 });
});

test('the short sale number is the first eight characters upper-cased', () => {
  expect(shortSaleNumber('3f2a9c1e-77aa-4bbb-8ccc-0123456789ab')).toBe('#3F2A9C1E');
  expect(shortSaleNumber('ab')).toBe('#AB');
});
