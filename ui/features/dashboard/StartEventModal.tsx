import type { FormEvent } from 'react';
import { ErrorNotice } from '../../components/ErrorNotice';
import { Field } from '../../components/Field';
import { FormActions } from '../../components/FormActions';
import { Modal } from '../../components/Modal';

export interface StartEventFields {
  name: string;
  location: string;
  startsAt: string;
}

export interface StartEventModalProps {
  open: boolean;
  fields: StartEventFields;
  onChange: (patch: Partial<StartEventFields>) => void;
  busy: boolean;
  error: string;
  onClose: () => void;
  onSubmit: (event: FormEvent<HTMLFormElement>) => void;
}

/** The dashboard owns the texts, so they outlive a close and a switch of mode. */
export function StartEventModal({ open, fields, onChange, busy, error, onClose, onSubmit }: StartEventModalProps) {
  return (
    <Modal
      open={open}
      title="Start a new event"
      description="Sales will attach to this event until you finish it."
      onClose={onClose}
    >
      <form className="modal-form" onSubmit={onSubmit}>
        <ErrorNotice message={error} />
        <Field label="Event name">
          <input
            type="text"
            required
            autoFocus
            placeholder="e.g. Summer Pop-up"
            value={fields.name}
            onChange={(event) => onChange({ name: event.target.value })}
          />
        </Field>
        <div className="form-grid">
          <Field label="Location">
            <input
              type="text"
              placeholder="e.g. Lahore Expo"
              value={fields.location}
              onChange={(event) => onChange({ location: event.target.value })}
            />
          </Field>
          <Field label="Starts at">
            <input
              type="datetime-local"
              required
              value={fields.startsAt}
              onChange={(event) => onChange({ startsAt: event.target.value })}
            />
          </Field>
        </div>
        <FormActions onCancel={onClose} submitLabel="Start event" loading={busy} />
      </form>
    </Modal>
  );
}
