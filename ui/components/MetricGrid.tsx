import { MetricCard, type MetricCardProps } from './MetricCard';

export interface MetricGridProps {
  /** The grid's class, which sets its columns. */
  className: string;
  cards: readonly MetricCardProps[];
}

/** A screen's row of figures: one metric card for each entry, in order. */
export function MetricGrid({ className, cards }: MetricGridProps) {
  return (
    <div className={className}>
      {cards.map((card, index) => (
        <MetricCard key={index} {...card} />
      ))}
    </div>
  );
}
