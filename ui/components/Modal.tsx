import type { MouseEvent, ReactNode } from 'react';
import { X } from 'lucide-react';

export interface ModalProps {
  open: boolean;
  title: string;
  description?: ReactNode;
  onClose?: () => void;
  size?: 'medium' | 'large';
  children?: ReactNode;
}

/** Closes only through `onClose`: a mouse-down on the backdrop itself or the
 *  close button. No key closes it, and a press that starts inside the dialog
 *  and ends over the backdrop does not either, so a half-typed form is never
 *  thrown away by a stray drag. */
export function Modal({ open, title, description, onClose, size = 'medium', children }: ModalProps) {
  if (!open) return null;
  const onBackdropMouseDown = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget) onClose?.();
  };
  return (
    <div className="modal-backdrop" role="presentation" onMouseDown={onBackdropMouseDown}>
      <section className={`modal modal--${size}`} role="dialog" aria-modal="true" aria-label={title}>
        <div className="modal__header">
          <div>
            <h2>{title}</h2>
            {description && <p>{description}</p>}
          </div>
          <button type="button" className="icon-button" aria-label="Close" onClick={() => onClose?.()}>
            <X size={19} />
          </button>
        </div>
        {children}
      </section>
    </div>
  );
}
