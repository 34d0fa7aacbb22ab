import { fireEvent, screen } from '@testing-library/react';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { ReportsPage } from './ReportsPage';
import { businessData, event, localIso, sale } from '../../test/records';

const now = new Date();
const thisMonth = (day: number, hour = 12) => localIso(now.getFullYear(), now.getMonth() + 1, day, hour);

test('opens on the active event from the first of the month and shows its figures', () => {
  const data = businessData({
    events: [event({ local_id: 'e1', event_name: 'Spring Fair', status: 'active' })],
    sales: [
      sale({ local_id: 's1', event_local_id: 'e1', sale_time: thisMonth(1, 0), total_cents: 150000, payment_method: 'bank' }),
      sale({ local_id: 's2', sale_time: thisMonth(1), total_cents: 99900 }),
    ],
  });
  renderWithStallwise(<ReportsPage />, { value: { data } });
  expect(screen.getByLabelText('Report scope')).toHaveValue('event:e1');
  expect(screen.getByRole('option', { name: 'Spring Fair · Live' })).toBeInTheDocument();
  expect(screen.getByText('Spring Fair', { selector: 'strong' })).toBeInTheDocument();
  expect(screen.getAllByText('1 transactions').length).toBeGreaterThan(0);
  expect(document.querySelectorAll('.bar-column')).toHaveLength(1);
  expect((document.querySelector('.donut') as HTMLElement).style.background).toContain('0%');
  // The legend rows: an i dot, the method and its amount.
  const legend = [...document.querySelectorAll('.donut-legend > div')].map((row) =>
    [...row.children].map((cell) => `${cell.tagName.toLowerCase()}.${cell.className}:${cell.textContent}`),
  );
  expect(legend).toEqual([
    ['i.dot purple:', 'span.:Cash', 'strong.:PKR 0'],
    ['i.dot blue:', 'span.:Bank', 'strong.:PKR 1,500'],
  ]);
});

test('empty period shows the empty chart and a zero margin', () => {
  renderWithStallwise(<ReportsPage />, { value: { data: businessData() } });
  expect(screen.getByText('No revenue in this period')).toBeInTheDocument();
  expect(screen.getByText('0%')).toBeInTheDocument();
});

test('the scope returns to everything when the chosen event leaves the workspace', () => {
  const withEvent = businessData({ events: [event({ local_id: 'e1', event_name: 'Fair', status: 'active' })] });
  const view = renderWithStallwise(<ReportsPage />, { value: { data: withEvent } });
  expect(screen.getByLabelText('Report scope')).toHaveValue('event:e1');
  view.update({ data: businessData() });
  expect(screen.getByLabelText('Report scope')).toHaveValue('all');
  expect(screen.getByText('All sales and events', { selector: 'strong' })).toBeInTheDocument();
});

test('a clear start date selects nothing and reads as a dash', () => {
  const data = businessData({ sales: [sale({ local_id: 's1', sale_time: thisMonth(1), total_cents: 500 })] });
  renderWithStallwise(<ReportsPage />, { value: { data } });
  fireEvent.change(screen.getByLabelText('Starting date'), { target: { value: '' } });
  expect(document.querySelector('.report-filter-summary span')?.textContent).toMatch(/^— – .* · 0 transactions$/);
});
