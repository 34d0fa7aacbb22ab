import { useState, type FormEvent } from 'react';
import { Field } from '../../components/Field';
import { FormActions } from '../../components/FormActions';
import { Modal } from '../../components/Modal';
import { MoneyInput } from '../../components/MoneyInput';
import { toCents } from '../../lib/format';
import type { CartLine } from '../../domain/types';
import { newLineKey } from './newLineKey';

export interface CustomItemModalProps {
  open: boolean;
  onClose: () => void;
  onAdd: (line: CartLine) => void;
}

/** Keeps what was typed across a close without adding; only an add resets it. */
export function CustomItemModal({ open, onClose, onAdd }: CustomItemModalProps) {
  const [name, setName] = useState('');
  const [price, setPrice] = useState('');
  const [cost, setCost] = useState('');
  const [quantity, setQuantity] = useState('1');

  const onSubmit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    // Stops the submit here: this form must never reach an enclosing one.
    event.stopPropagation();
    onAdd({
      key: newLineKey(),
      name: name.trim(),
      quantity: Number(quantity),
      price_cents: toCents(price),
      cost_cents: toCents(cost),
    });
    setName('');
    setPrice('');
    setCost('');
    setQuantity('1');
    onClose();
  };

  return (
    <Modal
      open={open}
      title="Add a custom item"
      description="Custom items belong only to this sale and do not create inventory products."
      onClose={onClose}
    >
      <form className="modal-form" onSubmit={onSubmit}>
        <Field label="Item name">
          <input
            type="text"
            required
            autoFocus
            placeholder="e.g. Custom charm set"
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
        </Field>
        <div className="form-grid">
          <Field label="Selling price">
            <MoneyInput required value={price} onChange={setPrice} />
          </Field>
          <Field label="Making cost">
            <MoneyInput value={cost} onChange={setCost} />
          </Field>
        </div>
        <Field label="Quantity">
          <input
            type="number"
            required
            min={1}
            step={1}
            value={quantity}
            onChange={(event) => setQuantity(event.target.value)}
          />
        </Field>
        <FormActions onCancel={onClose} submitLabel="Add to sale" />
      </form>
    </Modal>
  );
}
