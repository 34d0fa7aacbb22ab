import { act, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { removeBrandingLogo, StallwiseApiError, uploadBrandingLogo } from '../../core/bridge';
import type { Branding } from '../../domain/types';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { businessData } from '../../test/records';
import { BrandingPage } from './BrandingPage';
import { buildBrandingForm, logoInitials } from './brandingForm';

vi.mock('../../core/bridge', async (original) => ({
  ...(await original<typeof import('../../core/bridge')>()),
  uploadBrandingLogo: vi.fn(),
  removeBrandingLogo: vi.fn(),
}));
const upload = vi.mocked(uploadBrandingLogo);
const remove = vi.mocked(removeBrandingLogo);

const stored: Branding = {
  business_name: 'Lahore Craft',
  tagline: 'Handmade',
  primary_color: '#112233',
  accent_color: '#445566',
  instagram_handle: '@lahorecraft',
  website_url: '',
  receipt_footer_message: 'Come again!',
  logo_removed: false,
  logo_url: 'https://cdn.example/logo.png',
};
const vendor = { id: 7, business_name: 'Vendor Co', contact_name: 'Ayesha', email: 'a@example.pk' };
const save = () => screen.getByRole('button', { name: 'Save branding' });

beforeEach(() => {
  upload.mockReset();
  remove.mockReset();
});

test.each([
  ['moonstone', 'MO'],
  ['a shop', 'A '],
  ['', 'SW'],
  ['Z', 'Z'],
  ['😀 Joy', '😀 '],
])('logo initials of %j are %j', (name, initials) => {
  expect(logoInitials(name)).toBe(initials);
});

test('the form overlays the stored record on the defaults and keeps unknown keys', () => {
  expect(buildBrandingForm(undefined, 'Vendor Co')).toEqual({
    primary_color: '#5B5CFF',
    accent_color: '#13B8FF',
    receipt_footer_message: 'Thank you for your purchase!',
    business_name: 'Vendor Co',
  });
  const form = buildBrandingForm({ ...stored, business_name: '', extra: 1 } as Branding, undefined);
  expect(form).toMatchObject({ business_name: '', primary_color: '#112233', extra: 1 });
});

test.each([
  [0, 'Branding saved to Stallwise Cloud.'],
  [1, 'Branding saved on this PC. It will reach Stallwise Cloud at the next sync.'],
])('saving with %i changes left in the queue says "%s"', async (pendingCount, message) => {
  const user = userEvent.setup();
  const view = renderWithStallwise(<BrandingPage />, { value: { vendor, pendingCount, data: businessData({ branding: stored }) } });
  await user.clear(screen.getByRole('textbox', { name: 'Tagline' }));
  await user.type(screen.getByRole('textbox', { name: 'Tagline' }), 'New line');
  await user.click(save());
  expect(view.value.saveBranding).toHaveBeenCalledWith({ ...stored, tagline: 'New line' });
  expect(await screen.findByText(message)).toHaveClass('success-notice');
});

test('colour fields: picker and text share the key, bad text blocks the save, restore does not save', async () => {
  const user = userEvent.setup();
  const view = renderWithStallwise(<BrandingPage />, { value: { vendor, data: businessData({ branding: { ...stored, accent_color: '' } }) } });
  const text = screen.getByRole('textbox', { name: 'Primary color' });
  const picker = screen.getByLabelText('Primary color picker');
  expect(screen.getByLabelText('Accent color picker')).toHaveValue('#13b8ff');
  await user.clear(text);
  await user.type(text, '#5B5CF');
  expect(picker).toHaveValue('#000000');
  await user.click(save());
  expect(view.value.saveBranding).not.toHaveBeenCalled();
  await user.type(text, 'F');
  expect(picker).toHaveValue('#5b5cff');

  await user.type(screen.getByRole('textbox', { name: 'Website' }), 'not a url');
  await user.click(save());
  expect(view.value.saveBranding).not.toHaveBeenCalled();
  await user.clear(screen.getByRole('textbox', { name: 'Website' }));

  await user.clear(screen.getByRole('textbox', { name: 'Receipt footer' }));
  await user.click(screen.getByRole('button', { name: 'Restore Stallwise colors' }));
  expect(text).toHaveValue('#5B5CFF');
  expect(screen.getByRole('textbox', { name: 'Accent color' })).toHaveValue('#13B8FF');
  expect(screen.getByRole('textbox', { name: 'Receipt footer' })).toHaveValue('Thank you for your purchase!');
  expect(view.value.saveBranding).not.toHaveBeenCalled();
  await user.click(save());
  expect(view.value.saveBranding).toHaveBeenCalledWith(expect.objectContaining({ primary_color: '#5B5CFF', website_url: '' }));
});

test('a sync that replaces the stored branding drops unsaved edits', async () => {
  const user = userEvent.setup();
  const view = renderWithStallwise(<BrandingPage />, { value: { vendor, data: businessData({ branding: stored }) } });
  await user.type(screen.getByRole('textbox', { name: 'Tagline' }), ' edited');
  view.update({ data: businessData({ branding: { ...stored, tagline: 'From the cloud' } }) });
  expect(screen.getByRole('textbox', { name: 'Tagline' })).toHaveValue('From the cloud');
});

test('choosing a logo: new preview and notice, silent cancel, native refusal shown, save held meanwhile', async () => {
  const user = userEvent.setup();
  let finish: (url: string | null) => void = () => undefined;
  upload.mockImplementationOnce(() => new Promise((resolve) => (finish = resolve)));
  const view = renderWithStallwise(<BrandingPage />, { value: { vendor, data: businessData({ branding: { ...stored, logo_url: null } }) } });
  expect(document.querySelector('.logo-preview')).toHaveTextContent('LA');
  expect(screen.queryByRole('button', { name: 'Remove' })).toBeNull();

  await user.click(screen.getByRole('button', { name: 'Choose logo' }));
  expect(screen.getByRole('button', { name: 'Choose logo' })).toBeDisabled();
  expect(save()).toBeDisabled();
  await act(async () => finish('https://cdn.example/new.png'));
  expect(screen.getByRole('img', { name: 'Business logo' })).toHaveAttribute('src', 'https://cdn.example/new.png');
  expect(view.value.refresh).toHaveBeenCalledTimes(1);
  expect(screen.getByText('Logo uploaded and shared with your Stallwise account.')).toBeInTheDocument();
  expect(save()).toBeEnabled();

  upload.mockResolvedValueOnce(null);
  await user.click(screen.getByRole('button', { name: 'Choose logo' }));
  expect(screen.queryByText('Logo uploaded and shared with your Stallwise account.')).toBeNull();
  expect(screen.queryByRole('alert')).toBeNull();
  expect(view.value.refresh).toHaveBeenCalledTimes(1);

  upload.mockRejectedValueOnce('{"code":"logo_too_large","message":"Choose a logo smaller than 2 MB.","status":null}');
  await user.click(screen.getByRole('button', { name: 'Choose logo' }));
  expect(await screen.findByRole('alert')).toHaveTextContent('Choose a logo smaller than 2 MB.');
});

test('removing the logo: a declined prompt changes nothing; a failed refresh still drops the logo from the form', async () => {
  const user = userEvent.setup();
  const confirm = vi.spyOn(window, 'confirm');
  const refresh = vi.fn().mockRejectedValue(new StallwiseApiError('Unable to reach Stallwise Cloud.'));
  const view = renderWithStallwise(<BrandingPage />, { value: { vendor, refresh, data: businessData({ branding: stored }) } });

  confirm.mockReturnValueOnce(false);
  await user.click(screen.getByRole('button', { name: 'Remove' }));
  expect(confirm).toHaveBeenCalledWith('Remove the business logo from Stallwise?');
  expect(remove).not.toHaveBeenCalled();

  confirm.mockReturnValueOnce(true);
  remove.mockRejectedValueOnce(new StallwiseApiError('Your session has expired. Please sign in again.'));
  await user.click(screen.getByRole('button', { name: 'Remove' }));
  expect(await screen.findByRole('alert')).toHaveTextContent('Your session has expired. Please sign in again.');
  expect(screen.getByRole('img', { name: 'Business logo' })).toBeInTheDocument();

  confirm.mockReturnValueOnce(true);
  remove.mockResolvedValueOnce(undefined);
  await user.click(screen.getByRole('button', { name: 'Remove' }));
  expect(await screen.findByText('Unable to reach Stallwise Cloud.')).toBeInTheDocument();
  expect(screen.queryByRole('img', { name: 'Business logo' })).toBeNull();
  expect(document.querySelector('.logo-preview')).toHaveTextContent('LA');
  await user.click(save());
  expect(view.value.saveBranding).toHaveBeenCalledWith(expect.objectContaining({ logo_url: null, logo_removed: true }));
  confirm.mockRestore();
});
