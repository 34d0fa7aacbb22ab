import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { Event, Sale, SaleDraft } from '../../domain/types';
import { businessData, product } from '../../test/records';
import { renderWithStallwise, type RenderWithStallwiseOptions } from '../../test/renderWithStallwise';
import { SellPage } from './SellPage';

const ring = product({ local_id: 'ring', name: 'Ring', category: 'Rings', current_stock: 2, price_cents: 100000, cost_cents: 40000 });
const sticker = product({ local_id: 'sticker', name: 'Sticker', category: 'Paper', track_stock: false, current_stock: null, price_cents: 5000 });
const gone = product({ local_id: 'gone', name: 'Gone', current_stock: 0 });
const savedSale = { local_id: 'abcdef12-3456-4789-8abc-def012345678' } as Sale;

function setup(fields: NonNullable<RenderWithStallwiseOptions['value']> = {}) {
  const saveSale = vi.fn(async (_draft: SaleDraft) => savedSale);
  const view = renderWithStallwise(<SellPage />, { value: { data: businessData({ products: [ring, sticker, gone] }), saveSale, ...fields } });
  return { user: userEvent.setup(), saveSale, view };
}

function tile(name: string): HTMLButtonElement {
  const tiles = [...document.querySelectorAll<HTMLButtonElement>('.product-picker > button')];
  const found = tiles.find((button) => button.querySelector('strong')?.textContent === name);
  if (!found) throw new Error(`no tile for ${name}`);
  return found;
}

test('only the save button submits; the dialogs live outside the sell form', async () => {
  const { user } = setup();
  await user.click(tile('Ring'));
  await user.click(screen.getByRole('button', { name: 'Custom item' }));
  await user.click(screen.getByRole('button', { name: /Add customer details/ }));
  const form = document.querySelector('form.sell-layout') as HTMLFormElement;
  const submitters = [...form.querySelectorAll('button')].filter((button) => button.type !== 'button');
  expect(submitters.map((button) => button.className)).toEqual(['button button--primary complete-sale']);
  for (const dialog of screen.getAllByRole('dialog')) expect(form.contains(dialog)).toBe(false);
});

test('Enter in the custom-item dialog adds a line and never saves the sale', async () => {
  const { user, saveSale } = setup();
  await user.click(tile('Ring'));
  await user.click(screen.getByRole('button', { name: 'Custom item' }));
  const dialog = screen.getByRole('dialog', { name: 'Add a custom item' });
  await user.type(within(dialog).getByPlaceholderText('e.g. Custom charm set'), '  Charm set ');
  await user.type(within(dialog).getByRole('textbox', { name: /Selling price/ }), '250{Enter}');
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(saveSale).not.toHaveBeenCalled();
  expect(screen.getByText('Charm set')).toBeInTheDocument();
  expect(document.querySelector('.cart-count')).toHaveTextContent('2');
});

test('Enter in the search box saves only with lines in the cart', async () => {
  const { user, saveSale } = setup();
  const search = screen.getByPlaceholderText('Search your inventory…');
  expect(search).toHaveFocus();
  await user.type(search, '{Enter}');
  expect(saveSale).not.toHaveBeenCalled();
  await user.click(tile('Sticker'));
  await user.type(search, '{Enter}');
  expect(saveSale).toHaveBeenCalledTimes(1);
});

test('stock limits picking and plus; minus on one removes the line', async () => {
  const { user } = setup();
  expect(tile('Gone')).toBeDisabled();
  expect(tile('Gone')).toHaveTextContent('Out of stock');
  expect(tile('Sticker')).toHaveTextContent('Available');
  for (let pick = 0; pick < 3; pick += 1) await user.click(tile('Ring'));
  await user.click(screen.getByRole('button', { name: 'One more Ring' }));
  expect(document.querySelector('.cart-count')).toHaveTextContent('2');
  await user.click(screen.getByRole('button', { name: 'One less Ring' }));
  await user.click(screen.getByRole('button', { name: 'One less Ring' }));
  expect(screen.getByText('Your cart is empty')).toBeInTheDocument();
});

test('discount is capped at the subtotal; a saved sale clears the cart but keeps the payment method', async () => {
  const active: Event = { local_id: 'e1', event_name: 'Expo', status: 'active' } as Event;
  const { user, saveSale } = setup({ activeEvent: active });
  expect(screen.getByText('This sale will be added to Expo.')).toBeInTheDocument();
  await user.click(tile('Sticker'));
  await user.type(screen.getByPlaceholderText('0'), '80');
  const totals = document.querySelector('.cart-totals') as HTMLElement;
  expect(totals).toHaveTextContent('Discount− PKR 50');
  expect(totals).toHaveTextContent('TotalPKR 0');
  await user.click(tile('Sticker'));
  expect(totals).toHaveTextContent('Discount− PKR 80');
  await user.click(screen.getByRole('button', { name: 'Bank' }));
  await user.click(screen.getByRole('button', { name: /Add customer details/ }));
  await user.type(screen.getByPlaceholderText('Full name'), 'Ayesha');
  await user.click(screen.getByRole('button', { name: 'Done' }));
  const save = screen.getByRole('button', { name: /Save event sale/ });
  expect(save).toHaveTextContent('Save event sale PKR 20');
  await user.click(save);
  expect(saveSale).toHaveBeenCalledWith({
    items: [expect.objectContaining({ product_local_id: 'sticker', quantity: 2, price_cents: 5000 })],
    discount_cents: 8000,
    payment_method: 'bank',
    customer_name: 'Ayesha',
    customer_instagram: '',
    customer_phone: '',
  });
  expect(await screen.findByText('Sale ABCDEF12 saved and queued for cloud sync.')).toBeInTheDocument();
  expect(screen.getByText('Your cart is empty')).toBeInTheDocument();
  expect(screen.getByPlaceholderText('0')).toHaveValue('');
  expect(screen.getByText('Add customer details')).toBeInTheDocument();
  expect(screen.getByRole('button', { name: 'Bank' })).toHaveClass('active');
  await user.click(tile('Ring'));
  expect(screen.queryByText(/saved and queued/)).toBeNull();
});

test('a failed save keeps the cart and shows the message', async () => {
  const { user, saveSale } = setup();
  saveSale.mockRejectedValueOnce(undefined);
  await user.click(tile('Ring'));
  await user.click(screen.getByRole('button', { name: /Save business sale/ }));
  expect(await screen.findByRole('alert')).toHaveTextContent('Something went wrong.');
  expect(document.querySelector('.cart-count')).toHaveTextContent('1');
});

test('the chosen chip returns to all products when its category disappears', async () => {
  const { user, view } = setup();
  await user.click(screen.getByRole('button', { name: 'Paper' }));
  expect(screen.queryByText('Ring')).toBeNull();
  view.update({ data: businessData({ products: [ring, { ...sticker, category: 'Stickers' }, gone] }) });
  expect(screen.getByRole('button', { name: 'All products' })).toHaveClass('active');
  expect(tile('Ring')).toBeInTheDocument();
});

test('the custom-item dialog keeps typed text across a cancel and resets after an add', async () => {
  const { user } = setup();
  await user.click(screen.getByRole('button', { name: 'Custom item' }));
  await user.type(screen.getByPlaceholderText('e.g. Custom charm set'), 'Charm');
  await user.click(screen.getByRole('button', { name: 'Cancel' }));
  await user.click(screen.getByRole('button', { name: 'Custom item' }));
  expect(screen.getByPlaceholderText('e.g. Custom charm set')).toHaveValue('Charm');
  await user.type(screen.getByRole('textbox', { name: /Selling price/ }), '100');
  await user.click(screen.getByRole('button', { name: 'Add to sale' }));
  await user.click(screen.getByRole('button', { name: 'Custom item' }));
  expect(screen.getByPlaceholderText('e.g. Custom charm set')).toHaveValue('');
  expect(screen.getByRole('spinbutton', { name: 'Quantity' })).toHaveValue(1);
  expect(document.querySelector('.cart-item')).toHaveTextContent('CharmPKR 100 each');
});
