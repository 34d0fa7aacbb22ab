import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { openExternalUrl } from '../../core/bridge';
import type { Branding } from '../../domain/types';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { businessData } from '../../test/records';
import { SettingsPage } from './SettingsPage';

vi.mock('../../core/bridge', async (original) => ({
  ...(await original<typeof import('../../core/bridge')>()),
  openExternalUrl: vi.fn(async () => undefined),
}));

const vendor = { id: 7, business_name: 'Vendor Co', contact_name: '', email: 'ayesha@example.pk' };

test('account rows fall back from the branding name to the vendor and show "—" without a contact', () => {
  const { rerender } = renderWithStallwise(<SettingsPage />, { value: { vendor, data: businessData({ branding: { business_name: 'Lahore Craft' } as Branding }) } });
  const account = () => Array.from(document.querySelectorAll('.settings-fields > div')).map((row) => row.textContent);
  expect(account()).toEqual(['Business nameLahore Craft', 'Contact name—', 'Emailayesha@example.pk']);
  rerender(<></>);
  renderWithStallwise(<SettingsPage />, { value: { vendor: { ...vendor, email: undefined as unknown as string } } });
  expect(account()).toEqual(['Business nameVendor Co', 'Contact name—', 'Email']);
  expect(document.querySelectorAll('.settings-section')).toHaveLength(5);
});

test('help links open the trusted site through the bridge, not by navigating', async () => {
  const user = userEvent.setup();
  renderWithStallwise(<SettingsPage />, { value: { vendor } });
  const links = within(document.querySelector('.help-links') as HTMLElement).getAllByRole('link');
  expect(links.map((link) => [link.textContent, link.getAttribute('href')])).toEqual([
    ['User guide & website', 'https://stallwise.app'],
    ['Privacy Policy', 'https://stallwise.app/privacy-policy'],
    ['Terms & Conditions', 'https://stallwise.app/terms-and-conditions'],
    ['Data Deletion Request', 'https://stallwise.app/data-deletion'],
  ]);
  await user.click(links[1]);
  expect(openExternalUrl).toHaveBeenCalledWith('https://stallwise.app/privacy-policy');
  expect(window.location.href).not.toContain('privacy-policy');
});

test('sign-out with changes waiting is refused inline once; the next click discards them', async () => {
  const user = userEvent.setup();
  const logout = vi
    .fn()
    .mockRejectedValueOnce(new Error('2 changes have not reached Stallwise Cloud yet. Sign out again to discard them.'))
    .mockResolvedValueOnce(undefined);
  renderWithStallwise(<SettingsPage />, { value: { vendor, logout, pendingCount: 2 } });
  const button = screen.getByRole('button', { name: 'Sign out of Stallwise' });
  await user.click(button);
  expect(logout).toHaveBeenLastCalledWith(undefined);
  expect(await screen.findByRole('alert')).toHaveTextContent('2 changes have not reached Stallwise Cloud yet.');
  await user.click(button);
  expect(logout).toHaveBeenLastCalledWith({ discardPending: true });
  expect(logout).toHaveBeenCalledTimes(2);
});
