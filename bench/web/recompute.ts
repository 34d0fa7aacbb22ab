// The figures the dashboard, reports and sales-history screens compute from
// the workspace, timed over a generated workspace. Bundled by
// bench/web/run.mjs and run in Node; every call is the one the screen makes.
import { loadCacheDocument } from '../../ui/core/cacheDocument';
import type { Event } from '../../ui/domain/types';
import { dashboardSummary, latestCompletedEvent } from '../../ui/features/dashboard/dashboardSummary';
import { chartBars } from '../../ui/features/reports/chartBars';
import { buildReportSummary, localDateKey, scopeTitle } from '../../ui/domain/reportSummary';
import type { ReportFilter } from '../../ui/domain/reportSummary';
import { listSales, summariseSales } from '../../ui/features/sales/salesHistory';

export interface Timings {
  name: string;
  samples: number[];
}

function time(runs: number, fn: () => unknown): number[] {
  fn();
  fn();
  const samples: number[] = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    fn();
    samples.push(performance.now() - start);
  }
  return samples;
}

export function recompute(text: string, runs: number, now: Date): Timings[] {
  const workspace = loadCacheDocument(JSON.parse(text));
  if (!workspace) throw new Error('generated workspace did not load');
  const { data } = workspace;
  const activeEvent: Event | null = data.events.find((event) => event.status === 'active') ?? null;

  // As the screen opens: the month to date, scoped to the running event.
  const monthStart = localDateKey(new Date(now.getFullYear(), now.getMonth(), 1));
  const today = localDateKey(now);
  const opening: ReportFilter = {
    scope: activeEvent ? `event:${activeEvent.local_id}` : 'all',
    startDate: monthStart,
    endDate: today,
    payment: 'all',
  };
  // The heaviest choice: every sale of the year.
  const yearAgo = new Date(now.getTime() - 366 * 24 * 3600 * 1000);
  const wholeYear: ReportFilter = { scope: 'all', startDate: localDateKey(yearAgo), endDate: today, payment: 'all' };

  const reports = (filter: ReportFilter) => () => {
    const summary = buildReportSummary(data, filter);
    scopeTitle(data, filter.scope);
    return chartBars(summary.chart);
  };

  const salesHistory = (search: string) => () => {
    const listed = listSales({ sales: data.sales, events: data.events }, search, 'all');
    const summary = summariseSales(listed, data.sale_items);
    const quantities = new Map<string, number>();
    for (const line of data.sale_items) {
      quantities.set(line.sale_local_id, (quantities.get(line.sale_local_id) ?? 0) + line.quantity);
    }
    return [summary, quantities];
  };

  return [
    {
      name: 'dashboard figures (running event)',
      samples: time(runs, () => [dashboardSummary(data, activeEvent, now), latestCompletedEvent(data.events)]),
    },
    {
      name: 'dashboard figures (no event, this month)',
      samples: time(runs, () => [dashboardSummary(data, null, now), latestCompletedEvent(data.events)]),
    },
    { name: 'reports figures (opening filter)', samples: time(runs, reports(opening)) },
    { name: 'reports figures (all sales, whole year)', samples: time(runs, reports(wholeYear)) },
    { name: 'sales-history figures (no search)', samples: time(runs, salesHistory('')) },
    { name: 'sales-history figures (search "noor")', samples: time(runs, salesHistory('noor')) },
  ];
}
