import type { ActionContext } from './actionContext';

export async function deleteExpense(ctx: ActionContext, expenseLocalId: string): Promise<void> {
  const { data } = ctx.workspace();
  if (!data.event_expenses.some((expense) => expense.local_id === expenseLocalId)) return;
  const change = {
    sync_operations: [
      {
        entity_type: 'event_expense' as const,
        local_id: expenseLocalId,
        operation: 'delete' as const,
        occurred_at: ctx.now(),
      },
    ],
  };
  await ctx.recordChange(change, (current) => ({
    ...current,
    event_expenses: current.event_expenses.filter((expense) => expense.local_id !== expenseLocalId),
  }));
}
