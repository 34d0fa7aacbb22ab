import { fireEvent, screen } from '@testing-library/react';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { emptyWorkspaceState } from '../../core/workspace';
import type { StallwiseContextValue } from '../../core/context';
import { SyncPage } from './SyncPage';

const UP_TO_DATE = 'Products, stock, events, sales, and expenses are up to date on this device.';
const WAITING = 'Your changes are safely saved on this PC and will sync when Stallwise Cloud is available.';

function hero(container: HTMLElement) {
  return container.querySelector('.sync-hero')!;
}

test.each<[Partial<StallwiseContextValue>, string, string, string]>([
  [{ syncState: 'syncing', syncMessage: 'Saving changes…', pendingCount: 2 }, 'Sync in progress', WAITING, 'lucide-loader-circle'],
  [{ syncState: 'offline', syncMessage: '2 changes waiting', pendingCount: 0 }, 'Cloud status', UP_TO_DATE, 'lucide-wifi-off'],
  [{ syncState: 'error', syncMessage: 'Sync failed', pendingCount: 3 }, 'Changes waiting', WAITING, 'lucide-cloud'],
  [{ syncState: 'synced', syncMessage: 'All changes saved', pendingCount: 0 }, 'Cloud status', UP_TO_DATE, 'lucide-cloud'],
])('hero for %j', (value, label, paragraph, iconClass) => {
  const { container } = renderWithStallwise(<SyncPage />, { value });
  expect(hero(container)).toHaveClass(`sync-hero--${value.syncState}`);
  expect(screen.getByText(label)).toHaveClass('sync-status-label');
  expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent(value.syncMessage!);
  expect(screen.getByText(paragraph)).toBeInTheDocument();
  expect(container.querySelector(`.sync-orbit svg.${iconClass}`)).not.toBeNull();
});

test.each([
  [null, 'Last refresh: Not yet synced'],
  ['not a date', 'Last refresh: —'],
  [new Date(2026, 11, 12, 15, 5).toISOString(), 'Last refresh: 12-Dec-2026, 3:05 pm'],
])('last refresh for %j', (lastSyncedAt, text) => {
  const { container } = renderWithStallwise(<SyncPage />, { value: { lastSyncedAt } });
  expect(container.querySelector('.last-sync')).toHaveTextContent(text);
});

test('card counts take everything held locally, and the word never changes', () => {
  const data = emptyWorkspaceState().data;
  data.products = [{} as never];
  data.events = [{} as never, {} as never];
  const { container } = renderWithStallwise(<SyncPage />, { value: { data, pendingCount: 0 } });
  const items = [...container.querySelectorAll('.sync-card li')].map((li) => li.textContent);
  expect(items.slice(0, 6)).toEqual([
    ' 1 products',
    ' 0 sales',
    ' 2 events',
    ' Data stays inside Stallwise',
    ' 0 pending changes',
    ' Retries automatically',
  ]);
});

test.each([
  ['syncing', true],
  ['error', false],
  ['synced', false],
] as const)('"Refresh now" while %s: disabled %s', (syncState, disabled) => {
  const refresh = vi.fn(() => Promise.reject(new Error('offline')));
  renderWithStallwise(<SyncPage />, { value: { syncState, refresh } });
  const button = screen.getByRole<HTMLButtonElement>('button', { name: /Refresh now/ });
  expect(button.disabled).toBe(disabled);
  fireEvent.click(button);
  // A rejected refresh is caught here; the hero reports it through the sync state.
  expect(refresh).toHaveBeenCalledTimes(disabled ? 0 : 1);
});

test.each<[Partial<StallwiseContextValue>, string | null]>([
  [{ syncState: 'error', syncMessage: '1 change waiting', lastSyncError: 'Product name is required.' }, 'Product name is required.'],
  [{ syncState: 'offline', syncMessage: '1 change waiting', lastSyncError: 'Could not resolve host' }, 'Could not resolve host'],
  [{ syncState: 'error', syncMessage: 'Server busy', lastSyncError: 'Server busy' }, null],
  [{ syncState: 'synced', syncMessage: 'All changes saved', lastSyncError: 'old failure' }, null],
])('last failure under the heading for %j', (value, shown) => {
  const { container } = renderWithStallwise(<SyncPage />, { value });
  const detail = container.querySelector('.sync-error');
  if (shown) expect(detail).toHaveTextContent(shown);
  else expect(detail).toBeNull();
});
