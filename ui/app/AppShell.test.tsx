import { act, fireEvent, screen } from '@testing-library/react';
import type { StallwiseContextValue } from '../core/context';
import { renderWithStallwise } from '../test/renderWithStallwise';
import { emptyWorkspaceState } from '../core/workspace';
import type { Branding } from '../domain/types';
import { AppShell } from './AppShell';
import { BrowserRouter } from '../components/router';

function branding(overrides: Partial<Branding>): Branding {
  return {
    business_name: '',
    tagline: '',
    primary_color: '#5B5CFF',
    accent_color: '#13B8FF',
    instagram_handle: '',
    website_url: '',
    receipt_footer_message: '',
    logo_removed: false,
    logo_url: null,
    ...overrides,
  };
}

function renderShell(value: Partial<StallwiseContextValue> = {}, brand?: Partial<Branding>) {
  const data = emptyWorkspaceState().data;
  if (brand) data.branding = branding(brand);
  return renderWithStallwise(
    <BrowserRouter>
      <AppShell>
        <p>screen</p>
      </AppShell>
    </BrowserRouter>,
    { value: { data, ...value }, path: '/' },
  );
}

const shellOf = (container: HTMLElement) => container.querySelector<HTMLElement>('.app-shell')!;

test.each<[Partial<Branding> | undefined, string, string]>([
  [undefined, '#8b5cf6', '#38bdf8'],
  [{ primary_color: '#5B5CFF', accent_color: '#13B8FF' }, '#5B5CFF', '#13B8FF'],
  [{ primary_color: '#abcdef', accent_color: '#0f0' }, '#abcdef', '#38bdf8'],
  [{ primary_color: '5B5CFF', accent_color: '' }, '#8b5cf6', '#38bdf8'],
  [{ primary_color: '#5B5CFF00', accent_color: '#zzzzzz' }, '#8b5cf6', '#38bdf8'],
])('brand colours from %j', (brand, primary, accent) => {
  const { container } = renderShell({}, brand);
  expect(shellOf(container).style.getPropertyValue('--brand-primary')).toBe(primary);
  expect(shellOf(container).style.getPropertyValue('--brand-accent')).toBe(accent);
});

test.each<[string | undefined, string | undefined, string, string]>([
  [undefined, undefined, 'Stallwise', 'S'],
  ['Kiln & Co', 'Vendor Name', 'Kiln & Co', 'K&'],
  ['   ', '  lahore craft studio ', 'lahore craft studio', 'LC'],
  ['', '', 'Stallwise', 'S'],
])('display name from branding %j and vendor %j', (brandName, vendorName, shown, initials) => {
  const vendor = vendorName === undefined ? null : { id: 1, business_name: vendorName, contact_name: '', email: 'a@b.pk' };
  const { container } = renderShell({ vendor }, brandName === undefined ? undefined : { business_name: brandName });
  expect(container.querySelector('.account-pill strong')).toHaveTextContent(new RegExp(`^${shown.replace(/[&]/g, '\\$&')}$`));
  expect(container.querySelector('.account-pill .avatar')).toHaveTextContent(initials);
});

test('a logo replaces the avatar', () => {
  renderShell({}, { business_name: 'Kiln', logo_url: 'https://cdn.example/logo.png' });
  expect(screen.getByAltText('Kiln logo')).toHaveClass('account-logo');
});

test.each<[Partial<StallwiseContextValue>, string, string | null]>([
  [{ syncState: 'synced', syncMessage: 'All changes saved', pendingCount: 0 }, 'Protected & synced', null],
  [{ syncState: 'idle', syncMessage: 'Ready', pendingCount: 0 }, 'Protected & synced', null],
  [{ syncState: 'error', syncMessage: 'Could not reach Stallwise Cloud', pendingCount: 0 }, 'Could not reach Stallwise Cloud', null],
  [{ syncState: 'offline', syncMessage: 'Offline', pendingCount: 0 }, 'Offline', null],
  [{ syncState: 'error', syncMessage: '2 changes waiting', pendingCount: 2 }, '2 pending', '2'],
  [
    { syncState: 'synced', syncMessage: 'All changes saved', pendingCount: 1, cacheWriteError: 'No space left on device' },
    'Changes could not be saved on this PC: No space left on device',
    '1',
  ],
])('cloud card and nav count for %j', (value, status, count) => {
  const { container } = renderShell(value);
  expect(container.querySelector('.cloud-card span')).toHaveTextContent(status);
  const badge = container.querySelector('.nav-count');
  if (count) expect(badge).toHaveTextContent(count);
  else expect(badge).toBeNull();
});

test.each([
  ['No space left on device', 'Changes could not be saved on this PC: No space left on device'],
  [null, null],
])('a failed cache write (%j) shows above the screen', (cacheWriteError, notice) => {
  renderShell({ cacheWriteError });
  if (notice === null) expect(screen.queryByRole('alert')).toBeNull();
  else {
    expect(screen.getByRole('alert')).toHaveTextContent(notice);
    expect(screen.getByRole('alert').nextElementSibling).toHaveTextContent('screen');
  }
});

test('the pill refreshes and a failed refresh is caught', async () => {
  const refresh = vi.fn(() => Promise.reject(new Error('offline')));
  const { container } = renderShell({ syncState: 'offline', syncMessage: 'Offline', refresh });
  const pill = screen.getByTitle('Refresh cloud data');
  expect(pill).toHaveClass('sync-pill', 'sync-pill--offline');
  expect(container.querySelector('.sync-pill svg.lucide-wifi-off')).not.toBeNull();
  await act(async () => fireEvent.click(pill));
  expect(refresh).toHaveBeenCalledTimes(1);
});

test('the drawer opens by the menu button and closes by scrim, close button and a nav click', () => {
  const { container } = renderShell();
  const sidebar = container.querySelector('.sidebar')!;
  const open = () => fireEvent.click(screen.getByRole('button', { name: 'Open menu' }));
  for (const close of [
    () => fireEvent.click(container.querySelector('.sidebar-scrim')!),
    () => fireEvent.click(screen.getByRole('button', { name: 'Close navigation' })),
    () => fireEvent.click(screen.getByRole('link', { name: /Inventory/ })),
  ]) {
    open();
    expect(sidebar).toHaveClass('sidebar--open');
    close();
    expect(sidebar).not.toHaveClass('sidebar--open');
    expect(container.querySelector('.sidebar-scrim')).toBeNull();
  }
});

test('the account menu stays open across navigation and closes by its pill or an entry', () => {
  const { container } = renderShell({ vendor: { id: 1, business_name: 'Kiln', contact_name: '', email: 'kiln@studio.pk' } });
  const pill = container.querySelector<HTMLButtonElement>('.account-pill')!;
  fireEvent.click(pill);
  expect(pill).toHaveAttribute('aria-expanded', 'true');
  expect(container.querySelector('.account-chevron')).toHaveClass('account-chevron--open');
  expect(screen.getByText('kiln@studio.pk')).toBeInTheDocument();
  fireEvent.click(screen.getByRole('link', { name: /Sales History/ }));
  fireEvent.mouseDown(document.body);
  expect(container.querySelector('.account-dropdown')).not.toBeNull();
  fireEvent.click(pill);
  expect(container.querySelector('.account-dropdown')).toBeNull();
  fireEvent.click(pill);
  fireEvent.click(container.querySelector('.account-dropdown a')!);
  expect(window.location.pathname).toBe('/settings');
  expect(container.querySelector('.account-dropdown')).toBeNull();
});

test('sign-out with nothing pending closes the menu and calls logout at once', async () => {
  const { container, value } = renderShell({ pendingCount: 0 });
  fireEvent.click(container.querySelector('.account-pill')!);
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Sign out' })));
  expect(value.logout).toHaveBeenCalledWith(undefined);
  expect(container.querySelector('.account-dropdown')).toBeNull();
});

test('a refused sign-out shows why in the menu and the next click confirms the discard', async () => {
  const refusal = 'You have 2 changes that have not reached Stallwise Cloud. Sign out again to discard them.';
  let refuse: () => void = () => {};
  const logout = vi.fn<StallwiseContextValue['logout']>((options) =>
    options?.discardPending
      ? Promise.resolve()
      : new Promise<void>((_resolve, reject) => (refuse = () => reject(new Error(refusal)))),
  );
  const { container } = renderShell({ pendingCount: 2, logout });
  fireEvent.click(container.querySelector('.account-pill')!);
  fireEvent.click(screen.getByRole('button', { name: 'Sign out' }));
  // The guard first tries to deliver the queue; meanwhile a second click does nothing.
  expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Sign out' }).disabled).toBe(true);
  await act(async () => refuse());
  expect(screen.getByRole('alert')).toHaveTextContent(refusal);
  expect(container.querySelector('.account-dropdown')).not.toBeNull();
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Sign out' })));
  expect(logout).toHaveBeenLastCalledWith({ discardPending: true });
});

test.each([
  ['a command\'s refusal', '{"code":"credential_store_failed","message":"The keyring is locked.","status":null}', 'The keyring is locked.'],
  ['nothing readable', undefined, 'Something went wrong.'],
])('a failed sign-out with %s shows its words in the menu', async (_name, failure, text) => {
  const logout = vi.fn<StallwiseContextValue['logout']>(() => Promise.reject(failure));
  const { container } = renderShell({ pendingCount: 0, logout });
  fireEvent.click(container.querySelector('.account-pill')!);
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Sign out' })));
  expect(screen.getByRole('alert')).toHaveTextContent(text);
});
