import { useMemo, useState } from 'react';
import { CalendarDays, PenLine, Plus, ReceiptText, Trash2, WalletCards } from 'lucide-react';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import { MetricGrid } from '../../components/MetricGrid';
import { PageHeader } from '../../components/PageHeader';
import { DataTable } from '../../components/DataTable';
import { SearchBox } from '../../components/SearchBox';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import type { EventExpense } from '../../domain/types';
import { formatDate, formatMoney } from '../../lib/format';
import { ExpenseModal } from './ExpenseModal';
import { listExpenses, summariseExpenses } from './expenseList';

type DialogTarget = { kind: 'closed' } | { kind: 'new' } | { kind: 'edit'; expense: EventExpense };

export function ExpensesPage() {
  const { data, activeEvent } = useStallwiseState('data', 'activeEvent');
  const { saveExpense, deleteExpense } = useStallwiseActions();
  const [search, setSearch] = useState('');
  const [target, setTarget] = useState<DialogTarget>({ kind: 'closed' });

  const listed = useMemo(
    () => listExpenses(data.event_expenses, activeEvent, search),
    [data.event_expenses, activeEvent, search],
  );
  const summary = useMemo(() => summariseExpenses(listed), [listed]);
  const openNew = () => setTarget({ kind: 'new' });

  return (
    <>
      <PageHeader
        title="Expenses"
        description="Track event costs and review spending."
        actions={
          <Button
            type="button"
            onClick={openNew}
            disabled={!activeEvent}
            title={activeEvent ? 'Add an event expense' : 'Start or open an event to add expenses'}
          >
            <Plus size={18} /> Add expense
          </Button>
        }
      />
      {!activeEvent && (
        <div className="api-gap-banner">
          <span>
            <WalletCards size={21} />
          </span>
          <div>
            <strong>Business expenses are coming later</strong>
            <p>For now, expenses are attached to events. Start or open an event to add event expenses.</p>
          </div>
        </div>
      )}
      <MetricGrid
        className="expense-summary"
        cards={[
          {
            hero: true,
            label: 'Event expenses',
            value: formatMoney(summary.total),
            detail: `${summary.count} entries`,
            tone: 'violet',
            icon: <WalletCards size={21} />,
          },
          {
            label: 'Largest expense',
            value: formatMoney(summary.largest?.amount_cents ?? 0),
            detail: summary.largest ? summary.largest.category : 'No expenses',
            tone: 'amber',
            icon: <ReceiptText size={21} />,
          },
          {
            label: 'Current event',
            value: activeEvent ? activeEvent.event_name : 'None',
            detail: activeEvent ? formatDate(activeEvent.starts_at) : 'Start an event to add costs',
            tone: 'blue',
            icon: <CalendarDays size={21} />,
          },
        ]}
      />
      <section className="panel inventory-panel">
        <div className="table-toolbar">
          <SearchBox
            label="Search expenses"
            placeholder="Search expenses…"
            value={search}
            onChange={setSearch}
            iconSize={20}
          />
        </div>
        {listed.length > 0 ? (
          <DataTable columns={['Expense', 'Category', 'Date', 'Notes', 'Amount', '']}>
            {listed.map((expense) => (
              <tr key={expense.local_id}>
                <td>
                  <div className="transaction-cell">
                    <span>
                      <WalletCards size={18} />
                    </span>
                    <strong>{expense.name}</strong>
                  </div>
                </td>
                <td>
                  <Badge tone="neutral">{expense.category}</Badge>
                </td>
                <td>{formatDate(expense.occurred_at)}</td>
                <td className="notes-cell">{expense.note || '—'}</td>
                <td className="money-cell">{formatMoney(expense.amount_cents)}</td>
                <td>
                  <div className="row-actions">
                    <button
                      type="button"
                      aria-label={`Edit ${expense.name}`}
                      onClick={() => setTarget({ kind: 'edit', expense })}
                    >
                      <PenLine size={18} />
                    </button>
                    <button
                      type="button"
                      aria-label={`Delete ${expense.name}`}
                      onClick={() => void deleteExpense(expense.local_id).catch(() => undefined)}
                    >
                      <Trash2 size={18} />
                    </button>
                  </div>
                </td>
              </tr>
            ))}
          </DataTable>
        ) : activeEvent ? (
          <EmptyState
            icon={<WalletCards />}
            title="No event expenses yet"
            message="Add booth fees, travel, packaging, and other event costs."
            action={
              <Button type="button" onClick={openNew}>
                <Plus size={18} /> Add expense
              </Button>
            }
          />
        ) : (
          <EmptyState
            icon={<WalletCards />}
            title="No active event"
            message="Event expenses are available inside completed event reports."
          />
        )}
      </section>
      <ExpenseModal
        open={target.kind !== 'closed'}
        expense={target.kind === 'edit' ? target.expense : null}
        onClose={() => setTarget({ kind: 'closed' })}
        onSave={saveExpense}
      />
    </>
  );
}
