import type { FormEvent } from 'react';

/** Submit handler of every form that calls a business action: shows the
 *  action's refusal in the form and keeps the typed values. Success handling
 *  (closing a dialog, clearing a field) belongs to the caller's action. */
export async function submitForm(
  event: FormEvent<HTMLFormElement> | { preventDefault(): void },
  action: () => Promise<unknown>,
  setBusy: (busy: boolean) => void,
  setError: (message: string) => void,
): Promise<void> {
  event.preventDefault();
  setBusy(true);
  setError('');
  try {
    await action();
  } catch (failure) {
    setError(failure instanceof Error ? failure.message : 'Something went wrong.');
  } finally {
    setBusy(false);
  }
}
