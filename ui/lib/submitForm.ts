import type { FormEvent } from 'react';
import { failureMessage, SOMETHING_WENT_WRONG } from './failureMessage';

/** Submit handler of every form that calls a business action: shows the
 *  action's refusal in the form and keeps the typed values. Success handling
 *  (closing a dialog, clearing a field) belongs to the caller's action;
 *  `describe` turns a failure into the shown words. */
export async function submitForm(
  event: FormEvent<HTMLFormElement> | { preventDefault(): void },
  action: () => Promise<unknown>,
  setBusy: (busy: boolean) => void,
  setError: (message: string) => void,
  describe: (failure: unknown) => string = (failure) => failureMessage(failure, SOMETHING_WENT_WRONG),
): Promise<void> {
  event.preventDefault();
  setBusy(true);
  setError('');
  try {
    await action();
  } catch (failure) {
    setError(describe(failure));
  } finally {
    setBusy(false);
  }
}
