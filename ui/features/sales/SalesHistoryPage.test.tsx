import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { Branding } from '../../domain/types';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { businessData, event, item, sale } from '../../test/records';
import { saveReceiptPdf } from './receiptPdf';
import { SalesHistoryPage } from './SalesHistoryPage';

vi.mock('./receiptPdf', () => ({ saveReceiptPdf: vi.fn() }));
const saveReceipt = vi.mocked(saveReceiptPdf);

const bazaar = event({ local_id: 'e1', event_name: 'Spring Bazaar' });
const eventSale = sale({
  local_id: 'aaaabbbb-0000-4000-8000-000000000001',
  sale_time: '2026-06-10T10:00:00.000Z',
  event_local_id: 'e1',
  payment_method: 'bank',
  customer_name: 'Ayesha Khan',
  customer_instagram: '@ayesha',
  customer_phone: '0300 1234567',
  subtotal_cents: 500000,
  discount_cents: 50000,
  total_cents: 450000,
  profit_cents: 200000,
});
const walkIn = sale({
  local_id: 'ccccdddd-0000-4000-8000-000000000002',
  sale_time: '2026-06-12T10:00:00.000Z',
  subtotal_cents: 120000,
  total_cents: 120000,
  profit_cents: -5000,
});
const items = [
  item({ local_id: 'i1', sale_local_id: eventSale.local_id, item_name: 'Moonstone bracelet', quantity: 2, price_cents: 250000, total_cents: 450000 }),
  item({ local_id: 'i2', sale_local_id: walkIn.local_id, item_name: 'Tote bag', quantity: 3, price_cents: 40000, total_cents: 120000 }),
];
const branding = { business_name: 'Lahore Craft Studio' } as Branding;
const data = businessData({ events: [bazaar], sales: [eventSale, walkIn], sale_items: items, branding });

beforeEach(() => saveReceipt.mockReset());

test('lists sales newest first with cards that follow the search and the filter', async () => {
  const user = userEvent.setup();
  renderWithStallwise(<SalesHistoryPage />, { value: { data } });
  const rows = screen.getAllByRole('row').slice(1);
  expect(rows.map((row) => within(row).getAllByRole('cell')[0].textContent)).toEqual([
    expect.stringContaining('#CCCCDDDD'),
    expect.stringContaining('#AAAABBBB'),
  ]);
  const [latest, older] = rows;
  expect(within(latest).getByText('Business')).toHaveClass('badge--blue');
  expect(within(latest).getByText('Walk-in')).toBeInTheDocument();
  expect(within(latest).getByText('No contact')).toBeInTheDocument();
  expect(within(latest).getByText('PKR -50')).toHaveClass('profit-cell', 'negative');
  expect(within(older).getByText('Spring Bazaar')).toHaveClass('badge--purple');
  expect(within(older).getByText('@ayesha')).toBeInTheDocument();
  expect(within(older).getByText('bank')).toHaveClass('payment-cell');

  const cards = () => Array.from(document.querySelectorAll('.sales-summary .metric-card')).map((card) => card.textContent);
  expect(cards()).toEqual([
    'Revenue shownPKR 5,7002 transactions',
    'Profit shownPKR 1,950After making costs',
    'Items sold5In filtered results',
  ]);

  await user.click(screen.getByRole('button', { name: 'Events' }));
  expect(cards()[0]).toBe('Revenue shownPKR 4,5001 transactions');
  await user.type(screen.getByPlaceholderText('Search customer or event…'), '0300');
  expect(screen.getByText('No sales to show')).toBeInTheDocument();
  expect(cards()[2]).toBe('Items sold0In filtered results');
});

test('the sale view saves a receipt and reports a cancelled or failed save inline', async () => {
  const user = userEvent.setup();
  let finish: (path: string | null) => void = () => undefined;
  saveReceipt.mockImplementationOnce(() => new Promise((resolve) => (finish = resolve)));
  renderWithStallwise(<SalesHistoryPage />, { value: { data, vendor: { id: 1, business_name: 'Vendor', contact_name: '', email: '' } } });
  await user.click(screen.getByRole('button', { name: 'View sale #AAAABBBB' }));
  const view = screen.getByRole('dialog', { name: 'Sale #AAAABBBB' });
  expect(within(view).getByText(/^10-Jun-2026, .* · Spring Bazaar$/)).toBeInTheDocument();
  expect(within(view).getByText(/2 × Moonstone bracelet/)).toHaveTextContent('PKR 2,500 each');
  expect(within(view).getByText('− PKR 500')).toBeInTheDocument();
  expect(view.querySelector('.customer-card')).toHaveTextContent('Ayesha Khan@ayesha · 0300 1234567');

  const save = within(view).getByRole('button', { name: 'Save PDF receipt' });
  await user.click(save);
  expect(save).toBeDisabled();
  expect(saveReceipt).toHaveBeenCalledWith({ sale: eventSale, items: [items[0]], event: bazaar, branding, vendorName: 'Vendor' });
  finish('/home/ayesha/Stallwise-receipt-AAAABBBB.pdf');
  expect(await within(view).findByText('Receipt PDF saved and ready to share.')).toBeInTheDocument();
  expect(save).toBeEnabled();

  saveReceipt.mockResolvedValueOnce(null);
  await user.click(save);
  expect(within(view).queryByText('Receipt PDF saved and ready to share.')).toBeNull();
  expect(within(view).queryByRole('alert')).toBeNull();

  saveReceipt.mockRejectedValueOnce('{"code":"export_failed","message":"Permission denied","status":null}');
  await user.click(save);
  expect(await within(view).findByRole('alert')).toHaveTextContent('Permission denied');
});

test('a walk-in sale without discount shows no customer card and "− PKR 0"', async () => {
  const user = userEvent.setup();
  renderWithStallwise(<SalesHistoryPage />, { value: { data } });
  await user.click(screen.getByRole('button', { name: 'View sale #CCCCDDDD' }));
  const view = screen.getByRole('dialog', { name: 'Sale #CCCCDDDD' });
  expect(within(view).getByText(/ · Business sale$/)).toBeInTheDocument();
  expect(within(view).getByText('− PKR 0')).toBeInTheDocument();
  expect(view.querySelector('.customer-card')).toBeNull();
});

test('voiding closes the view at once, so the sale cannot be voided twice', async () => {
  const user = userEvent.setup();
  const voidSale = vi.fn(() => new Promise<void>(() => undefined));
  const screenView = renderWithStallwise(<SalesHistoryPage />, { value: { data, voidSale } });
  await user.click(screen.getByRole('button', { name: 'View sale #AAAABBBB' }));
  await user.click(screen.getByRole('button', { name: 'Void sale' }));
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(voidSale).toHaveBeenCalledTimes(1);
  expect(voidSale).toHaveBeenCalledWith(eventSale.local_id);

  // A sale that leaves the workspace while its view is open (a pull) closes the view.
  await user.click(screen.getByRole('button', { name: 'View sale #CCCCDDDD' }));
  screenView.update({ data: { ...data, sales: [eventSale], sale_items: [items[0]] } });
  expect(screen.queryByRole('dialog')).toBeNull();
});

test('a failed sales export is shown inline; a cancelled one is not', async () => {
  const user = userEvent.setup();
  const exportSales = vi.fn().mockResolvedValueOnce(null).mockRejectedValueOnce('{"code":"export_failed","message":"Disk full","status":null}');
  renderWithStallwise(<SalesHistoryPage />, { value: { data, exportSales } });
  await user.click(screen.getByRole('button', { name: 'Export CSV' }));
  expect(exportSales).toHaveBeenCalledTimes(1);
  expect(screen.queryByRole('alert')).toBeNull();
  await user.click(screen.getByRole('button', { name: 'Export CSV' }));
  expect(await screen.findByRole('alert')).toHaveTextContent('Disk full');
});
