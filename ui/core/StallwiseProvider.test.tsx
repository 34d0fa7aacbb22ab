// The fake bridge must load before the bridge module so it starts in desktop mode.
import { createFakeBridge, flush, testVendor } from './testing/fakeBridge';
import { act, render, screen } from '@testing-library/react';
import { StrictMode, useEffect } from 'react';
import { StallwiseProvider } from './StallwiseProvider';
import { useStallwise, useStallwiseActions, useStallwiseState } from './useStallwise';
import type { StallwiseContextValue } from './context';
import { emptyWorkspaceState } from './workspace';

let seen: StallwiseContextValue[] = [];

function Probe() {
  const value = useStallwise();
  useEffect(() => {
    seen.push(value);
  });
  return (
    <p>
      {String(value.ready)}|{String(value.authenticated)}|{value.syncMessage}|{value.pendingCount}|
      {value.activeEvent?.event_name ?? '-'}
    </p>
  );
}

beforeEach(() => {
  seen = [];
});

describe('StallwiseProvider', () => {
  it('starts once under strict mode, shows cached data, and keeps its actions stable', async () => {
    const fake = createFakeBridge();
    fake.cache = { ...emptyWorkspaceState(), vendor: testVendor };
    render(
      <StrictMode>
        <StallwiseProvider>
          <Probe />
        </StallwiseProvider>
      </StrictMode>,
    );
    expect(screen.getByText(/^false\|false\|Ready\|0\|/)).toBeInTheDocument();
    await act(() => flush());
    expect(screen.getByText(/^true\|false\|Ready\|0\|-/)).toBeInTheDocument();
    expect(fake.calls.filter((call) => call.cmd === 'device_identity')).toHaveLength(1);

    const first = seen[0];
    await act(async () => {
      await first.startEvent('Craft Fair', '', '2026-03-05T09:30');
    });
    const last = seen[seen.length - 1];
    expect(screen.getByText(/^true\|false\|Ready\|1\|Craft Fair/)).toBeInTheDocument();
    expect(last.vendor).toEqual(testVendor);
    expect(last.saveSale).toBe(first.saveSale);
    expect(last.logout).toBe(first.logout);
    expect(last.data).not.toBe(first.data);
  });

  it('signs in and out through the context value', async () => {
    const fake = createFakeBridge();
    render(
      <StallwiseProvider>
        <Probe />
      </StallwiseProvider>,
    );
    await act(() => flush());
    await act(() => seen[seen.length - 1].login('vendor@example.com', 'pw'));
    expect(screen.getByText(/^true\|true\|Cloud data restored\|0\|/)).toBeInTheDocument();
    await act(() => seen[seen.length - 1].logout());
    expect(screen.getByText(/^true\|false\|Signed out\|0\|/)).toBeInTheDocument();
    expect(fake.credential).toBeNull();
  });

  it('applies nothing when unmounted before the start-up reads finish', async () => {
    const fake = createFakeBridge();
    fake.credential = { token: 'tok', vendorId: '1' };
    const read = fake.hold('cache_read');
    const { unmount } = render(
      <StallwiseProvider>
        <Probe />
      </StallwiseProvider>,
    );
    await read.arrived;
    unmount();
    read.release();
    await flush();
    expect(fake.requests()).toEqual([]);
    expect(seen.every((value) => !value.ready)).toBe(true);
  });

  it('re-renders a component only when what it reads changes', async () => {
    const fake = createFakeBridge();
    fake.credential = { token: 'tok', vendorId: '1' };
    const renders = { login: 0, pending: 0, whole: 0 };
    let saveSale: ReturnType<typeof useStallwiseActions>['saveSale'] | null = null;
    function ReadsLogin() {
      const { login } = useStallwiseActions();
      renders.login += 1;
      return <span>{typeof login}</span>;
    }
    function ReadsPendingCount() {
      const { pendingCount } = useStallwiseState('pendingCount');
      saveSale = useStallwiseActions().saveSale;
      renders.pending += 1;
      return <span>pending {pendingCount}</span>;
    }
    function ReadsEverything() {
      useStallwise();
      renders.whole += 1;
      return null;
    }
    render(
      <StallwiseProvider>
        <ReadsLogin />
        <ReadsPendingCount />
        <ReadsEverything />
      </StallwiseProvider>,
    );
    await act(() => flush());
    const before = { ...renders };

    await act(async () => {
      await saveSale?.({ items: [{ name: 'Charm', quantity: 1, price_cents: 500, cost_cents: 100 }], payment_method: 'cash' });
    });
    expect(fake.requests('POST /sync')).toHaveLength(1);
    // The sale is queued, pushed and pulled: several commits, each a new state.
    expect(renders.whole - before.whole).toBeGreaterThanOrEqual(3);
    // The queue went from 0 to 1 and back to 0.
    expect(renders.pending - before.pending).toBe(2);
    expect(screen.getByText('pending 0')).toBeInTheDocument();
    expect(renders.login).toBe(1);
  });
});
