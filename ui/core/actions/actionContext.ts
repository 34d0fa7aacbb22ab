import type { BusinessData, PendingChange, WorkspaceState } from '../../domain/types';

/**
 * What a business action needs from the provider. Actions read the latest
 * committed workspace, test their input and build their records in one
 * synchronous step before handing the change to `recordChange`, so no other
 * change can come between the test and the effect.
 */
export interface ActionContext {
  /** The latest committed workspace. */
  workspace(): WorkspaceState;
  /** Apply locally, queue the change, write the cache, then attempt a sync run; never rejects. */
  recordChange(change: PendingChange, apply: (data: BusinessData) => BusinessData): Promise<void>;
  /** The current time as ISO text. */
  now(): string;
  /** A fresh record identity. */
  newId(): string;
  /** Save a text file through the desktop's save dialog: the saved path, or null when cancelled. */
  exportTextFile(suggestedName: string, contents: string): Promise<string | null>;
}

export const INVALID_AMOUNT = 'Enter a valid amount.';
export const INVALID_QUANTITY = 'Enter a valid quantity.';
export const INVALID_NUMBER = 'Enter a valid number.';

/**
 * Amounts and quantities are stored as whole numbers only: a NaN, an
 * Infinity or a fraction reaching an action (from a mistyped field, say)
 * would otherwise be stored and sent to the cloud as null or garbage.
 */
export function requireInteger(value: unknown, message: string): number {
  if (typeof value !== 'number' || !Number.isInteger(value)) throw new Error(message);
  return value;
}

/** Like `requireInteger`, but an absent value (undefined or null) passes as null. */
export function optionalInteger(value: unknown, message: string): number | null {
  if (value === undefined || value === null) return null;
  return requireInteger(value, message);
}

/** Trimmed text, or null when absent or empty after trimming. */
export function trimmedOrNull(value: string | null | undefined): string | null {
  const trimmed = (value ?? '').trim();
  return trimmed === '' ? null : trimmed;
}

/** Replace the record with the same `local_id` where it stands, or add it (first or last). */
export function upsert<T extends { local_id: string }>(
  list: T[],
  record: T,
  placeNew: 'first' | 'last',
): T[] {
  const index = list.findIndex((item) => item.local_id === record.local_id);
  if (index >= 0) {
    const next = list.slice();
    next[index] = record;
    return next;
  }
  return placeNew === 'first' ? [record, ...list] : [...list, record];
}
