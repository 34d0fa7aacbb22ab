import { RECORD_KEYS } from '../domain/types';
import type { BusinessData, WorkspaceState } from '../domain/types';

function freshEmptyData(): BusinessData {
  return Object.fromEntries(RECORD_KEYS.map((key) => [key, []])) as unknown as BusinessData;
}

export function emptyWorkspaceState(): WorkspaceState {
  return { vendor: null, data: freshEmptyData(), pending: [], last_synced_at: null };
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Builds business data from a loaded or pulled snapshot: every key of the
 * snapshot is kept as it came, and each of the seven lists that is missing
 * or null becomes a new empty list. Nothing else is checked or changed.
 */
export function normaliseBusinessData(snapshot: object): BusinessData {
  const result: Record<string, unknown> = { ...freshEmptyData(), ...snapshot };
  const source = snapshot as Record<string, unknown>;
  for (const key of RECORD_KEYS) {
    const value = source[key];
    result[key] = value !== undefined && value !== null ? value : [];
  }
  return result as unknown as BusinessData;
}
