import type { Product } from '../../core/types';
import { centsToFixed } from './reportSummary';
import { fromPeople, renderCsv, type CsvRow } from './csvRows';
import { utcDateKey } from './exportDates';

const HEADER: CsvRow = [
  'Product',
  'Category',
  'Current Stock',
  'Selling Price (PKR)',
  'Making Cost (PKR)',
  'Potential Profit (PKR)',
  'Status',
];

/** The inventory file: every product in stored order, archived ones included. */
export function buildInventoryCsv(products: Product[]): string {
  const rows: CsvRow[] = [HEADER];
  for (const product of products) {
    const stock = product.current_stock;
    const hasStock = stock !== null && stock !== undefined;
    rows.push([
      fromPeople(product.name),
      product.category === null || product.category === undefined ? 'Uncategorized' : fromPeople(product.category),
      hasStock ? stock : 'Not tracked',
      centsToFixed(product.price_cents),
      centsToFixed(product.cost_cents),
      centsToFixed((product.price_cents - product.cost_cents) * (hasStock ? stock : 0)),
      product.active === true ? 'Active' : 'Archived',
    ]);
  }
  return renderCsv(rows);
}

export function inventoryCsvName(now: Date): string {
  return `Stallwise-inventory-${utcDateKey(now)}.csv`;
}
