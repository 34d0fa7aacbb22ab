/** What a screen shows when a failure carries no words of its own. */
export const SOMETHING_WENT_WRONG = 'Something went wrong.';

/** The fields of a native command's refusal, which reaches the page as JSON
 *  text ({"code","message","status"}); null for any other text, which is the
 *  shell's own plain wording. */
export function commandErrorFields(text: string): { code?: unknown; message?: unknown; status?: unknown } | null {
  try {
    const parsed: unknown = JSON.parse(text);
    return parsed !== null && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/**
 * The text to show for a failed bridge call or action. Native commands
 * reject with their error as JSON text, the shell with plain text, actions
 * with an Error: each gives its message; anything else gives the screen's
 * own sentence.
 */
export function failureMessage(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return failure.message || fallback;
  if (typeof failure !== 'string' || failure === '') return fallback;
  const fields = commandErrorFields(failure);
  if (fields === null || !('message' in fields)) return failure;
  return typeof fields.message === 'string' && fields.message !== '' ? fields.message : fallback;
}

/** An Error's own message, else the fallback. Only where the wording of
 *  anything but an Error is fixed: the sign-in form ("Something went
 *  wrong.") and the sync status ("Cloud sync is unavailable."), which a
 *  refused credential store reaches as a command's JSON text. */
export function errorMessageOnly(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}
