import { useMemo, useState, type FormEvent } from 'react';
import { ErrorNotice } from '../../components/ErrorNotice';
import { Field } from '../../components/Field';
import { FormActions } from '../../components/FormActions';
import { Modal } from '../../components/Modal';
import { MoneyInput } from '../../components/MoneyInput';
import type { EventExpense, ExpenseInput } from '../../domain/types';
import { toCents } from '../../lib/format';
import { fillOnAttach } from '../../lib/fillOnAttach';
import { submitForm } from '../../lib/submitForm';
import { centsToPlainText } from '../../domain/moneyText';
import { categoryOptions, expenseCategories, expenseDateText, noonOfLocalDate } from './expenseList';

export interface ExpenseModalProps {
  expense: EventExpense | null;
  open: boolean;
  onClose: () => void;
  onSave: (input: ExpenseInput) => Promise<void>;
}

export function ExpenseModal({ expense, open, onClose, onSave }: ExpenseModalProps) {
  const [name, setName] = useState('');
  const [category, setCategory] = useState<string>(expenseCategories[0]);
  const [amount, setAmount] = useState('');
  const [date, setDate] = useState('');
  const [notes, setNotes] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  // Each opening attaches a new form element; the first time it is seen the
  // fields are filled from the expense (or the defaults). Busy and error are
  // left alone, so an earlier refusal stays until the next submit.
  const fillForm = useMemo(
    () =>
      fillOnAttach(() => {
        setName(expense?.name ?? '');
        setCategory(expense?.category || expenseCategories[0]);
        setAmount(centsToPlainText(expense?.amount_cents));
        setDate(expenseDateText(expense?.occurred_at, new Date()));
        setNotes(expense?.note ?? '');
      }),
    [expense],
  );

  const onSubmit = (event: FormEvent<HTMLFormElement>) =>
    void submitForm(
      event,
      async () => {
        await onSave({
          ...(expense ?? {}),
          name,
          category,
          amount_cents: toCents(amount),
          occurred_at: noonOfLocalDate(date),
          note: notes,
        });
        onClose();
      },
      setBusy,
      setError,
    );

  return (
    <Modal
      open={open}
      size="medium"
      title={expense ? 'Edit expense' : 'Add event expense'}
      description="This cost is included in event profit and margin."
      onClose={onClose}
    >
      <form key={expense?.local_id ?? 'new'} ref={fillForm} className="modal-form" onSubmit={onSubmit}>
        <ErrorNotice message={error} />
        <Field label="Expense name">
          <input type="text" required autoFocus placeholder="e.g. Booth fee" value={name} onChange={(e) => setName(e.target.value)} />
        </Field>
        <div className="form-grid">
          <Field label="Category">
            <select value={category} onChange={(e) => setCategory(e.target.value)}>
              {categoryOptions(expense?.category ?? '').map((option) => (
                <option key={option} value={option}>
                  {option}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Amount">
            <MoneyInput required value={amount} onChange={setAmount} />
          </Field>
          <Field label="Date">
            <input type="date" required value={date} onChange={(e) => setDate(e.target.value)} />
          </Field>
        </div>
        <Field label="Notes">
          <textarea rows={3} placeholder="Optional details" value={notes} onChange={(e) => setNotes(e.target.value)} />
        </Field>
        <FormActions onCancel={onClose} submitLabel={expense ? 'Save changes' : 'Add expense'} loading={busy} />
      </form>
    </Modal>
  );
}
