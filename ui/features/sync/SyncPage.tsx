import { Check, Cloud, CloudDownload, HardDrive, LoaderCircle, RefreshCw, ShieldCheck, WifiOff } from 'lucide-react';
import { Button } from '../../components/Button';
import { PageHeader } from '../../components/PageHeader';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import type { SyncState } from '../../domain/types';
import { formatDate } from '../../lib/format';

function OrbitIcon({ state }: { state: SyncState }) {
  if (state === 'syncing') return <LoaderCircle className="spin" />;
  if (state === 'offline') return <WifiOff />;
  return <Cloud />;
}

function statusLabel(state: SyncState, pendingCount: number): string {
  if (state === 'syncing') return 'Sync in progress';
  return pendingCount > 0 ? 'Changes waiting' : 'Cloud status';
}

function CardList({ items }: { items: string[] }) {
  return (
    <ul>
      {items.map((item) => (
        <li key={item}>
          <Check />
          {item}
        </li>
      ))}
    </ul>
  );
}

/** The state of the cloud synchronisation and a refresh by hand. */
export function SyncPage() {
  const { syncState, syncMessage, pendingCount, lastSyncedAt, lastSyncError, data } = useStallwiseState(
    'syncState',
    'syncMessage',
    'pendingCount',
    'lastSyncedAt',
    'lastSyncError',
    'data',
  );
  const { refresh } = useStallwiseActions();
  const failed = syncState === 'error' || syncState === 'offline';
  // The failure's own words, when the pill's message (often a count of waiting
  // changes) does not already say them.
  const failureDetail = failed && lastSyncError && lastSyncError !== syncMessage ? lastSyncError : '';

  return (
    <>
      <PageHeader
        title="Sync & restore"
        description="Your Windows app stays synced with your Stallwise cloud data."
        actions={
          <Button loading={syncState === 'syncing'} onClick={() => refresh().catch(() => undefined)}>
            <RefreshCw size={18} /> Refresh now
          </Button>
        }
      />
      <section className={`sync-hero sync-hero--${syncState}`}>
        <div className="sync-orbit">
          <div>
            <OrbitIcon state={syncState} />
          </div>
          <i />
          <i />
          <i />
        </div>
        <div>
          <span className="sync-status-label">{statusLabel(syncState, pendingCount)}</span>
          <h2>{syncMessage}</h2>
          {failureDetail && (
            <p className="sync-error" role="alert">
              {failureDetail}
            </p>
          )}
          <p>
            {pendingCount > 0
              ? 'Your changes are safely saved on this PC and will sync when Stallwise Cloud is available.'
              : 'Products, stock, events, sales, and expenses are up to date on this device.'}
          </p>
          <p className="last-sync">Last refresh: {lastSyncedAt ? formatDate(lastSyncedAt, true) : 'Not yet synced'}</p>
        </div>
      </section>
      <div className="sync-grid">
        <section className="panel sync-card">
          <div className="sync-card__icon">
            <CloudDownload />
          </div>
          <div>
            <h3>Cloud data</h3>
            <p>Safely refreshes your vendor data without affecting your Android app.</p>
          </div>
          <CardList
            items={[
              ` ${data.products.length} products`,
              ` ${data.sales.length} sales`,
              ` ${data.events.length} events`,
            ]}
          />
        </section>
        <section className="panel sync-card">
          <div className="sync-card__icon sync-card__icon--blue">
            <HardDrive />
          </div>
          <div>
            <h3>Local cache</h3>
            <p>Keeps recently refreshed business data available for a fast, reliable startup.</p>
          </div>
          <CardList items={[' Data stays inside Stallwise', ` ${pendingCount} pending changes`, ' Retries automatically']} />
        </section>
        <section className="panel sync-card">
          <div className="sync-card__icon sync-card__icon--mint">
            <ShieldCheck />
          </div>
          <div>
            <h3>Secure session</h3>
            <p>Your sign-in is protected on this PC and cleared when you sign out.</p>
          </div>
          <CardList items={[' Secure cloud connection', ' Private vendor data', ' Safe sign out']} />
        </section>
      </div>
    </>
  );
}
