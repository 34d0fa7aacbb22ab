import { RECORD_KEYS } from '../domain/types';
import type { WorkspaceState } from '../domain/types';
import { isPlainObject, normaliseBusinessData } from './workspace';

/**
 * Turns what the cache read returned into a workspace, or null when it is
 * no usable document: not an object, its `data` not an object, or a text
 * that is not JSON. Keys beyond the four of a workspace are carried along.
 */
export function loadCacheDocument(read: unknown): WorkspaceState | null {
  let document = read;
  if (typeof document === 'string') {
    try {
      document = JSON.parse(document) as unknown;
    } catch {
      return null;
    }
  }
  if (!isPlainObject(document) || !isPlainObject(document.data)) return null;
  return {
    ...document,
    data: normaliseBusinessData(document.data),
    pending: Array.isArray(document.pending) ? document.pending : [],
  } as WorkspaceState;
}

/**
 * A pulled snapshot replaces the local data wholesale, so it is checked
 * first: an object whose seven record lists are each a list, null or absent.
 */
export function isUsableSnapshot(payload: unknown): payload is Record<string, unknown> {
  if (!isPlainObject(payload)) return false;
  return RECORD_KEYS.every((key) => {
    const value = payload[key];
    return value === undefined || value === null || Array.isArray(value);
  });
}
