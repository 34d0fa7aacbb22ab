import { useState, type FormEvent } from 'react';
import { PackageX } from 'lucide-react';
import { ErrorNotice } from '../../components/ErrorNotice';
import { Field } from '../../components/Field';
import { FormActions } from '../../components/FormActions';
import { Modal } from '../../components/Modal';
import { SegmentedControl } from '../../components/SegmentedControl';
import type { Product, StockAdjustment } from '../../domain/types';
import { submitForm } from '../../lib/submitForm';
import { defaultStockReason, recentAdjustments, stockChange, type StockMode } from './inventory';
import { stockOf } from '../../domain/stock';

export interface StockAdjustmentModalProps {
  product: Product | null;
  /**
   * The product's stock in the latest data. "Set total" computes its change
   * from it at save time, so a sale or pull since the dialog opened does not
   * make the stock land somewhere other than the level typed.
   */
  latestStock?: number;
  adjustments: readonly StockAdjustment[];
  onClose: () => void;
  onSave: (productLocalId: string, change: number, reason: string) => Promise<void>;
}

const modes = [
  { value: 'add', label: 'Add stock' },
  { value: 'remove', label: 'Remove stock' },
  { value: 'set', label: 'Set total' },
] as const;

const reasonPlaceholders: Record<StockMode, string> = {
  add: 'Restock, return, correction…',
  remove: 'Damage, correction, personal use…',
  set: 'Stock count or audit correction…',
};

function notedText(notedAt: string | null | undefined): string {
  const when = notedAt ? new Date(notedAt) : null;
  return when && !Number.isNaN(when.getTime()) ? when.toLocaleString() : 'Date unavailable';
}

/** Mode, quantity and reason outlive a close without saving; only a save resets them. */
export function StockAdjustmentModal({ product, latestStock, adjustments, onClose, onSave }: StockAdjustmentModalProps) {
  const [mode, setMode] = useState<StockMode>('add');
  const [quantity, setQuantity] = useState('');
  const [reason, setReason] = useState('');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');

  const shownStock = product ? stockOf(product) : 0;
  const history = recentAdjustments(adjustments);

  const onSubmit = (event: FormEvent<HTMLFormElement>) =>
    void submitForm(
      event,
      async () => {
        if (!product) return;
        const change = stockChange(mode, Number(quantity), latestStock ?? shownStock);
        await onSave(product.local_id, change, reason !== '' ? reason : defaultStockReason(mode));
        onClose();
        setQuantity('');
        setReason('');
        setMode('add');
      },
      setSaving,
      setError,
    );

  return (
    <Modal
      open={product !== null}
      title={`Manage ${product?.name ?? ''}`}
      description={`Current stock: ${shownStock}`}
      onClose={onClose}
    >
      <form className="modal-form stock-modal-form" onSubmit={onSubmit}>
        <ErrorNotice message={error} />
        <div className="stock-mode">
          <SegmentedControl
            value={mode}
            options={modes}
            onChange={(next) => {
              setMode(next);
              setQuantity('');
            }}
          />
        </div>
        <Field label={mode === 'set' ? 'New stock level' : 'Quantity'}>
          <input
            type="number"
            required
            autoFocus
            placeholder="0"
            min={mode === 'set' ? 0 : 1}
            step={1}
            value={quantity}
            onChange={(event) => setQuantity(event.target.value)}
          />
        </Field>
        <Field label="Reason">
          <input
            type="text"
            placeholder={reasonPlaceholders[mode]}
            value={reason}
            onChange={(event) => setReason(event.target.value)}
          />
        </Field>
        {mode === 'remove' && Number(quantity) > shownStock && (
          <div className="warning-notice">
            <PackageX /> This would make stock negative. Choose a smaller quantity.
          </div>
        )}
        {history.length > 0 && (
          <div className="stock-history">
            <span>Recent stock history</span>
            {history.map((entry) => (
              <div key={entry.local_id}>
                {entry.quantity_change > 0 ? (
                  <i className="positive">+{entry.quantity_change}</i>
                ) : (
                  <i className="negative">{entry.quantity_change}</i>
                )}
                <p>
                  <strong>{entry.reason || 'Stock adjustment'}</strong>
                  <small>{notedText(entry.noted_at)}</small>
                </p>
              </div>
            ))}
          </div>
        )}
        <FormActions
          onCancel={onClose}
          submitLabel={mode === 'set' ? 'Update stock level' : 'Save adjustment'}
          loading={saving}
        />
      </form>
    </Modal>
  );
}
