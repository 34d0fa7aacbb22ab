import type { ChartDay } from '../../domain/reportSummary';

export interface ChartBar {
  date: string;
  revenue: number;
  height: number;
  label: string;
}

const dayLabel = new Intl.DateTimeFormat('en', { month: 'short', day: 'numeric' });

/**
 * The latest 16 days with sales, oldest on the left. The scale is the largest
 * day of all days in the period, hidden ones included, so a big day that
 * scrolled out still keeps the bars honest; a bar never drops below 5 %.
 */
export function chartBars(chart: ChartDay[]): ChartBar[] {
  const scale = Math.max(1, ...chart.map((day) => day.revenue));
  return chart.slice(-16).map((day) => {
    const [year, month, date] = day.date.split('-').map(Number);
    return {
      date: day.date,
      revenue: day.revenue,
      height: Math.max(5, (day.revenue / scale) * 100),
      label: dayLabel.format(new Date(year, month - 1, date, 12)),
    };
  });
}
