import { render, screen } from '@testing-library/react';
import { useStallwise } from './useStallwise';
import { businessData } from '../test/records';
import { renderWithStallwise } from '../test/renderWithStallwise';

function VendorEmail() {
  const { vendor, activeEvent } = useStallwise();
  return (
    <p>
      {vendor?.email ?? 'nobody'} / {activeEvent?.event_name ?? 'no event'}
    </p>
  );
}

describe('useStallwise', () => {
  it('refuses to work outside the provider', () => {
    const spy = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => render(<VendorEmail />)).toThrow('useStallwise must be used inside StallwiseProvider');
    spy.mockRestore();
  });

  it('reads the mocked value of renderWithStallwise, deriving the active event from the data', () => {
    const event = {
      local_id: 'e1',
      event_name: 'Night Market',
      location: null,
      status: 'active',
      starts_at: '2026-01-01T10:00:00.000Z',
      total_revenue_cents: 0,
      total_discount_cents: 0,
      transactions_count: 0,
      items_sold_count: 0,
    };
    const { value } = renderWithStallwise(<VendorEmail />, {
      path: '/sell',
      value: {
        vendor: { id: 1, business_name: 'B', contact_name: 'C', email: 'v@example.com' },
        data: businessData({ events: [event] }),
      },
    });
    expect(screen.getByText('v@example.com / Night Market')).toBeInTheDocument();
    expect(window.location.pathname).toBe('/sell');
    expect(value.ready).toBe(true);
    expect(vi.isMockFunction(value.saveSale)).toBe(true);
  });
});
