import { UserRound } from 'lucide-react';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { Modal } from '../../components/Modal';

export interface CustomerDetailsModalProps {
  open: boolean;
  onClose: () => void;
  name: string;
  setName: (value: string) => void;
  instagram: string;
  setInstagram: (value: string) => void;
  phone: string;
  setPhone: (value: string) => void;
}

/** Edits the sell screen's own texts as they are typed; it saves nothing itself. */
export function CustomerDetailsModal(props: CustomerDetailsModalProps) {
  const { open, onClose, name, setName, instagram, setInstagram, phone, setPhone } = props;
  return (
    <Modal open={open} title="Customer details" description="Optional details make order follow-up easier." onClose={onClose}>
      <div className="modal-form">
        <Field label="Customer name">
          <div className="input-icon">
            <UserRound />
            <input type="text" autoFocus placeholder="Full name" value={name} onChange={(event) => setName(event.target.value)} />
          </div>
        </Field>
        <Field label="Instagram ID">
          <input type="text" placeholder="@customer" value={instagram} onChange={(event) => setInstagram(event.target.value)} />
        </Field>
        <Field label="Phone">
          <input type="text" placeholder="03XX XXXXXXX" value={phone} onChange={(event) => setPhone(event.target.value)} />
        </Field>
        <div className="form-actions">
          <Button type="button" onClick={onClose}>
            Done
          </Button>
        </div>
      </div>
    </Modal>
  );
}
