import { useState } from 'react';
import { Download, Trash2 } from 'lucide-react';
import { Button } from '../../components/Button';
import { ErrorNotice } from '../../components/ErrorNotice';
import { Modal } from '../../components/Modal';
import type { Sale } from '../../domain/types';
import { useStallwiseState } from '../../core/useStallwise';
import { failureMessage } from '../../lib/failureMessage';
import { formatDate, formatMoney } from '../../lib/format';
import { saveReceiptPdf } from './receiptPdf';
import { eventOf, itemsOf, shortSaleNumber } from './salesHistory';

export interface SaleDetailModalProps {
  sale: Sale | null;
  onClose: () => void;
  onVoid: (saleLocalId: string) => void;
}

/** A receipt-style view of one sale; the parent keys it by the sale's id so
 *  each sale opens with a fresh notice and busy flag. */
export function SaleDetailModal({ sale, onClose, onVoid }: SaleDetailModalProps) {
  const { data, vendor } = useStallwiseState('data', 'vendor');
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState('');
  const [error, setError] = useState('');
  if (!sale) return null;

  const event = eventOf(data.events, sale) ?? null;
  const items = itemsOf(data.sale_items, sale.local_id);
  const contact = [sale.customer_instagram, sale.customer_phone].filter((part) => part).join(' · ');
  const hasCustomer = Boolean(sale.customer_name || sale.customer_instagram || sale.customer_phone);

  // A cancelled save dialog resolves with null and shows nothing.
  const saveReceipt = async () => {
    setBusy(true);
    setNotice('');
    setError('');
    try {
      const path = await saveReceiptPdf({
        sale,
        items,
        event,
        branding: data.branding,
        vendorName: vendor?.business_name || 'Stallwise',
      });
      if (path) setNotice('Receipt PDF saved and ready to share.');
    } catch (failure) {
      setError(failureMessage(failure, 'The receipt could not be saved.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      open
      title={`Sale ${shortSaleNumber(sale.local_id)}`}
      description={`${formatDate(sale.sale_time, true)} · ${event?.event_name ?? 'Business sale'}`}
      onClose={onClose}
    >
      <div className="receipt-detail">
        <div className="receipt-lines">
          {items.map((line) => (
            <div key={line.local_id}>
              <span>
                {line.quantity} × {line.item_name}
                <small>{formatMoney(line.price_cents)} each</small>
              </span>
              <strong>{formatMoney(line.total_cents)}</strong>
            </div>
          ))}
        </div>
        <div className="receipt-totals">
          <div>
            <span>Subtotal</span>
            <strong>{formatMoney(sale.subtotal_cents)}</strong>
          </div>
          <div>
            <span>Discount</span>
            <strong>− {formatMoney(sale.discount_cents)}</strong>
          </div>
          <div>
            <span>Total</span>
            <strong>{formatMoney(sale.total_cents)}</strong>
          </div>
        </div>
        {hasCustomer && (
          <div className="customer-card">
            <strong>{sale.customer_name || 'Customer'}</strong>
            {contact && <span>{contact}</span>}
          </div>
        )}
        {notice && <div className="success-notice receipt-success">{notice}</div>}
        <ErrorNotice message={error} />
        <div className="form-actions receipt-actions">
          <Button variant="danger" type="button" onClick={() => onVoid(sale.local_id)}>
            <Trash2 size={16} /> Void sale
          </Button>
          <Button variant="secondary" type="button" loading={busy} onClick={() => void saveReceipt()}>
            <Download size={16} /> Save PDF receipt
          </Button>
          <Button type="button" onClick={onClose}>
            Done
          </Button>
        </div>
      </div>
    </Modal>
  );
}
