import { CacheWriter, RELAXED_WRITE_DELAY_MS, afterPaint } from './cacheWriter';
import type { WriteOutcome } from './cacheWriter';
import type { WorkspaceState } from '../../domain/types';
import { emptyWorkspaceState } from '../workspace';

/** A disk whose writes end when the test says so. */
function slowDisk() {
  const started: { document: WorkspaceState; finish: (failure?: unknown) => void }[] = [];
  let stored: WorkspaceState | null = null;
  const write = (document: WorkspaceState) =>
    new Promise<void>((resolve, reject) =>
      started.push({
        document,
        finish: (failure) => {
          if (failure === undefined) {
            stored = document;
            resolve();
          } else reject(failure);
        },
      }),
    );
  return { started, write, stored: () => stored };
}

const doc = (n: number): WorkspaceState => ({ ...emptyWorkspaceState(), last_synced_at: `doc ${n}` });
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('CacheWriter', () => {
  it('keeps one write out; commits made meanwhile are written once, as the latest', async () => {
    const disk = slowDisk();
    const writer = new CacheWriter(disk.write);
    writer.open(null);
    writer.commit(doc(1));
    const third = writer.commit(doc(2)) + 1;
    writer.commit(doc(3));
    writer.commit(doc(4));
    let written = false;
    void writer.whenWritten(third).then(() => (written = true));
    expect(disk.started.map((write) => write.document)).toEqual([doc(1)]);

    disk.started[0].finish();
    await settle();
    expect(disk.started.map((write) => write.document)).toEqual([doc(1), doc(4)]);
    expect(written).toBe(false);
    disk.started[1].finish();
    await settle();
    expect(written).toBe(true);
    expect(disk.started).toHaveLength(2);
    expect(disk.stored()).toEqual(doc(4));
  });

  it('writes nothing before it opens, then only what start-up gives it', async () => {
    const disk = slowDisk();
    const writer = new CacheWriter(disk.write);
    writer.commit(doc(1));
    await settle();
    expect(disk.started).toEqual([]);
    writer.open(doc(2));
    expect(disk.started.map((write) => write.document)).toEqual([doc(2)]);
  });

  it('an awaited write waits for the write out before it, and its failure reaches the caller', async () => {
    const disk = slowDisk();
    const outcomes: WriteOutcome[] = [];
    const writer = new CacheWriter(disk.write, (outcome) => outcomes.push(outcome));
    writer.open(null);
    writer.commit(doc(1));
    const awaited = writer.writeNow(doc(2));
    const rejected = expect(awaited).rejects.toBe('disk full');
    await settle();
    expect(disk.started).toHaveLength(1);
    disk.started[0].finish();
    await settle();
    expect(disk.started[1].document).toEqual(doc(2));
    disk.started[1].finish('disk full');
    await rejected;
    expect(outcomes).toEqual([null, { failure: 'disk full' }]);

    // The next commit writes the whole document again.
    writer.commit(doc(3));
    disk.started[2].finish();
    await settle();
    expect(disk.stored()).toEqual(doc(3));
    expect(outcomes.at(-1)).toBeNull();
  });

  it('a relaxed commit waits for its delay, a prompt commit or hurry, and is written as the latest', async () => {
    vi.useFakeTimers();
    try {
      const disk = slowDisk();
      const writer = new CacheWriter(disk.write);
      writer.open(null);
      writer.commit(doc(1), 'relaxed');
      writer.commit(doc(2), 'relaxed');
      vi.advanceTimersByTime(RELAXED_WRITE_DELAY_MS - 1);
      expect(disk.started).toEqual([]);
      vi.advanceTimersByTime(1);
      expect(disk.started.map((write) => write.document)).toEqual([doc(2)]);
      disk.started[0].finish();
      await vi.advanceTimersByTimeAsync(0);

      // A prompt commit carries the relaxed one before it along at once.
      writer.commit(doc(3), 'relaxed');
      writer.commit(doc(4));
      expect(disk.started.map((write) => write.document)).toEqual([doc(2), doc(4)]);
      disk.started[1].finish();
      await vi.advanceTimersByTimeAsync(0);

      // So does hurry(), and no timer is left to write it a second time.
      writer.commit(doc(5), 'relaxed');
      writer.hurry();
      disk.started[2].finish();
      await vi.advanceTimersByTimeAsync(RELAXED_WRITE_DELAY_MS * 2);
      expect(disk.started.map((write) => write.document)).toEqual([doc(2), doc(4), doc(5)]);
      expect(disk.stored()).toEqual(doc(5));
    } finally {
      vi.useRealTimers();
    }
  });

  it('starts a scheduled write after the next frame, once, and a write that throws does not stop the next', async () => {
    vi.useFakeTimers();
    try {
      const frames: FrameRequestCallback[] = [];
      vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
      const started: WorkspaceState[] = [];
      const writer = new CacheWriter(
        (document) => {
          started.push(document);
          if (document.last_synced_at === 'doc 1') throw new Error('cannot serialise');
          return Promise.resolve();
        },
        () => undefined,
        afterPaint,
      );
      writer.open(null);
      writer.commit(doc(1));
      expect(started).toEqual([]);
      frames.shift()?.(0);
      expect(started).toEqual([]);
      await vi.advanceTimersByTimeAsync(0);
      expect(started).toHaveLength(1);
      // The fallback timer finds the write already started.
      await vi.advanceTimersByTimeAsync(200);
      expect(started).toHaveLength(1);

      writer.commit(doc(2));
      // No frame comes (a hidden window): the fallback timer starts it.
      await vi.advanceTimersByTimeAsync(100);
      expect(started.map((document) => document.last_synced_at)).toEqual(['doc 1', 'doc 2']);
    } finally {
      vi.unstubAllGlobals();
      vi.useRealTimers();
    }
  });
});
