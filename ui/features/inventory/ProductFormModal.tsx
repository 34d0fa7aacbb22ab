import { useMemo, useState, type FormEvent } from 'react';
import { ErrorNotice } from '../../components/ErrorNotice';
import { Field } from '../../components/Field';
import { FormActions } from '../../components/FormActions';
import { Modal } from '../../components/Modal';
import { MoneyInput } from '../../components/MoneyInput';
import type { Product, ProductInput } from '../../domain/types';
import { toCents } from '../../lib/format';
import { fillOnAttach } from '../../lib/fillOnAttach';
import { submitForm } from '../../lib/submitForm';
import { centsToPlainText } from '../../domain/moneyText';

export interface ProductFormModalProps {
  open: boolean;
  product: Product | null;
  categories: readonly string[];
  onClose: () => void;
  onSave: (input: ProductInput, openingStock?: number) => Promise<void>;
}

/** Number fields are whole and at least 0 by the browser's checks; empty reads as 0. */
function wholeNumber(text: string): number {
  return text.trim() === '' ? 0 : Number(text);
}

export function ProductFormModal({ open, product, categories, onClose, onSave }: ProductFormModalProps) {
  const [name, setName] = useState('');
  const [category, setCategory] = useState('');
  const [price, setPrice] = useState('');
  const [cost, setCost] = useState('');
  const [opening, setOpening] = useState('0');
  const [threshold, setThreshold] = useState('5');
  const [track, setTrack] = useState(true);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');

  const fillForm = useMemo(
    () =>
      fillOnAttach(() => {
        setName(product?.name ?? '');
        setCategory(product?.category ?? '');
        setPrice(centsToPlainText(product?.price_cents));
        setCost(centsToPlainText(product?.cost_cents));
        setOpening('0');
        setThreshold(String(product?.low_stock_at ?? 5));
        setTrack(product ? product.track_stock !== false : true);
      }),
    [product],
  );

  const onSubmit = (event: FormEvent<HTMLFormElement>) =>
    void submitForm(
      event,
      async () => {
        await onSave(
          {
            ...(product ?? {}),
            name,
            category,
            price_cents: toCents(price),
            cost_cents: toCents(cost),
            low_stock_at: wholeNumber(threshold),
            track_stock: track,
          },
          product ? 0 : wholeNumber(opening),
        );
        onClose();
      },
      setSaving,
      setError,
    );

  return (
    <Modal
      open={open}
      size="large"
      title={product ? 'Edit product' : 'Add a product'}
      description="Prices are stored precisely in PKR; stock changes remain auditable."
      onClose={onClose}
    >
      <form key={product?.local_id ?? 'new'} ref={fillForm} className="modal-form" onSubmit={onSubmit}>
        <ErrorNotice message={error} />
        <div className="form-grid">
          <Field label="Product name" className="field--wide">
            <input
              type="text"
              required
              autoFocus
              placeholder="e.g. Moonstone bracelet"
              value={name}
              onChange={(event) => setName(event.target.value)}
            />
          </Field>
          <Field label="Category">
            <input
              type="text"
              list="product-categories"
              placeholder="Accessories"
              value={category}
              onChange={(event) => setCategory(event.target.value)}
            />
            <datalist id="product-categories">
              {categories.map((entry, index) => (
                <option key={`${entry}-${index}`} value={entry} />
              ))}
            </datalist>
          </Field>
          <Field label="Selling price">
            <MoneyInput required placeholder="0" value={price} onChange={setPrice} />
          </Field>
          <Field label="Making cost">
            <MoneyInput required placeholder="0" value={cost} onChange={setCost} />
          </Field>
          {!product && track && (
            <Field label="Opening stock">
              <input type="number" min={0} step={1} value={opening} onChange={(event) => setOpening(event.target.value)} />
            </Field>
          )}
          {track && (
            <Field label="Low-stock threshold">
              <input
                type="number"
                min={0}
                step={1}
                value={threshold}
                onChange={(event) => setThreshold(event.target.value)}
              />
            </Field>
          )}
        </div>
        <label className="toggle-row">
          <span>
            <strong>Track stock</strong>
            <small>Show availability and reduce stock after sales.</small>
          </span>
          <input type="checkbox" checked={track} onChange={(event) => setTrack(event.target.checked)} />
          <i />
        </label>
        <FormActions onCancel={onClose} submitLabel={product ? 'Save changes' : 'Add product'} loading={saving} />
      </form>
    </Modal>
  );
}
