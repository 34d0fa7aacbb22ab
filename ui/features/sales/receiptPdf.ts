import type { jsPDF } from 'jspdf';
import { exportBinaryFile } from '../../core/desktop';
import type { Branding, Event, Sale, SaleItem } from '../../domain/types';
import { preloadDependencies } from '../../lib/preloadDependencies';
import {
  formatReceiptMoney,
  parseHexColor,
  pdfSafeText,
  receiptDateTime,
  receiptFileName,
  receiptLineText,
  type Rgb,
} from './receiptFormat';
import { shortSaleNumber } from './salesHistory';

export interface ReceiptRequest {
  sale: Sale;
  /** The sale's items in stored order. */
  items: readonly SaleItem[];
  event: Event | null;
  branding: Branding | null | undefined;
  vendorName: string;
}

export type JsPdfConstructor = new (options: { unit: 'mm'; format: 'a4' }) => jsPDF;

const PRIMARY_FALLBACK: Rgb = [91, 92, 255];
const ACCENT_FALLBACK: Rgb = [19, 184, 255];
const WHITE: Rgb = [255, 255, 255];
const INK: Rgb = [35, 31, 44];
const LABEL: Rgb = [115, 108, 126];
const HEADING: Rgb = [80, 72, 92];
const CATEGORY: Rgb = [110, 103, 119];
const TABLE_FILL: Rgb = [244, 242, 248];
const RULE: Rgb = [232, 228, 238];
const FOOTER: Rgb = [100, 93, 111];

const MARGIN = 18;
const FIRST_PAGE_TOP = 18;
const NEXT_PAGE_TOP = 20;
const PAGE_BOTTOM = 278;
const ITEM_ROW_HEIGHT = 14;
const TOTALS_HEIGHT = 48;
const ITEM_TEXT_WIDTH = 78;
/** Room the band leaves the business name and tagline before "RECEIPT" and the sale number. */
const BAND_RESERVED_RIGHT = 46;
const MM_PER_POINT = 25.4 / 72;

type FontStyle = 'bold' | 'normal';

function font(doc: jsPDF, style: FontStyle, size: number, colour: Rgb): void {
  doc.setFont('helvetica', style);
  doc.setFontSize(size);
  doc.setTextColor(colour[0], colour[1], colour[2]);
}

/** The first line of `text` (its line breaks read as spaces) wrapped to
 *  `width` at the current font: what does not fit is left off instead of
 *  running into its neighbour. */
function firstLine(doc: jsPDF, text: string, width: number): string {
  const lines = doc.splitTextToSize(receiptLineText(text), width) as string[];
  return lines[0] ?? '';
}

/** Draws the receipt of one sale on A4 pages (millimetres, baselines as y). */
export function drawReceipt(JsPdf: JsPdfConstructor, request: ReceiptRequest): jsPDF {
  const { sale, items, event, branding, vendorName } = request;
  const doc = new JsPdf({ unit: 'mm', format: 'a4' });
  const W = doc.internal.pageSize.getWidth();
  const A = W - 2 * MARGIN;
  const primary = parseHexColor(branding?.primary_color, PRIMARY_FALLBACK);
  const accent = parseHexColor(branding?.accent_color, ACCENT_FALLBACK);
  let y = FIRST_PAGE_TOP;
  const room = (height: number) => {
    if (y + height > PAGE_BOTTOM) {
      doc.addPage();
      y = NEXT_PAGE_TOP;
    }
  };

  // Header band.
  doc.setFillColor(primary[0], primary[1], primary[2]);
  doc.roundedRect(MARGIN, y, A, 34, 4, 4, 'F');
  const bandTextWidth = A - 16 - BAND_RESERVED_RIGHT;
  font(doc, 'bold', 19, WHITE);
  doc.text(firstLine(doc, branding?.business_name || vendorName, bandTextWidth), 26, 31);
  font(doc, 'normal', 9, WHITE);
  doc.text(firstLine(doc, branding?.tagline || 'Sales receipt', bandTextWidth), 26, 39);
  font(doc, 'bold', 11, WHITE);
  doc.text('RECEIPT', W - 26, 31, { align: 'right' });
  font(doc, 'normal', 8.5, WHITE);
  doc.text(receiptLineText(shortSaleNumber(sale.local_id)), W - 26, 39, { align: 'right' });

  // Label and value pairs in two columns.
  y = 63;
  const contact = [sale.customer_instagram, sale.customer_phone].filter((part) => part).join(' · ');
  const pairs: Array<[string, string]> = [
    ['Date', receiptDateTime(sale.sale_time)],
    ['Sale type', event?.event_name || 'Business sale'],
    ['Payment', sale.payment_method === 'bank' ? 'Bank' : 'Cash'],
    ['Customer', sale.customer_name || 'Walk-in customer'],
    ['Contact', contact || '—'],
  ];
  pairs.forEach(([label, value], index) => {
    const right = index % 2 === 1;
    const x = right ? MARGIN + A / 2 : MARGIN;
    const alone = !right && index === pairs.length - 1;
    const width = right ? A / 2 : alone ? A : A / 2 - 4;
    const baseline = y + 13 * Math.floor(index / 2);
    font(doc, 'normal', 9, LABEL);
    doc.text(label, x, baseline);
    font(doc, 'bold', 9, INK);
    doc.text(firstLine(doc, String(value), width), x, baseline + 5);
  });

  // Table header.
  y = 106;
  doc.setFillColor(TABLE_FILL[0], TABLE_FILL[1], TABLE_FILL[2]);
  doc.roundedRect(MARGIN, y, A, 10, 2, 2, 'F');
  font(doc, 'bold', 9, HEADING);
  doc.text('Item', 22, 112.5);
  doc.text('Qty', W - 80, 112.5, { align: 'right' });
  doc.text('Price', W - 52, 112.5, { align: 'right' });
  doc.text('Total', W - 22, 112.5, { align: 'right' });

  // Item rows.
  y = 121;
  for (const item of items) {
    room(ITEM_ROW_HEIGHT);
    font(doc, 'normal', 9.5, INK);
    doc.text(firstLine(doc, item.item_name, ITEM_TEXT_WIDTH), 22, y);
    doc.text(String(Math.round(item.quantity)), W - 80, y, { align: 'right' });
    doc.text(formatReceiptMoney(item.price_cents), W - 52, y, { align: 'right' });
    doc.text(formatReceiptMoney(item.total_cents), W - 22, y, { align: 'right' });
    font(doc, 'normal', 8, CATEGORY);
    doc.text(firstLine(doc, item.category || 'Custom item', ITEM_TEXT_WIDTH), 22, y + 5);
    doc.setDrawColor(RULE[0], RULE[1], RULE[2]);
    doc.line(MARGIN, y + 9, W - MARGIN, y + 9);
    y += ITEM_ROW_HEIGHT;
  }

  // The footer message may wrap to several lines; each line after the first
  // needs room below the totals, and "Created with Stallwise" goes under the last.
  font(doc, 'normal', 9, FOOTER);
  const footerLines = doc.splitTextToSize(
    pdfSafeText(branding?.receipt_footer_message || 'Thank you for your purchase!'),
    A,
  ) as string[];
  const footerStep = 9 * doc.getLineHeightFactor() * MM_PER_POINT;
  const extraFooter = Math.max(0, footerLines.length - 1) * footerStep;

  // Totals.
  room(TOTALS_HEIGHT + extraFooter);
  y += 4;
  const labelX = W - 90;
  const valueX = W - 22;
  font(doc, 'normal', 9.5, HEADING);
  doc.text('Subtotal', labelX, y);
  doc.text(formatReceiptMoney(sale.subtotal_cents), valueX, y, { align: 'right' });
  y += 9;
  doc.text('Discount', labelX, y);
  const discount = sale.discount_cents !== 0 ? `- ${formatReceiptMoney(sale.discount_cents)}` : formatReceiptMoney(0);
  doc.text(discount, valueX, y, { align: 'right' });
  y += 9;
  doc.setFillColor(accent[0], accent[1], accent[2]);
  doc.roundedRect(W - 95, y - 6, 77, 13, 2, 2, 'F');
  font(doc, 'bold', 11, WHITE);
  doc.text('Total', labelX, y);
  doc.text(formatReceiptMoney(sale.total_cents), valueX, y, { align: 'right' });
  y += 18;

  // Footer.
  font(doc, 'normal', 9, FOOTER);
  const footerTop = Math.min(y + 8, 285);
  footerLines.forEach((line, index) => {
    doc.text(line, W / 2, footerTop + index * footerStep, { align: 'center' });
  });
  font(doc, 'normal', 7.5, FOOTER);
  doc.text('Created with Stallwise', W / 2, Math.min(y + 14, 291) + extraFooter, { align: 'center' });
  return doc;
}

let loadedJsPdf: Promise<JsPdfConstructor> | null = null;

/** jsPDF is its own chunk, fetched on the first receipt; a failed load is retried next time. */
function loadJsPdf(): Promise<JsPdfConstructor> {
  loadedJsPdf ??= preloadDependencies(() => import('jspdf'), []).then(
    (module) => module.jsPDF as unknown as JsPdfConstructor,
    (failure: unknown) => {
      loadedJsPdf = null;
      throw failure;
    },
  );
  return loadedJsPdf;
}

/** Draws the receipt and saves it through the save dialog: resolves with the
 *  saved path, or null when the vendor cancels. */
export async function saveReceiptPdf(request: ReceiptRequest): Promise<string | null> {
  const JsPdf = await loadJsPdf();
  const doc = drawReceipt(JsPdf, request);
  const bytes = new Uint8Array(doc.output('arraybuffer'));
  return exportBinaryFile(receiptFileName(request.sale.local_id), bytes);
}
