import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { Event, EventExpense } from '../../domain/types';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { businessData } from '../../test/records';
import { ExpensesPage } from './ExpensesPage';

const active: Event = {
  local_id: 'e1',
  event_name: 'Expo',
  location: null,
  status: 'active',
  starts_at: '2026-06-01T05:00:00.000Z',
  total_revenue_cents: 0,
  total_discount_cents: 0,
  transactions_count: 0,
  items_sold_count: 0,
};
const noon = (y: number, m: number, d: number) => new Date(y, m - 1, d, 12).toISOString();
const parking: EventExpense = {
  local_id: 'x1',
  event_local_id: 'e0',
  name: 'Parking',
  category: 'Parking',
  amount_cents: 150000,
  note: 'Gate 2',
  occurred_at: noon(2026, 3, 9),
  updated_at: noon(2026, 3, 9),
};

test('without an event: banner, disabled add, empty state without an action', () => {
  renderWithStallwise(<ExpensesPage />);
  expect(screen.getByText('Business expenses are coming later')).toBeInTheDocument();
  expect(screen.getByRole('button', { name: 'Add expense' })).toBeDisabled();
  expect(screen.getByText('No active event')).toBeInTheDocument();
  expect(screen.getByText('0 entries')).toBeInTheDocument();
  expect(screen.getByText('No expenses')).toBeInTheDocument();
  expect(screen.getByText('Start an event to add costs')).toBeInTheDocument();
});

test('editing shows the expense as stored, a foreign category included, and saves it unchanged', async () => {
  const user = userEvent.setup();
  const saveExpense = vi.fn(async () => undefined);
  const other = { ...parking, local_id: 'x2', name: 'Hotel', event_local_id: 'e0' };
  renderWithStallwise(<ExpensesPage />, {
    value: {
      data: businessData({ events: [active], event_expenses: [other, { ...parking, event_local_id: 'e1' }] }),
      saveExpense,
    },
  });
  // Only the active event's expenses are listed.
  expect(screen.queryByText('Hotel')).toBeNull();
  await user.click(screen.getByRole('button', { name: 'Edit Parking' }));
  const dialog = screen.getByRole('dialog', { name: 'Edit expense' });
  expect(within(dialog).getByRole('combobox')).toHaveValue('Parking');
  expect(within(dialog).getByRole('option', { name: 'Booth Fee' })).toBeInTheDocument();
  expect(within(dialog).getByDisplayValue('1500')).toBeInTheDocument();
  expect(within(dialog).getByDisplayValue('2026-03-09')).toBeInTheDocument();
  await user.click(within(dialog).getByRole('button', { name: 'Save changes' }));
  expect(saveExpense).toHaveBeenCalledWith(
    expect.objectContaining({
      local_id: 'x1',
      name: 'Parking',
      category: 'Parking',
      amount_cents: 150000,
      occurred_at: noon(2026, 3, 9),
      note: 'Gate 2',
    }),
  );
  expect(screen.queryByRole('dialog')).toBeNull();
});

test('a refused save keeps the dialog, its texts and the message', async () => {
  const user = userEvent.setup();
  const saveExpense = vi.fn(async () => {
    throw new Error('Start or open an event to add event expenses.');
  });
  const deleteExpense = vi.fn(async () => undefined);
  renderWithStallwise(<ExpensesPage />, { value: { data: businessData({ event_expenses: [parking] }), saveExpense, deleteExpense } });
  await user.click(screen.getByRole('button', { name: 'Edit Parking' }));
  const dialog = screen.getByRole('dialog');
  await user.clear(within(dialog).getByPlaceholderText('e.g. Booth fee'));
  await user.type(within(dialog).getByPlaceholderText('e.g. Booth fee'), 'Car park');
  await user.click(within(dialog).getByRole('button', { name: 'Save changes' }));
  expect(await within(dialog).findByText('Start or open an event to add event expenses.')).toBeInTheDocument();
  expect(within(dialog).getByPlaceholderText('e.g. Booth fee')).toHaveValue('Car park');

  await user.click(within(dialog).getByRole('button', { name: 'Cancel' }));
  await user.click(screen.getByRole('button', { name: 'Delete Parking' }));
  expect(deleteExpense).toHaveBeenCalledWith('x1');
});

test('a new expense starts empty on today with the first category', async () => {
  const user = userEvent.setup();
  const saveExpense = vi.fn(async () => undefined);
  renderWithStallwise(<ExpensesPage />, { value: { data: businessData({ events: [active] }), saveExpense } });
  await user.click(screen.getAllByRole('button', { name: 'Add expense' })[0]);
  const dialog = screen.getByRole('dialog', { name: 'Add event expense' });
  expect(within(dialog).getByRole('combobox')).toHaveValue('Booth Fee');
  expect(within(dialog).getAllByRole('option')).toHaveLength(11);
  await user.type(within(dialog).getByPlaceholderText('e.g. Booth fee'), 'Booth');
  await user.type(within(dialog).getByRole('textbox', { name: /Amount/ }), '12.345');
  await user.click(within(dialog).getByRole('button', { name: 'Add expense' }));
  const today = new Date();
  expect(saveExpense).toHaveBeenCalledWith({
    name: 'Booth',
    category: 'Booth Fee',
    amount_cents: 1235,
    occurred_at: noon(today.getFullYear(), today.getMonth() + 1, today.getDate()),
    note: '',
  });
});
