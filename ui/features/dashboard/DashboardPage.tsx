import { useEffect, useMemo, useState, type FormEvent } from 'react';
import {
  ArrowRight,
  Banknote,
  Boxes,
  CircleDollarSign,
  Landmark,
  PackageX,
  Percent,
  Plus,
  ReceiptText,
  ShoppingBag,
  TrendingUp,
  TriangleAlert,
  WalletCards,
} from 'lucide-react';
import { Link } from '../../components/router';
import { Button } from '../../components/Button';
import { MetricGrid } from '../../components/MetricGrid';
import { PageHeader } from '../../components/PageHeader';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import type { Event } from '../../domain/types';
import { formatDate, formatMoney } from '../../lib/format';
import { submitForm } from '../../lib/submitForm';
import { dashboardSummary, latestCompletedEvent, localDateTimeText, type DashboardSummary } from './dashboardSummary';
import { LatestEventPanel } from './LatestEventPanel';
import { StartEventModal, type StartEventFields } from './StartEventModal';
import { StockAttentionPanel } from './StockAttentionPanel';

export function DashboardPage() {
  const { data, activeEvent } = useStallwiseState('data', 'activeEvent');
  const { startEvent, completeActiveEvent } = useStallwiseActions();
  const summary = useMemo(() => dashboardSummary(data, activeEvent, new Date()), [data, activeEvent]);
  const latest = useMemo(() => latestCompletedEvent(data.events), [data.events]);

  const [dialogOpen, setDialogOpen] = useState(false);
  const [fields, setFields] = useState<StartEventFields>(() => ({
    name: '',
    location: '',
    startsAt: localDateTimeText(new Date()),
  }));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  // The live mode has no start dialog. Once an event is active (ours, or one
  // pulled from the cloud) the dialog is closed, so it cannot pop up again
  // when that event is finished.
  useEffect(() => {
    if (activeEvent) setDialogOpen(false);
  }, [activeEvent]);

  const onSubmit = (event: FormEvent<HTMLFormElement>) =>
    void submitForm(
      event,
      async () => {
        // Blanks only would start an event without a name.
        if (fields.name.trim() === '') throw new Error('Enter an event name.');
        await startEvent(fields.name, fields.location, fields.startsAt);
        setDialogOpen(false);
        setFields((current) => ({ ...current, name: '' }));
      },
      setBusy,
      setError,
    );

  const dialog = (
    <StartEventModal
      open={dialogOpen && !activeEvent}
      fields={fields}
      onChange={(patch) => setFields((current) => ({ ...current, ...patch }))}
      busy={busy}
      error={error}
      onClose={() => setDialogOpen(false)}
      onSubmit={onSubmit}
    />
  );

  if (activeEvent) {
    return <LiveEventDashboard event={activeEvent} summary={summary} onFinish={() => void completeActiveEvent().catch(() => undefined)} />;
  }

  return (
    <>
      <PageHeader
        title="Business Overview"
        description="Manage inventory, direct sales, and event performance from one place."
        actions={
          <Button type="button" onClick={() => setDialogOpen(true)}>
            <Plus size={18} /> Start event
          </Button>
        }
      />
      <MetricGrid
        className="metrics-grid metrics-grid--overview"
        cards={[
          {
            hero: true,
            label: 'Inventory value',
            value: formatMoney(summary.inventoryValue),
            detail: `${summary.totalUnits} units in stock`,
            tone: 'violet',
            icon: <Boxes size={20} />,
          },
          {
            label: 'Potential revenue',
            value: formatMoney(summary.potentialRevenue),
            detail: 'At current selling prices',
            tone: 'blue',
            icon: <CircleDollarSign size={20} />,
          },
          {
            label: 'Potential profit',
            value: formatMoney(summary.potentialProfit),
            detail: 'Before expenses',
            tone: 'mint',
            icon: <TrendingUp size={20} />,
          },
          {
            label: 'Revenue this month',
            value: formatMoney(summary.revenue),
            detail: 'Business sales only',
            tone: 'violet',
            icon: <ReceiptText size={20} />,
          },
          {
            label: 'Profit this month',
            value: formatMoney(summary.profit),
            detail: `${summary.margin}% margin`,
            tone: 'mint',
            icon: <WalletCards size={20} />,
          },
          {
            label: 'Low stock',
            value: summary.low,
            detail: 'Needs a restock',
            tone: 'amber',
            icon: <TriangleAlert size={20} />,
          },
          {
            label: 'Out of stock',
            value: summary.out,
            detail: 'Products unavailable',
            tone: 'rose',
            icon: <PackageX size={20} />,
          },
        ]}
      />
      <div className="dashboard-panels">
        <LatestEventPanel event={latest} onStart={() => setDialogOpen(true)} />
        <StockAttentionPanel low={summary.low} out={summary.out} />
      </div>
      {dialog}
    </>
  );
}

interface LiveEventDashboardProps {
  event: Event;
  summary: DashboardSummary;
  onFinish: () => void;
}

const quickActions = [
  { to: '/sell', icon: ShoppingBag, title: 'New sale', line: 'Add an event transaction' },
  { to: '/expenses', icon: WalletCards, title: 'Add expense', line: 'Track event costs' },
  { to: '/inventory', icon: Boxes, title: 'Check stock', line: 'Review availability' },
  { to: '/reports', icon: ReceiptText, title: 'Live report', line: 'See event performance' },
] as const;

function LiveEventDashboard({ event, summary, onFinish }: LiveEventDashboardProps) {
  return (
    <>
      <PageHeader
        title={event.event_name}
        description={`${event.location || 'Event'} · Started ${formatDate(event.starts_at, true)}`}
        actions={
          <>
            <Button variant="secondary" type="button" onClick={onFinish}>
              Finish event
            </Button>
            <Link to="/sell" className="button button--primary">
              <ShoppingBag size={18} /> New event sale
            </Link>
          </>
        }
      />
      <div className="event-banner">
        <div>
          <span className="live-pulse" /> EVENT IS LIVE
        </div>
        <p>
          Every new sale is automatically attached to <strong>{event.event_name}</strong>.
        </p>
        <Link to="/reports">
          View live report <ArrowRight size={15} />
        </Link>
      </div>
      <MetricGrid
        className="metrics-grid metrics-grid--event"
        cards={[
          {
            hero: true,
            label: 'Revenue',
            value: formatMoney(summary.revenue),
            detail: `${summary.transactions} transactions`,
            tone: 'violet',
            icon: <CircleDollarSign size={20} />,
          },
          {
            label: 'Net profit',
            value: formatMoney(summary.profit),
            detail: `${summary.margin}% margin`,
            tone: 'mint',
            icon: <TrendingUp size={20} />,
          },
          {
            label: 'Items sold',
            value: summary.items,
            detail: 'Across all transactions',
            tone: 'blue',
            icon: <ShoppingBag size={20} />,
          },
          {
            label: 'Cash',
            value: formatMoney(summary.cash),
            detail: 'Collected at event',
            tone: 'amber',
            icon: <Banknote size={20} />,
          },
          {
            label: 'Bank',
            value: formatMoney(summary.bank),
            detail: 'Digital payments',
            tone: 'blue',
            icon: <Landmark size={20} />,
          },
          {
            label: 'Margin',
            value: `${summary.margin}%`,
            detail: 'After event expenses',
            tone: 'violet',
            icon: <Percent size={20} />,
          },
          {
            label: 'Low stock',
            value: summary.low,
            detail: 'Needs attention',
            tone: 'amber',
            icon: <TriangleAlert size={20} />,
          },
          {
            label: 'Out of stock',
            value: summary.out,
            detail: 'Unavailable products',
            tone: 'rose',
            icon: <PackageX size={20} />,
          },
        ]}
      />
      <div className="dashboard-panels">
        <section className="panel quick-actions">
          <div className="panel-heading">
            <div>
              <span className="eyebrow">Keep moving</span>
              <h2>Event actions</h2>
            </div>
          </div>
          <div className="action-grid">
            {quickActions.map(({ to, icon: Icon, title, line }) => (
              <Link key={to} to={to}>
                <Icon />
                <span>
                  <strong>{title}</strong>
                  <small>{line}</small>
                </span>
                <ArrowRight />
              </Link>
            ))}
          </div>
        </section>
        <StockAttentionPanel low={summary.low} out={summary.out} />
      </div>
    </>
  );
}
