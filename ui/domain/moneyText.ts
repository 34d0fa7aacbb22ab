/**
 * Cents as the plain rupee text a money field is filled with: no grouping, no
 * trailing zeros (1250 → "12.5", 150000 → "1500"); 0 or missing gives an empty
 * field, so the vendor has to type the amount again.
 */
export function centsToPlainText(cents: number | null | undefined): string {
  if (!cents) return '';
  return String(cents / 100);
}
