import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { Event } from '../../domain/types';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { businessData } from '../../test/records';
import { DashboardPage } from './DashboardPage';

const live: Event = {
  local_id: 'e1',
  event_name: 'Summer Pop-up',
  location: null,
  status: 'active',
  starts_at: '2026-06-01T05:00:00.000Z',
  total_revenue_cents: 0,
  total_discount_cents: 0,
  transactions_count: 0,
  items_sold_count: 0,
};

test('empty workspace shows zero figures and the first-event empty state', () => {
  renderWithStallwise(<DashboardPage />);
  expect(screen.getByRole('heading', { level: 1, name: 'Business Overview' })).toBeInTheDocument();
  expect(screen.getByText('0 units in stock')).toBeInTheDocument();
  expect(screen.getByText('0% margin')).toBeInTheDocument();
  expect(screen.getByText('No events yet')).toBeInTheDocument();
  expect(screen.getByText('Your first event starts here')).toBeInTheDocument();
});

test('a name of blanks is refused in the dialog without calling the action', async () => {
  const user = userEvent.setup();
  const view = renderWithStallwise(<DashboardPage />);
  await user.click(screen.getByRole('button', { name: /Start event/ }));
  const dialog = screen.getByRole('dialog', { name: 'Start a new event' });
  expect(within(dialog).getByPlaceholderText('e.g. Summer Pop-up')).toHaveFocus();
  await user.type(within(dialog).getByPlaceholderText('e.g. Summer Pop-up'), '   ');
  await user.click(within(dialog).getByRole('button', { name: 'Start event' }));
  expect(await within(dialog).findByText('Enter an event name.')).toBeInTheDocument();
  expect(view.value.startEvent).not.toHaveBeenCalled();
});

test('a refusal stays in the dialog with the texts kept', async () => {
  const user = userEvent.setup();
  const startEvent = vi.fn(async () => {
    throw new Error('Finish the active event before starting another.');
  });
  renderWithStallwise(<DashboardPage />, { value: { startEvent } });
  await user.click(screen.getByRole('button', { name: /Start event/ }));
  await user.type(screen.getByPlaceholderText('e.g. Summer Pop-up'), 'Expo');
  await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Start event' }));
  expect(await screen.findByText('Finish the active event before starting another.')).toBeInTheDocument();
  expect(screen.getByPlaceholderText('e.g. Summer Pop-up')).toHaveValue('Expo');
});

test('the dialog closes once the event is live and does not come back when it finishes', async () => {
  const user = userEvent.setup();
  let settle: () => void = () => undefined;
  const startEvent = vi.fn(() => new Promise<void>((resolve) => (settle = resolve)));
  const view = renderWithStallwise(<DashboardPage />, { value: { startEvent } });
  await user.click(screen.getByRole('button', { name: /Start event/ }));
  await user.type(screen.getByPlaceholderText('e.g. Summer Pop-up'), 'Summer Pop-up');
  await user.type(screen.getByPlaceholderText('e.g. Lahore Expo'), 'Lahore Expo');
  const startsAt = (screen.getByLabelText('Starts at') as HTMLInputElement).value;
  expect(startsAt).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}$/);
  await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Start event' }));
  expect(startEvent).toHaveBeenCalledWith('Summer Pop-up', 'Lahore Expo', startsAt);

  // The event is applied at once; the action settles only after its sync attempt.
  view.update({ data: businessData({ events: [live] }) });
  expect(screen.getByRole('heading', { level: 1, name: 'Summer Pop-up' })).toBeInTheDocument();
  expect(screen.queryByRole('dialog')).toBeNull();

  await user.click(screen.getByRole('button', { name: 'Finish event' }));
  expect(view.value.completeActiveEvent).toHaveBeenCalledTimes(1);
  view.update({ data: businessData({ events: [{ ...live, status: 'completed', total_revenue_cents: 150000, transactions_count: 3 }] }) });
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(screen.getByText('Completed')).toBeInTheDocument();
  expect(screen.getByText('PKR 1,500')).toBeInTheDocument();
  settle();

  // The location typed before survives for the next start; the name does not.
  await user.click(screen.getAllByRole('button', { name: /Start event/ })[0]);
  expect(await screen.findByPlaceholderText('e.g. Summer Pop-up')).toHaveValue('');
  expect(screen.getByPlaceholderText('e.g. Lahore Expo')).toHaveValue('Lahore Expo');
});

test('live mode shows the event figures after its expenses', () => {
  renderWithStallwise(<DashboardPage />, { value: {
    data: businessData({
      events: [live],
      sales: [
        {
          local_id: 's1',
          event_local_id: 'e1',
          sale_time: '2026-06-01T06:00:00.000Z',
          payment_method: 'cash',
          customer_name: null,
          customer_instagram: null,
          customer_phone: null,
          subtotal_cents: 100000,
          discount_cents: 0,
          total_cents: 100000,
          total_cost_cents: 40000,
          profit_cents: 60000,
        },
      ],
      event_expenses: [
        {
          local_id: 'x',
          event_local_id: 'e1',
          name: 'Booth',
          category: 'Booth Fee',
          amount_cents: 80000,
          note: null,
          occurred_at: '2026-06-01T07:00:00.000Z',
          updated_at: '2026-06-01T07:00:00.000Z',
        },
      ],
    }),
  } });
  expect(screen.getByText('EVENT IS LIVE')).toBeInTheDocument();
  expect(screen.getByText('1 transactions')).toBeInTheDocument();
  expect(screen.getByText('-20% margin')).toBeInTheDocument();
  expect(screen.getByText('PKR -200')).toBeInTheDocument();
  expect(screen.getByRole('link', { name: /New event sale/ })).toHaveAttribute('href', '/sell');
});
