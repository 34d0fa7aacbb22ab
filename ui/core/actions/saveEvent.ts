import type { Event, EventInput } from '../../domain/types';
import { INVALID_AMOUNT, INVALID_QUANTITY, optionalInteger, trimmedOrNull, upsert } from './actionContext';
import type { ActionContext } from './actionContext';

export async function saveEvent(ctx: ActionContext, input: EventInput): Promise<void> {
  optionalInteger(input.total_revenue_cents, INVALID_AMOUNT);
  optionalInteger(input.total_discount_cents, INVALID_AMOUNT);
  optionalInteger(input.transactions_count, INVALID_QUANTITY);
  optionalInteger(input.items_sold_count, INVALID_QUANTITY);

  const { data } = ctx.workspace();
  const stored = data.events.find((event) => event.local_id === input.local_id);
  if (!stored) throw new Error('This event is no longer available.');

  const event: Event = {
    ...stored,
    ...input,
    event_name: (input.event_name ?? '').trim(),
    location: trimmedOrNull(input.location),
  };
  if (event.event_name === '') throw new Error('Enter an event name.');

  await ctx.recordChange({ events: [event] }, (current) => ({
    ...current,
    events: upsert(current.events, event, 'last'),
  }));
}
