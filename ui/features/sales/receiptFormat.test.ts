import { formatReceiptMoney, parseHexColor, pdfSafeText, receiptFileName, receiptLineText, type Rgb } from './receiptFormat';

const fallback: Rgb = [91, 92, 255];

test.each([
  [0, 'PKR 0'],
  [150000, 'PKR 1,500'],
  [12345678, 'PKR 123,457'],
  [250, 'PKR 3'],
  [-150, 'PKR -2'],
])('formatReceiptMoney(%s) is %s', (cents, text) => {
  expect(formatReceiptMoney(cents)).toBe(text);
});

test.each<[string | null | undefined, Rgb]>([
  ['#5B5CFF', [91, 92, 255]],
  ['#5b5cff', [91, 92, 255]],
  ['#13B8FF', [19, 184, 255]],
  ['#000000', [0, 0, 0]],
  ['#fff', fallback],
  ['red', fallback],
  ['#5B5CFF ', fallback],
  [' #5B5CFF', fallback],
  ['#5B5CFG', fallback],
  ['', fallback],
  [undefined, fallback],
  [null, fallback],
])('parseHexColor(%j)', (text, colour) => {
  expect(parseHexColor(text, fallback)).toEqual(colour);
});

test.each([
  ['Plain name, 1 × 2 — “quoted” · café €5', 'Plain name, 1 × 2 — “quoted” · café €5'],
  ['اردو نام', '???? ???'],
  ['Tea ☕ cup', 'Tea ? cup'],
  ['Gift 🎁🎁', 'Gift ??'],
  ['− 5', '? 5'],
  ['Line one\r\nLine two\rthree', 'Line one\nLine two\nthree'],
  ['tab\there', 'tab here'],
])('pdfSafeText(%j)', (text, safe) => {
  expect(pdfSafeText(text)).toBe(safe);
});

test.each([
  ['+92\r\n300', '+92 300'],
  ['\nGift', ' Gift'],
  ['a\rb\nc\td', 'a b c d'],
  ['two\n\nbreaks', 'two  breaks'],
  ['Chai ☕\r\n', 'Chai ? '],
])('receiptLineText(%j) prints on one line', (text, line) => {
  expect(receiptLineText(text)).toBe(line);
});

test('the receipt file name carries the short sale number', () => {
  expect(receiptFileName('3f2a9c1e-77aa-4bbb-8ccc-0123456789ab')).toBe('Stallwise-receipt-3F2A9C1E.pdf');
});
