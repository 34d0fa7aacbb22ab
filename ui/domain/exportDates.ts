/** The UTC calendar day of a moment (the first ten characters of its ISO form). */
export function utcDateKey(now: Date): string {
  return now.toISOString().slice(0, 10);
}

/** A moment as the "en-PK" default date-and-time text, in local time; "" when missing or invalid. */
export function enPkDateTime(text: string | null | undefined): string {
  if (!text) return '';
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return '';
  return date.toLocaleString('en-PK');
}
