import {
  csvField,
  csvTextField,
  formatDate,
  formatMoney,
  initialsOf,
  moneyTextError,
  percentOf,
  toCents,
} from './format';

describe('formatMoney', () => {
  test.each([
    [12_350, 'PKR 124'],
    [28_450_000, 'PKR 284,500'],
    [-500, 'PKR -5'],
    [0, 'PKR 0'],
    [null, 'PKR 0'],
    [undefined, 'PKR 0'],
    [Number.NaN, 'PKR 0'],
    [Number.POSITIVE_INFINITY, 'PKR 0'],
  ])('%s cents → %s', (cents, text) => {
    expect(formatMoney(cents)).toBe(text);
  });
});

describe('formatDate', () => {
  const local = new Date(2026, 11, 12, 15, 5).toISOString();
  test.each([
    ['', false, '—'],
    [null, false, '—'],
    [undefined, true, '—'],
    ['not a date', true, '—'],
    [local, false, '12-Dec-2026'],
    [local, true, '12-Dec-2026, 3:05 pm'],
  ])('%s (time %s) → %s', (value, withTime, text) => {
    expect(formatDate(value, withTime)).toBe(text);
  });
});

test.each([
  [1, 8, 13],
  [-1, 8, -12],
  [5, 0, 0],
  [5, -10, 0],
  [3, 4, 75],
  [12, 8, 150],
])('percentOf(%s, %s) → %s', (part, whole, percent) => {
  expect(percentOf(part, whole)).toBe(percent);
});

test.each([
  ['Lahore craft studio', 'LC'],
  ['ayesha', 'A'],
  ['', 'S'],
  ['   ', 'S'],
  ['  north   wind  ', 'NW'],
  [null, 'S'],
])('initialsOf(%j) → %s', (name, initials) => {
  expect(initialsOf(name)).toBe(initials);
});

describe('toCents and money text', () => {
  test.each([
    ['', 0],
    ['  12  ', 1200],
    ['-5', 0],
    ['12.345', 1235],
    ['1.005', 100],
    ['1e3', 100_000],
    // Unreadable text never becomes NaN or Infinity.
    ['abc', 0],
    ['1,500', 0],
    ['Infinity', 0],
    ['1e400', 0],
  ])('toCents(%j) → %s', (text, cents) => {
    expect(toCents(text)).toBe(cents);
  });

  test.each([
    ['', false],
    ['1500', false],
    ['1500.50', false],
    [' 7 ', false],
    ['abc', true],
    ['1,500', true],
    ['Infinity', true],
    ['-Infinity', true],
    ['12abc', true],
  ])('moneyTextError(%j) is an error: %s', (text, isError) => {
    expect(moneyTextError(text) !== '').toBe(isError);
  });
});

describe('CSV cells', () => {
  test.each([
    [null, ''],
    [undefined, ''],
    [12.5, '12.5'],
    ['-150.00', '-150.00'],
    ['plain', 'plain'],
    ['say "hi"', '"say ""hi"""'],
    ['a,b', '"a,b"'],
    ['two\nlines', '"two\nlines"'],
    ['carriage\rreturn', '"carriage\rreturn"'],
    ['=SUM(A1)', '=SUM(A1)'],
  ])('csvField(%j) → %j', (value, cell) => {
    expect(csvField(value)).toBe(cell);
  });

  test.each([
    ['Mug', 'Mug'],
    [null, ''],
    ['=HYPERLINK("x")', `"'=HYPERLINK(""x"")"`],
    ['+92 300', "'+92 300"],
    ['-discount', "'-discount"],
    ['@home', "'@home"],
    ['\tTabbed', "'\tTabbed"],
    ['\rLead', `"'\rLead"`],
    ['a=b', 'a=b'],
  ])('csvTextField(%j) → %j', (value, cell) => {
    expect(csvTextField(value)).toBe(cell);
  });
});
