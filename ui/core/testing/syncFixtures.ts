import { commandError, testVendor } from './fakeBridge';
import type { FakeBridge } from './fakeBridge';
import { startEngine } from './engineHarness';
import type { EngineHarness } from './engineHarness';
import type { PendingChange, WorkspaceState } from '../../domain/types';
import { emptyWorkspaceState } from '../workspace';

// Shared set-ups of the sync engine's tests.

/** A stored session and cache, optionally with queued changes. */
export function signedIn(pending: PendingChange[] = [], extra: Partial<WorkspaceState> = {}) {
  return (fake: FakeBridge) => {
    fake.credential = { token: 'tok', vendorId: '42' };
    fake.cache = { ...emptyWorkspaceState(), vendor: testVendor, pending, ...extra };
  };
}

// Changes are told apart by the name of the category they carry.
export const tagged = (tag: number): PendingChange => ({
  categories: [{ local_id: `c${tag}`, name: `c${tag}`, active: true, sort_order: tag }],
});
export const tagsOf = (changes: PendingChange[]) => changes.map((change) => change.categories?.[0].name);
export const pushedTags = (fake: FakeBridge) =>
  fake.requests('POST /sync').map((request) => (request.body as PendingChange).categories?.[0].name);

/** A cloud whose pushes fail while `down.value` is true. */
export function flakyPushes(fake: FakeBridge, down: { value: boolean }) {
  fake.cloud('POST /sync', () => {
    if (down.value) throw commandError('network_error', 'Could not connect to the server.', null);
    return null;
  });
}

/** `startEngine` for one test, unmounted after it. */
export function engineForEachTest(): (...args: Parameters<typeof startEngine>) => Promise<EngineHarness> {
  let harness: EngineHarness | undefined;
  afterEach(() => {
    harness?.unmount();
    harness = undefined;
  });
  return async (...args) => {
    harness = await startEngine(...args);
    return harness;
  };
}
