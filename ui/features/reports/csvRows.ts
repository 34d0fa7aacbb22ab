import { csvField, csvTextField } from '../../lib/format';

/**
 * One cell of an export. Text typed by people or received from the cloud is
 * wrapped with `fromPeople` so that it gets the spreadsheet formula guard;
 * the program's own numbers, money and dates are written as they are.
 */
export type CsvCell = string | number | null | undefined | PeopleText;

export interface PeopleText {
  readonly people: string | null | undefined;
}

export type CsvRow = CsvCell[];

export const fromPeople = (text: string | null | undefined): PeopleText => ({ people: text });

function isPeopleText(cell: CsvCell): cell is PeopleText {
  return typeof cell === 'object' && cell !== null;
}

/** Cells joined by ",", rows by one line feed, no line end after the last row, no byte-order mark. */
export function renderCsv(rows: CsvRow[]): string {
  return rows
    .map((row) => row.map((cell) => (isPeopleText(cell) ? csvTextField(cell.people) : csvField(cell))).join(','))
    .join('\n');
}
