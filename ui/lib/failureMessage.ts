/**
 * The text to show for a failed bridge call or action. Native commands
 * reject with their error as JSON text ({"code","message","status"}), the
 * shell with plain text, actions with an Error: each gives its message;
 * anything else gives the screen's own sentence.
 */
export function failureMessage(failure: unknown, fallback: string): string {
  if (failure instanceof Error) return failure.message || fallback;
  if (typeof failure !== 'string' || failure === '') return fallback;
  try {
    const parsed: unknown = JSON.parse(failure);
    if (parsed && typeof parsed === 'object' && 'message' in parsed) {
      const message = (parsed as { message?: unknown }).message;
      return typeof message === 'string' && message !== '' ? message : fallback;
    }
  } catch {
    // Plain text from the shell: shown as it came.
  }
  return failure;
}
