import { isUsableSnapshot, loadCacheDocument } from './cacheDocument';
import { emptyWorkspaceState, normaliseBusinessData } from './workspace';

const SEVEN_EMPTY = {
  events: [],
  products: [],
  categories: [],
  stock_adjustments: [],
  sales: [],
  sale_items: [],
  event_expenses: [],
};

describe('empty values', () => {
  it('never share arrays between states', () => {
    const a = emptyWorkspaceState();
    const b = emptyWorkspaceState();
    a.data.products.push({} as never);
    a.pending.push({});
    expect(b.data.products).toEqual([]);
    expect(b.pending).toEqual([]);
    expect(b).toEqual({ vendor: null, data: SEVEN_EMPTY, pending: [], last_synced_at: null });
  });
});

describe('normaliseBusinessData', () => {
  it('fills missing or null lists and keeps every other key as it came', () => {
    const branding = { business_name: 'B' };
    const products = [{ local_id: 'p' }];
    const result = normaliseBusinessData({
      products: null,
      events: products,
      branding,
      server_time: 'T',
      extra: 1,
    });
    expect(result).toEqual({ ...SEVEN_EMPTY, events: products, branding, server_time: 'T', extra: 1 });
    expect(result.events).toBe(products);
    expect(normaliseBusinessData({})).toEqual(SEVEN_EMPTY);
    expect('branding' in normaliseBusinessData({})).toBe(false);
  });
});

describe('loadCacheDocument', () => {
  it('loads a document, filling a missing queue and lists and keeping unknown keys', () => {
    const loaded = loadCacheDocument({
      vendor: { id: 1 },
      data: { products: [{ local_id: 'p' }] },
      last_synced_at: 'T',
      extra: { kept: true },
    });
    expect(loaded).toEqual({
      vendor: { id: 1 },
      data: { ...SEVEN_EMPTY, products: [{ local_id: 'p' }] },
      pending: [],
      last_synced_at: 'T',
      extra: { kept: true },
    });
    expect(loadCacheDocument({ data: {}, pending: [{ products: [] }] })?.pending).toEqual([{ products: [] }]);
    expect(loadCacheDocument(JSON.stringify({ data: {} }))?.data).toEqual(SEVEN_EMPTY);
  });

  it.each([
    ['null', null],
    ['a number', 3],
    ['an array', [{ data: {} }]],
    ['text that is not JSON', '{not json'],
    ['JSON text of a list', '[]'],
    ['no data', { pending: [] }],
    ['data that is a list', { data: [] }],
    ['data that is null', { data: null }],
  ])('treats %s as no cache', (_name, read) => {
    expect(loadCacheDocument(read)).toBeNull();
  });
});

describe('isUsableSnapshot', () => {
  it.each([
    [{}, true],
    [{ products: null, sales: [], branding: 'anything' }, true],
    [null, false],
    [[], false],
    ['text', false],
    [{ products: {} }, false],
    [{ sale_items: 'none' }, false],
    [{ events: 0 }, false],
  ])('%j -> %s', (payload, usable) => {
    expect(isUsableSnapshot(payload)).toBe(usable);
  });
});
