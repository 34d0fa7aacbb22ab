import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { StockAdjustment } from '../../domain/types';
import { businessData, product } from '../../test/records';
import { InventoryPage } from './InventoryPage';
import { renderWithStallwise } from '../../test/renderWithStallwise';

const ring = product({ local_id: 'ring', name: 'Ring', category: 'Rings', current_stock: 7, price_cents: 125000, cost_cents: 0 });
const loose = product({ local_id: 'loose', name: 'Sticker', track_stock: false, current_stock: null });

test('adding a product passes prices in cents and the opening stock', async () => {
  const user = userEvent.setup();
  const view = renderWithStallwise(<InventoryPage />);
  expect(screen.getByText('Build your inventory')).toBeInTheDocument();
  await user.click(screen.getAllByRole('button', { name: 'Add product' })[0]);
  const dialog = screen.getByRole('dialog', { name: 'Add a product' });
  await user.type(within(dialog).getByPlaceholderText('e.g. Moonstone bracelet'), 'Moonstone bracelet');
  await user.type(within(dialog).getByPlaceholderText('Accessories'), 'Bracelets');
  const [price, cost] = within(dialog).getAllByPlaceholderText('0');
  await user.type(price, '1500');
  await user.type(cost, '12.5');
  await user.clear(within(dialog).getByRole('spinbutton', { name: 'Opening stock' }));
  await user.type(within(dialog).getByRole('spinbutton', { name: 'Opening stock' }), '12');
  await user.click(within(dialog).getByRole('button', { name: 'Add product' }));
  expect(view.value.saveProduct).toHaveBeenCalledWith(
    { name: 'Moonstone bracelet', category: 'Bracelets', price_cents: 150000, cost_cents: 1250, low_stock_at: 5, track_stock: true },
    12,
  );
  expect(screen.queryByRole('dialog')).toBeNull();
});

test('editing fills the stored values, leaves a zero price empty and passes no opening stock', async () => {
  const user = userEvent.setup();
  const view = renderWithStallwise(<InventoryPage />, { value: { data: businessData({ products: [ring] }) } });
  await user.click(screen.getByRole('button', { name: 'Edit Ring' }));
  const dialog = screen.getByRole('dialog', { name: 'Edit product' });
  const [price, cost] = within(dialog).getAllByPlaceholderText('0');
  expect(price).toHaveValue('1250');
  expect(cost).toHaveValue('');
  expect(within(dialog).queryByRole('spinbutton', { name: 'Opening stock' })).toBeNull();
  await user.type(cost, '0');
  await user.click(within(dialog).getByRole('button', { name: 'Save changes' }));
  expect(view.value.saveProduct).toHaveBeenCalledWith(expect.objectContaining({ local_id: 'ring', cost_cents: 0, price_cents: 125000 }), 0);
});

test('set total uses the stock as it is at save time; a refusal stays in the dialog', async () => {
  const user = userEvent.setup();
  const adjustStock = vi.fn(async () => undefined);
  const history: StockAdjustment[] = ['01', '02', '03', '04', '05'].map((day, index) => ({
    local_id: `a${day}`,
    product_local_id: 'ring',
    quantity_change: index % 2 ? -1 : 2,
    reason: index === 4 ? '' : `Reason ${day}`,
    noted_at: `2026-05-${day}T10:00:00.000Z`,
  }));
  const view = renderWithStallwise(<InventoryPage />, { value: { data: businessData({ products: [ring], stock_adjustments: history }), adjustStock } });
  await user.click(screen.getByRole('button', { name: 'Manage stock of Ring' }));
  const dialog = screen.getByRole('dialog', { name: 'Manage Ring' });
  expect(within(dialog).getByText('Current stock: 7')).toBeInTheDocument();
  expect(within(dialog).getByText('Stock adjustment')).toBeInTheDocument();
  expect(within(dialog).queryByText('Reason 01')).toBeNull();

  // A sale elsewhere brings the stock to 5 while the dialog is open.
  view.update({ data: businessData({ products: [{ ...ring, current_stock: 5 }], stock_adjustments: history }) });
  await user.click(within(dialog).getByRole('button', { name: 'Set total' }));
  await user.type(within(dialog).getByRole('spinbutton', { name: 'New stock level' }), '0');
  await user.click(within(dialog).getByRole('button', { name: 'Update stock level' }));
  expect(adjustStock).toHaveBeenCalledWith('ring', -5, 'Stock count corrected');
  expect(screen.queryByRole('dialog')).toBeNull();

  adjustStock.mockRejectedValueOnce(new Error('Stock cannot be reduced below zero.'));
  await user.click(screen.getByRole('button', { name: 'Manage stock of Ring' }));
  const again = screen.getByRole('dialog');
  await user.click(within(again).getByRole('button', { name: 'Remove stock' }));
  await user.type(within(again).getByRole('spinbutton', { name: 'Quantity' }), '10');
  expect(within(again).getByText(/This would make stock negative/)).toBeInTheDocument();
  await user.click(within(again).getByRole('button', { name: 'Save adjustment' }));
  expect(adjustStock).toHaveBeenLastCalledWith('ring', -10, 'Manual adjustment');
  expect(await within(again).findByText('Stock cannot be reduced below zero.')).toBeInTheDocument();
});

test('the category filter returns to all when its category disappears', async () => {
  const user = userEvent.setup();
  const view = renderWithStallwise(<InventoryPage />, { value: { data: businessData({ products: [ring, loose] }) } });
  await user.selectOptions(screen.getByRole('combobox', { name: 'Category' }), 'Rings');
  expect(screen.getByText('Showing 1 of 2 products')).toBeInTheDocument();
  view.update({ data: businessData({ products: [{ ...ring, category: 'Jewellery' }, loose] }) });
  expect(screen.getByRole('combobox', { name: 'Category' })).toHaveValue('all');
  expect(screen.getByText('Showing 2 of 2 products')).toBeInTheDocument();
  // A category that comes back later does not silently re-apply the old choice.
  view.update({ data: businessData({ products: [ring, loose] }) });
  expect(screen.getByText('Showing 2 of 2 products')).toBeInTheDocument();
});

test('an export failure shows the command\'s words; a cancelled save dialog shows nothing', async () => {
  const user = userEvent.setup();
  const exportInventory = vi.fn(async (): Promise<string | null> => null);
  renderWithStallwise(<InventoryPage />, { value: { exportInventory } });
  await user.click(screen.getByRole('button', { name: 'Export CSV' }));
  expect(screen.queryByRole('alert')).toBeNull();
  // The native command refuses with its error as JSON text, not an Error.
  exportInventory.mockRejectedValueOnce('{"code":"export_failed","message":"No space left on device (os error 28)","status":null}');
  await user.click(screen.getByRole('button', { name: 'Export CSV' }));
  expect(await screen.findByRole('alert')).toHaveTextContent(/^No space left on device \(os error 28\)$/);
  exportInventory.mockRejectedValueOnce(undefined);
  await user.click(screen.getByRole('button', { name: 'Export CSV' }));
  expect(await screen.findByRole('alert')).toHaveTextContent(/^Could not export the inventory\.$/);
  await user.click(screen.getByRole('button', { name: 'Export CSV' }));
  expect(screen.queryByRole('alert')).toBeNull();
});

test('rows show stock, status and potential profit', () => {
  renderWithStallwise(<InventoryPage />, { value: { data: businessData({ products: [ring, loose, product({ name: 'Empty', current_stock: 0 })] }) } });
  const rows = screen.getAllByRole('row').slice(1).map((row) => row.textContent);
  expect(rows[0]).toContain('threshold 5');
  expect(rows[0]).toContain('In stock');
  expect(rows[0]).toContain('PKR 8,750');
  expect(rows[1]).toContain('∞not tracked');
  expect(rows[1]).toContain('Not tracked');
  expect(rows[2]).toContain('Out of stock');
});

test('an untracked product hides its stock fields and still passes the last threshold', async () => {
  const user = userEvent.setup();
  const view = renderWithStallwise(<InventoryPage />);
  await user.click(screen.getAllByRole('button', { name: 'Add product' })[0]);
  const dialog = screen.getByRole('dialog');
  await user.type(within(dialog).getByPlaceholderText('e.g. Moonstone bracelet'), 'Sticker');
  const [price, cost] = within(dialog).getAllByPlaceholderText('0');
  await user.type(price, '200');
  await user.type(cost, '50');
  await user.clear(within(dialog).getByRole('spinbutton', { name: 'Low-stock threshold' }));
  await user.type(within(dialog).getByRole('spinbutton', { name: 'Low-stock threshold' }), '3');
  await user.click(within(dialog).getByRole('checkbox'));
  expect(within(dialog).queryByRole('spinbutton')).toBeNull();
  await user.click(within(dialog).getByRole('button', { name: 'Add product' }));
  expect(view.value.saveProduct).toHaveBeenCalledWith(
    expect.objectContaining({ name: 'Sticker', track_stock: false, low_stock_at: 3, price_cents: 20000, cost_cents: 5000 }),
    0,
  );
});
