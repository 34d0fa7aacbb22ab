// The sync engine's own wording, shown in the sync pill, the Sync screen and
// the sign-in and sign-out screens.
import { errorMessageOnly } from '../../lib/failureMessage';

export const DEVICE_NAME = 'Stallwise Windows Desktop';
export const UNREADABLE_SNAPSHOT_MESSAGE = 'Stallwise Cloud sent data this app cannot read.';
export const UNREADABLE_SIGN_IN_MESSAGE = 'Stallwise Cloud sent a sign-in reply this app cannot read.';
export const DEVICE_IDENTITY_MESSAGE = "This device's identity could not be read.";
export const RESTORE_RETRY_MESSAGE = 'Signed in; restore needs a retry';
const UNAVAILABLE_MESSAGE = 'Cloud sync is unavailable.';

/** A run's or a sign-in's failure as the sync status shows it: the cloud
 *  client's errors carry their words; anything else (a refused credential
 *  store on sign-in) reads as the cloud being unavailable. */
export function syncFailureText(failure: unknown): string {
  return errorMessageOnly(failure, UNAVAILABLE_MESSAGE);
}

export function waitingText(count: number): string {
  return `${count} change${count === 1 ? '' : 's'} waiting`;
}

export function undeliveredText(count: number): string {
  return `${count} change${count === 1 ? ' has' : 's have'} not reached Stallwise Cloud yet. Sign out again to discard them.`;
}
