let fallbackCounter = 0;

/** A key for a cart line; it only tells lines apart on screen and is never stored. */
export function newLineKey(): string {
  if (typeof globalThis.crypto?.randomUUID === 'function') return globalThis.crypto.randomUUID();
  fallbackCounter += 1;
  return `line-${Date.now()}-${fallbackCounter}-${Math.random().toString(36).slice(2)}`;
}
