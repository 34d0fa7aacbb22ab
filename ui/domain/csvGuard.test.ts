// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { renderCsv, money, type CsvRow } from './csvRows';
import { buildInventoryCsv } from './inventoryCsv';
import { buildSalesCsv } from './salesCsv';
import { buildDetailedReportCsv } from './detailedReportCsv';
import { buildReportSummary, type ReportFilter } from './reportSummary';
import { businessData, event, expense, item, localIso, product, sale } from '../test/records';

// The files are read back with Python's csv module in strict mode, the way a
// careful reader outside this program sees them; all files in one run
// (Debian's interpreter directly: a version manager's shim costs seconds).
function readWithPython(texts: string[]): string[][][] {
  const script = [
    'import csv, io, json, sys',
    'texts = json.load(sys.stdin)',
    'json.dump([list(csv.reader(io.StringIO(text, newline=""), strict=True)) for text in texts], sys.stdout)',
  ].join('\n');
  return JSON.parse(execFileSync(existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3', ['-I', '-c', script], { input: JSON.stringify(texts), encoding: 'utf8' })) as string[][][];
}

const FORMULA = /^[=+\-@\t\r]/;
const NUMBER = /^-?\d+(\.\d+)?$/;

const attacks = ['=HYPERLINK("http://evil.example")', '+1+cmd', '-2+3', '@SUM(A1)', '\t=1', '\r=1'];

function filesHolding(attack: string): Array<[string, string]> {
  const time = localIso(2026, 3, 2);
  // Every field a record holds as text carries the attack, also the ones
  // the program normally fills itself (ids, times, payment method). The
  // report covers the attack's event, so its title, the sale with its item
  // (both Sale ID columns) and the expense all lie inside it; the second
  // sale keeps the attack in its stored time, which only the sales file
  // writes (the report leaves that sale out of its period).
  const data = businessData({
    events: [event({ local_id: attack, event_name: attack })],
    sales: [
      sale({
        local_id: attack,
        sale_time: time,
        event_local_id: attack,
        payment_method: attack,
        customer_name: attack,
        customer_instagram: attack,
        customer_phone: attack,
        subtotal_cents: -15000,
        total_cents: -15000,
      }),
      sale({ local_id: 's2', sale_time: attack }),
    ],
    sale_items: [item({ local_id: 'i1', sale_local_id: attack, item_name: attack, category: attack, quantity: -1 })],
    event_expenses: [expense({ local_id: attack, event_local_id: attack, occurred_at: time, name: attack, category: attack, note: attack })],
    products: [product({ local_id: attack, name: attack, category: attack, current_stock: -2, price_cents: -100 })],
  });
  const report: ReportFilter = { scope: `event:${attack}`, startDate: '2026-03-01', endDate: '2026-03-31', payment: 'all' };
  return [
    [`inventory file with ${JSON.stringify(attack)}`, buildInventoryCsv(data.products)],
    [`sales file with ${JSON.stringify(attack)}`, buildSalesCsv(data.sales, data.events)],
    [`detailed report with ${JSON.stringify(attack)}`, buildDetailedReportCsv(data, report, buildReportSummary(data, report), new Date())],
  ];
}

test('no exported file holds a live formula from stored text, and negative numbers stay numbers', () => {
  const files = attacks.flatMap(filesHolding);
  const read = readWithPython(files.map(([, text]) => text));
  files.forEach(([name, text], index) => {
    const cells = read[index].flat();
    // A trigger that is not a number the program wrote would run as a formula.
    expect({ name, live: cells.filter((cell) => FORMULA.test(cell) && !NUMBER.test(cell)) }).toEqual({ name, live: [] });
    expect(text, name).toMatch(/'[=+\-@\t\r]/);
    expect(cells.some((cell) => NUMBER.test(cell) && cell.startsWith('-')), name).toBe(true);
  });
}, 30_000);

test('the sales file guards a stored sale time', () => {
  const text = buildSalesCsv([sale({ local_id: 's1', sale_time: '=HYPERLINK("http://evil.example")' })], []);
  expect(text.split('\n')[1]).toBe(`"'=HYPERLINK(""http://evil.example"")",Business,cash,,0.00,0.00,0.00,0.00`);
});

test('money and numbers stay as written; texts read back as the guarded text', () => {
  // A small generated set of awkward texts: each trigger, quote, comma, CR,
  // LF and tab alone and in pairs, at the start, inside and at the end.
  const pieces = ['=', '+', '-', '@', '\t', '\r', '\n', '\r\n', '"', ',', "'", ' ', 'a', '1', 'é'];
  const texts: string[] = [];
  for (const first of pieces) for (const second of pieces) texts.push(first + second, `x${first}y${second}`, `${first}1`);
  const rows: CsvRow[] = texts.map((text, index) => [text, money(-index), index === 0 ? -1 : index, null, '']);
  const [read] = readWithPython([renderCsv(rows)]);
  expect(read).toHaveLength(rows.length);
  read.forEach((cells, index) => {
    const text = texts[index];
    expect(cells).toEqual([
      FORMULA.test(text) ? `'${text}` : text,
      (-index / 100).toFixed(2),
      String(index === 0 ? -1 : index),
      '',
      '',
    ]);
  });
}, 30_000);
