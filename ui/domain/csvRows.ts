import { csvField, csvTextField } from '../lib/format';
import { centsToFixed } from './reportSummary';

/**
 * One cell of an export. Any text may have come from a record, and a pull
 * accepts any string in any field, so every text cell gets the spreadsheet
 * formula guard. Only what the program formats itself is written as it is:
 * numbers, and money wrapped with `money` (its "-150.00" must stay a number).
 */
export type CsvCell = string | number | null | undefined | MoneyCell;

export interface MoneyCell {
  readonly cents: number;
}

export type CsvRow = CsvCell[];

/** A money cell: cents written with two decimals, never guarded. */
export const money = (cents: number): MoneyCell => ({ cents });

function cellText(cell: CsvCell): string {
  if (typeof cell === 'object' && cell !== null) return csvField(centsToFixed(cell.cents));
  if (typeof cell === 'number') return csvField(cell);
  return csvTextField(cell);
}

/** Cells joined by ",", rows by one line feed, no line end after the last row, no byte-order mark. */
export function renderCsv(rows: CsvRow[]): string {
  return rows.map((row) => row.map(cellText).join(',')).join('\n');
}
