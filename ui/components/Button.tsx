import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { LoaderCircle } from 'lucide-react';

export type ButtonVariant = 'primary' | 'secondary' | 'ghost' | 'danger';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  loading?: boolean;
  className?: string;
  children?: ReactNode;
}

/** Sets no `type` of its own: inside a form it submits unless told otherwise. */
export function Button({ variant = 'primary', loading = false, className = '', disabled, children, ...rest }: ButtonProps) {
  const classes = ['button', `button--${variant}`, className].filter(Boolean).join(' ');
  return (
    <button {...rest} className={classes} disabled={loading || Boolean(disabled)}>
      {loading && <LoaderCircle size={17} className="spin" />}
      {children}
    </button>
  );
}
