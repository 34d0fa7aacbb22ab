// Texts and colours of the receipt PDF. The PDF uses the standard Helvetica
// font, which can only show the Windows-1252 character set.

export type Rgb = readonly [number, number, number];

const receiptMoneyFormat = new Intl.NumberFormat('en-PK', { maximumFractionDigits: 0 });

/** "PKR " and whole rupees in en-PK grouping, like `formatMoney`, except that
 *  a missing amount is not shown as 0. */
export function formatReceiptMoney(cents: number): string {
  return `PKR ${receiptMoneyFormat.format(cents / 100)}`;
}

const HEX_COLOUR = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;

/** The colour of "#" and exactly six hex digits, else the fallback. */
export function parseHexColor(text: string | null | undefined, fallback: Rgb): Rgb {
  const match = HEX_COLOUR.exec(text ?? '');
  if (!match) return fallback;
  return [parseInt(match[1], 16), parseInt(match[2], 16), parseInt(match[3], 16)];
}

export function receiptFileName(saleLocalId: string): string {
  return `Stallwise-receipt-${saleLocalId.slice(0, 8).toUpperCase()}.pdf`;
}

// The characters Windows-1252 adds in 0x80–0x9F; with printable ASCII and
// Latin-1 they are all the standard font can draw.
const WINDOWS_1252_EXTRAS = new Set('€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ');

function drawable(character: string): boolean {
  const code = character.codePointAt(0) ?? 0;
  if (code === 0x0a) return true; // line breaks are split by the wrapping
  if (code >= 0x20 && code <= 0x7e) return true;
  if (code >= 0xa0 && code <= 0xff) return true;
  return WINDOWS_1252_EXTRAS.has(character);
}

/** Replaces each character the standard font cannot encode (Urdu, emoji, the
 *  minus sign U+2212, …) by "?", one per character, so a name prints as
 *  readable text instead of mis-encoded bytes. Line breaks stay (as line
 *  feeds) for text that wraps; a tab prints as a space. */
export function pdfSafeText(text: string): string {
  let out = '';
  for (const character of text.replace(/\r\n?/g, '\n').replace(/\t/g, ' ')) {
    out += drawable(character) ? character : '?';
  }
  return out;
}

/** Text for a field printed on one line (names, contact, category): each
 *  line break (CR LF, CR or LF) and each tab is one space, so what follows a
 *  break is printed instead of lost ("+92\r\n300" prints "+92 300"). */
export function receiptLineText(text: string): string {
  return pdfSafeText(text.replace(/\r\n|[\r\n\t]/g, ' '));
}

/** The sale time as the receipt shows it (en-PK date and time with seconds), or "—" when unreadable. */
export function receiptDateTime(saleTime: string): string {
  const date = new Date(saleTime);
  return Number.isNaN(date.getTime()) ? '—' : date.toLocaleString('en-PK');
}
