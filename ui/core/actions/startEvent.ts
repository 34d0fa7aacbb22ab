import { activeEventOf } from '../../domain/activeEvent';
import type { Event } from '../../domain/types';
import { trimmedOrNull } from './actionContext';
import type { ActionContext } from './actionContext';

export async function startEvent(
  ctx: ActionContext,
  name: string,
  location: string,
  start: string,
): Promise<void> {
  const { data } = ctx.workspace();
  if (activeEventOf(data.events)) throw new Error('Finish the active event before starting another.');
  const eventName = (name ?? '').trim();
  if (eventName === '') throw new Error('Enter an event name.');
  // A date-time without a zone (as a datetime-local field gives it) is read
  // as local time; a text that is no date makes this throw before anything changes.
  const startsAt = new Date(start).toISOString();

  const event: Event = {
    local_id: ctx.newId(),
    event_name: eventName,
    location: trimmedOrNull(location),
    status: 'active',
    starts_at: startsAt,
    total_revenue_cents: 0,
    total_discount_cents: 0,
    transactions_count: 0,
    items_sold_count: 0,
  };

  await ctx.recordChange({ events: [event] }, (current) => ({
    ...current,
    events: [event, ...current.events],
  }));
}
