import type { Event } from './types';

/** The event sales and expenses belong to now: the first one still active, else none. */
export function activeEventOf(events: readonly Event[]): Event | null {
  return events.find((event) => event.status === 'active') ?? null;
}
