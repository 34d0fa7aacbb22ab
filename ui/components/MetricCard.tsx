import type { ReactNode } from 'react';

export type MetricTone = 'violet' | 'mint' | 'blue' | 'amber' | 'rose';

export interface MetricCardProps {
  label: ReactNode;
  value: ReactNode;
  detail?: ReactNode;
  icon?: ReactNode;
  tone?: MetricTone;
  hero?: boolean;
}

export function MetricCard({ label, value, detail, icon, tone = 'violet', hero = false }: MetricCardProps) {
  const classes = ['metric-card', `metric-card--${tone}`, hero ? 'metric-card--hero' : ''].filter(Boolean).join(' ');
  return (
    <article className={classes}>
      <div className="metric-card__top">
        <span>{label}</span>
        <div className="metric-icon">{icon}</div>
      </div>
      <strong>{value}</strong>
      {detail && <small>{detail}</small>}
      {hero && <div className="metric-glow" />}
    </article>
  );
}
