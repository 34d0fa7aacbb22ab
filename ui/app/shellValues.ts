import type { SyncState } from '../domain/types';

const HEX_COLOUR = /^#[0-9a-f]{6}$/i;

export const DEFAULT_BRAND_PRIMARY = '#8b5cf6';
export const DEFAULT_BRAND_ACCENT = '#38bdf8';

/** A branding colour only when it is "#" and six hex digits, else the fallback. */
export function brandColour(value: string | null | undefined, fallback: string): string {
  return typeof value === 'string' && HEX_COLOUR.test(value) ? value : fallback;
}

/** The first non-blank of the branding's and the vendor's business names, trimmed. */
export function displayNameOf(...names: Array<string | null | undefined>): string {
  for (const name of names) {
    const trimmed = typeof name === 'string' ? name.trim() : '';
    if (trimmed) return trimmed;
  }
  return 'Stallwise';
}

/** The frame's notice while the cache cannot be written: changes live in memory only. */
export function cacheWriteNotice(cacheWriteError: string): string {
  return `Changes could not be saved on this PC: ${cacheWriteError}`;
}

/** The cloud card's status line. It claims "Protected & synced" only when
 *  nothing waits, the last run did not fail and the cache is written, so
 *  neither a failing sync nor a failing cache is ever shown as safe. */
export function cloudCardStatus(
  syncState: SyncState,
  syncMessage: string,
  pendingCount: number,
  cacheWriteError: string | null = null,
): string {
  if (cacheWriteError !== null) return cacheWriteNotice(cacheWriteError);
  if (pendingCount > 0) return `${pendingCount} pending`;
  if (syncState === 'idle' || syncState === 'synced') return 'Protected & synced';
  return syncMessage;
}
