// Formatting shared by every screen and export. Money is held as integer
// cents of PKR everywhere; these functions are the only place where it is
// turned into text for people or read back from what they typed.

const moneyFormat = new Intl.NumberFormat('en-PK', { maximumFractionDigits: 0 });

/** "PKR " and whole rupees with en-PK grouping; a missing amount counts as 0.
 *  A non-finite amount also shows as 0 so a bad figure never reads "PKR NaN". */
export function formatMoney(cents: number | null | undefined): string {
  const amount = typeof cents === 'number' && Number.isFinite(cents) ? cents : 0;
  return `PKR ${moneyFormat.format(amount / 100)}`;
}

const dateOptions: Intl.DateTimeFormatOptions = { day: '2-digit', month: 'short', year: 'numeric' };
const dateTimeOptions: Intl.DateTimeFormatOptions = { ...dateOptions, hour: 'numeric', minute: '2-digit' };

/** A date in the device's local time zone, or "—" for an empty or unreadable value. */
export function formatDate(value: string | number | Date | null | undefined, withTime = false): string {
  if (!value) return '—';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return '—';
  return new Intl.DateTimeFormat('en-PK', withTime ? dateTimeOptions : dateOptions).format(date);
}

/** Whole percent of `part` in `whole`; 0 when the whole is not above 0. */
export function percentOf(part: number, whole: number): number {
  if (!(whole > 0)) return 0;
  return Math.round((part / whole) * 100);
}

/** Up to two upper-case initials; a name of blanks counts as empty ("S"). */
export function initialsOf(name: string | null | undefined): string {
  const trimmed = (name ?? '').trim();
  const source = trimmed === '' ? 'Stallwise' : trimmed;
  return source
    .split(/\s+/)
    .slice(0, 2)
    .map((piece) => piece.charAt(0))
    .join('')
    .toUpperCase();
}

/** Reads money text as JavaScript's `Number` does (empty text is 0), or null
 *  when it is no finite number ("abc", "1,500", "Infinity", "1e400"). */
export function readMoneyText(text: string): number | null {
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

export const MONEY_TEXT_MESSAGE = 'Enter an amount in rupees using digits only, such as 1500 or 1500.50.';

/** The constraint-validation message of a money field: empty when the text
 *  reads as an amount, else a sentence telling the person what to type. */
export function moneyTextError(text: string): string {
  return readMoneyText(text) === null ? MONEY_TEXT_MESSAGE : '';
}

/** Money text to cents: rounded, never below 0 (12.345 → 1235, "-5" → 0).
 *  Text that is no finite number gives 0 rather than NaN so nothing
 *  non-finite can reach a record; money fields refuse such text before
 *  submitting (see `MoneyInput`). */
export function toCents(text: string): number {
  const value = readMoneyText(text);
  if (value === null) return 0;
  return Math.max(0, Math.round(value * 100));
}

/** One CSV cell for program-made values: numbers, money, counts, dates and
 *  fixed labels. Quoted when it holds a double quote, comma, line feed or
 *  carriage return; inner quotes doubled. */
export function csvField(value: unknown): string {
  const text = value === null || value === undefined ? '' : String(value);
  if (/[",\n\r]/.test(text)) return `"${text.replace(/"/g, '""')}"`;
  return text;
}

/** One CSV cell for text: anything typed by people or held in a record
 *  (names, notes, ids, stored times, labels). A spreadsheet would run a
 *  cell starting with =, +, -, @, tab or carriage return as a formula, so
 *  such text gets a leading apostrophe. Never use it for numbers or the
 *  program's own money and date cells: "-150.00" must stay a number. */
export function csvTextField(value: unknown): string {
  const text = value === null || value === undefined ? '' : String(value);
  return csvField(/^[=+\-@\t\r]/.test(text) ? `'${text}` : text);
}
