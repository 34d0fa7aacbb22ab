// The fake bridge must load before the bridge module so it starts in desktop mode.
import { cloudRefusal, createFakeBridge, flush, testVendor } from '../../core/testing/fakeBridge';
import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StallwiseProvider } from '../../core/StallwiseProvider';
import { emptyWorkspaceState } from '../../core/workspace';
import { BrandingPage } from './BrandingPage';

// With the real provider the notice must read the queue as the save's own
// sync attempt left it, not as it stood when the save began.
test.each([
  ['the cloud takes the change', true, 'Branding saved to Stallwise Cloud.'],
  ['the cloud refuses it', false, 'Branding saved on this PC. It will reach Stallwise Cloud at the next sync.'],
])('saving when %s', async (_, accepted, message) => {
  const fake = createFakeBridge();
  fake.credential = { token: 'tok', vendorId: '42' };
  fake.cache = { ...emptyWorkspaceState(), vendor: testVendor };
  if (!accepted) {
    fake.cloud('POST /sync', () => {
      throw cloudRefusal(503, 'Stallwise Cloud is busy.');
    });
  }
  const user = userEvent.setup();
  render(
    <StallwiseProvider>
      <BrandingPage />
    </StallwiseProvider>,
  );
  await act(() => flush());
  await user.click(screen.getByRole('button', { name: 'Save branding' }));
  // The push waits for the cache write, which starts after the next frame.
  expect(await screen.findByText(message)).toHaveClass('success-notice');
  const pushed = fake.requests('POST /sync').map((request) => (request.body as { branding?: { business_name: string } }).branding);
  expect(pushed.at(-1)?.business_name).toBe('Test Stall');
});
