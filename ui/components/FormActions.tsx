import type { ReactNode } from 'react';
import { Button } from './Button';

export interface FormActionsProps {
  onCancel?: () => void;
  submitLabel: ReactNode;
  loading?: boolean;
}

export function FormActions({ onCancel, submitLabel, loading = false }: FormActionsProps) {
  return (
    <div className="form-actions">
      <Button variant="ghost" type="button" onClick={onCancel}>
        Cancel
      </Button>
      <Button type="submit" loading={loading}>
        {submitLabel}
      </Button>
    </div>
  );
}
