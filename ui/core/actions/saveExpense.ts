import { activeEventOf } from '../../domain/activeEvent';
import type { EventExpense, ExpenseInput } from '../../domain/types';
import { INVALID_AMOUNT, requireInteger, trimmedOrNull, upsert } from './actionContext';
import type { ActionContext } from './actionContext';

export async function saveExpense(ctx: ActionContext, input: ExpenseInput): Promise<void> {
  const amount = requireInteger(input.amount_cents, INVALID_AMOUNT);
  const { data } = ctx.workspace();
  const existing = input.local_id
    ? data.event_expenses.find((expense) => expense.local_id === input.local_id)
    : undefined;

  // An edited expense stays with the event it was recorded for; only a new
  // one needs, and joins, the active event.
  let eventLocalId: string;
  if (existing) {
    eventLocalId = existing.event_local_id;
  } else {
    const active = activeEventOf(data.events);
    if (!active) throw new Error('Start or open an event to add event expenses.');
    eventLocalId = active.local_id;
  }

  const now = ctx.now();
  const expense: EventExpense = {
    local_id: existing ? existing.local_id : ctx.newId(),
    event_local_id: eventLocalId,
    name: (input.name ?? '').trim(),
    category: input.category,
    amount_cents: amount,
    note: trimmedOrNull(input.note),
    occurred_at: input.occurred_at || now,
    updated_at: now,
  };

  await ctx.recordChange({ event_expenses: [expense] }, (current) => ({
    ...current,
    event_expenses: upsert(current.event_expenses, expense, 'first'),
  }));
}
