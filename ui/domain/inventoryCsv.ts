import type { Product } from './types';
import { money, renderCsv, type CsvRow } from './csvRows';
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
      product.name,
      product.category === null || product.category === undefined ? 'Uncategorized' : product.category,
      hasStock ? stock : 'Not tracked',
      money(product.price_cents),
      money(product.cost_cents),
      money((product.price_cents - product.cost_cents) * (hasStock ? stock : 0)),
      product.active === true ? 'Active' : 'Archived',
    ]);
  }
  return renderCsv(rows);
}

export function inventoryCsvName(now: Date): string {
  return `Stallwise-inventory-${utcDateKey(now)}.csv`;
}
