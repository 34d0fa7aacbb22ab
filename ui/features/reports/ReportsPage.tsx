import { useEffect, useMemo, useState } from 'react';
import {
  ArrowDownToLine,
  Banknote,
  ChartColumn,
  CircleDollarSign,
  CreditCard,
  PackageCheck,
  Percent,
  ReceiptText,
  TrendingUp,
  WalletCards,
} from 'lucide-react';
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import { ErrorNotice } from '../../components/ErrorNotice';
import { MetricGrid } from '../../components/MetricGrid';
import { PageHeader } from '../../components/PageHeader';
import { exportDetailedReport } from '../../core/desktop';
import { useStallwiseState } from '../../core/useStallwise';
import { failureMessage } from '../../lib/failureMessage';
import { formatDate, formatMoney, percentOf } from '../../lib/format';
import {
  buildReportSummary,
  localDateKey,
  scopeTitle,
  type PaymentFilter,
  type ReportFilter,
  type ReportScope,
} from '../../domain/reportSummary';
import { chartBars } from './chartBars';

/** Noon of a local calendar day, so the shown date never slips across midnight. */
function noonOf(day: string): Date | null {
  const [year, month, date] = day.split('-').map(Number);
  if (!year || !month || !date) return null;
  return new Date(year, month - 1, date, 12);
}

function initialFilter(activeEventId: string | null): ReportFilter {
  const today = new Date();
  return {
    scope: activeEventId ? `event:${activeEventId}` : 'all',
    startDate: localDateKey(new Date(today.getFullYear(), today.getMonth(), 1)),
    endDate: localDateKey(today),
    payment: 'all',
  };
}

export function ReportsPage() {
  const { data, activeEvent } = useStallwiseState('data', 'activeEvent');
  const [filter, setFilter] = useState<ReportFilter>(() => initialFilter(activeEvent?.local_id ?? null));
  const [exportError, setExportError] = useState('');

  // An event that leaves the workspace (after a pull) would leave the screen
  // titled "All sales and events" while still showing that event's records:
  // the scope itself returns to everything.
  const scopedEventGone =
    filter.scope.startsWith('event:') && !data.events.some((event) => `event:${event.local_id}` === filter.scope);
  useEffect(() => {
    if (scopedEventGone) setFilter((current) => ({ ...current, scope: 'all' }));
  }, [scopedEventGone]);

  const summary = useMemo(() => buildReportSummary(data, filter), [data, filter]);
  const title = scopeTitle(data, filter.scope);
  const bars = useMemo(() => chartBars(summary.chart), [summary.chart]);
  const cashShare = percentOf(summary.cash, summary.revenue);

  const update = (change: Partial<ReportFilter>) => setFilter((current) => ({ ...current, ...change }));

  // A cancelled save dialog resolves with null and stays silent.
  const exportReport = async () => {
    setExportError('');
    try {
      await exportDetailedReport(data, filter, summary);
    } catch (failure) {
      setExportError(failureMessage(failure, 'The report could not be exported.'));
    }
  };

  const startShown = noonOf(filter.startDate);
  const endShown = noonOf(filter.endDate);

  return (
    <div className="page">
      <PageHeader
        eyebrow="Performance"
        title="Reports"
        description="Filter performance by date, event, and payment method, then export every underlying record."
        actions={
          <Button variant="secondary" type="button" onClick={() => void exportReport()}>
            <ArrowDownToLine size={17} /> Export detailed report
          </Button>
        }
      />
      <ErrorNotice message={exportError} />

      <section className="report-filter-panel panel">
        <label>
          Report scope
          <select value={filter.scope} onChange={(e) => update({ scope: e.target.value as ReportScope })}>
            <option value="all">All sales and events</option>
            <option value="business">Business sales only</option>
            {data.events.map((event) => (
              <option key={event.local_id} value={`event:${event.local_id}`}>
                {event.event_name}
                {event.status === 'active' ? ' · Live' : ''}
              </option>
            ))}
          </select>
        </label>
        <label>
          Starting date
          <input
            type="date"
            value={filter.startDate}
            max={filter.endDate}
            onChange={(e) => update({ startDate: e.target.value })}
          />
        </label>
        <label>
          Ending date
          <input
            type="date"
            value={filter.endDate}
            min={filter.startDate}
            onChange={(e) => update({ endDate: e.target.value })}
          />
        </label>
        <label>
          Payment method
          <select value={filter.payment} onChange={(e) => update({ payment: e.target.value as PaymentFilter })}>
            <option value="all">Cash and Bank</option>
            <option value="cash">Cash only</option>
            <option value="bank">Bank only</option>
          </select>
        </label>
        <div className="report-filter-summary">
          <strong>{title}</strong>
          <span>
            {formatDate(startShown)} – {formatDate(endShown)} · {summary.sales.length} transactions
          </span>
        </div>
      </section>

      <MetricGrid
        className="report-metrics"
        cards={[
          {
            hero: true,
            label: 'Revenue',
            value: formatMoney(summary.revenue),
            detail: `${summary.sales.length} transactions`,
            icon: <CircleDollarSign size={20} />,
          },
          {
            label: 'Net profit',
            value: formatMoney(summary.profit),
            detail: 'After making cost and expenses',
            tone: 'mint',
            icon: <TrendingUp size={20} />,
          },
          {
            label: 'Margin',
            value: `${summary.margin}%`,
            detail: 'Net profit ÷ revenue',
            tone: 'violet',
            icon: <Percent size={20} />,
          },
          {
            label: 'Making cost',
            value: formatMoney(summary.cost),
            detail: 'Cost of sold items',
            tone: 'amber',
            icon: <PackageCheck size={20} />,
          },
          {
            label: 'Expenses',
            value: formatMoney(summary.expenses),
            detail: `${summary.expenseRecords.length} expense records`,
            tone: 'rose',
            icon: <WalletCards size={20} />,
          },
          {
            label: 'Cash',
            value: formatMoney(summary.cash),
            detail: 'Cash payments',
            tone: 'amber',
            icon: <Banknote size={20} />,
          },
          {
            label: 'Bank',
            value: formatMoney(summary.bank),
            detail: 'Bank payments',
            tone: 'blue',
            icon: <CreditCard size={20} />,
          },
          {
            label: 'Items sold',
            value: String(summary.itemsSold),
            detail: 'Across selected period',
            tone: 'blue',
            icon: <ReceiptText size={20} />,
          },
        ]}
      />

      <div className="report-panels">
        <section className="panel chart-panel">
          <div className="panel-heading">
            <div>
              <span className="eyebrow">Revenue</span>
              <h2>Sales over time</h2>
            </div>
            <strong>{formatMoney(summary.revenue)}</strong>
          </div>
          {bars.length > 0 ? (
            <div className="bar-chart">
              {bars.map((bar) => (
                <div className="bar-column" key={bar.date}>
                  <div className="bar-tooltip">{formatMoney(bar.revenue)}</div>
                  <div className="bar-track">
                    <div className="bar" style={{ height: `${bar.height}%` }} />
                  </div>
                  <span>{bar.label}</span>
                </div>
              ))}
            </div>
          ) : (
            <EmptyState
              icon={<ChartColumn size={26} />}
              title="No revenue in this period"
              message="Adjust the filters or complete a sale to build this chart."
            />
          )}
        </section>
        <section className="panel payment-panel">
          <div className="panel-heading">
            <div>
              <span className="eyebrow">Tender mix</span>
              <h2>Payment methods</h2>
            </div>
          </div>
          <div className="donut-wrap">
            <div
              className="donut"
              style={{
                background: `conic-gradient(var(--brand-primary) 0 ${cashShare}%, var(--brand-accent) ${cashShare}% 100%)`,
              }}
            >
              <div>
                <strong>{summary.sales.length}</strong>
                <span>sales</span>
              </div>
            </div>
          </div>
          <div className="donut-legend">
            <div>
              <i className="dot purple" />
              <span>Cash</span>
              <strong>{formatMoney(summary.cash)}</strong>
            </div>
            <div>
              <i className="dot blue" />
              <span>Bank</span>
              <strong>{formatMoney(summary.bank)}</strong>
            </div>
          </div>
        </section>
      </div>
    </div>
  );
}
