import { ArrowRight, CalendarDays } from 'lucide-react';
import { Link } from '../../components/router';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import type { Event } from '../../domain/types';
import { formatDate, formatMoney } from '../../lib/format';

export interface LatestEventPanelProps {
  event: Event | null;
  onStart: () => void;
}

export function LatestEventPanel({ event, onStart }: LatestEventPanelProps) {
  return (
    <section className="panel latest-event">
      <div className="panel-heading">
        <div>
          <span className="eyebrow">Events</span>
          <h2>Latest event</h2>
        </div>
        {event ? <Badge tone="success">Completed</Badge> : <Badge tone="neutral">No events yet</Badge>}
      </div>
      {event ? (
        <div className="latest-event__body">
          <div className="event-date">
            <CalendarDays size={19} />
          </div>
          <div>
            <h3>{event.event_name}</h3>
            <p>
              {event.location || 'No location'} · {formatDate(event.completed_at || event.starts_at)}
            </p>
          </div>
          <div className="latest-stat">
            <small>Revenue</small>
            <strong>{formatMoney(event.total_revenue_cents)}</strong>
          </div>
          <div className="latest-stat">
            <small>Transactions</small>
            <strong>{event.transactions_count ?? 0}</strong>
          </div>
          <Link to="/reports" className="round-link" aria-label="Open reports">
            <ArrowRight size={18} />
          </Link>
        </div>
      ) : (
        <EmptyState
          icon={<CalendarDays />}
          title="Your first event starts here"
          message="Start an event when you arrive at a market or pop-up. Business sales remain separate."
          action={
            <Button variant="secondary" type="button" onClick={onStart}>
              Start an event
            </Button>
          }
        />
      )}
    </section>
  );
}
