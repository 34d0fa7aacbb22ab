import type { WorkspaceState } from '../../domain/types';

/** How the last cache write ended: null after a success, else the failure. */
export type WriteOutcome = { failure: unknown } | null;

/**
 * How soon a commit must reach the disk. A 'prompt' commit is written as soon
 * as the write in flight has ended: it holds something the vendor just did.
 * A 'relaxed' commit may wait up to `RELAXED_WRITE_DELAY_MS`, or until a
 * prompt commit or `hurry()` carries it along: it only drops changes the
 * cloud has taken from the queue, and a crash before it is written loses
 * nothing (those changes are sent again, and the cloud takes them as the same
 * change).
 */
export type CommitPriority = 'prompt' | 'relaxed';

/** The longest a relaxed commit waits for its write. */
export const RELAXED_WRITE_DELAY_MS = 2000;

/** Starts a write; the engine starts it once the next frame is on screen. */
export type ScheduleWrite = (start: () => void) => void;

/**
 * Runs `start` once the frame after this moment has been painted, so a
 * change the vendor made shows before the page spends its time on the write.
 * Falls back to a timer where frames are not drawn (a hidden window).
 */
export const afterPaint: ScheduleWrite = (start) => {
  if (typeof requestAnimationFrame !== 'function') {
    setTimeout(start, 0);
    return;
  }
  let started = false;
  const once = () => {
    if (started) return;
    started = true;
    start();
  };
  // The frame callback runs before the paint; the timer it sets runs after it.
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 100);
};

/** Starts the write at once; for tests that read the disk right after a commit. */
export const startAtOnce: ScheduleWrite = (start) => start();

interface Waiter {
  seq: number;
  resolve: (outcome: WriteOutcome) => void;
}

/**
 * Writes the cache document, one write at a time. Every commit hands over
 * the whole workspace; a commit made while a write is out only marks the
 * document as changed, and when that write ends the latest committed
 * document is written once. So a run that delivers a hundred changes writes
 * the document a few times, not a hundred, and the file still follows the
 * workspace after the last commit.
 *
 * Commits are numbered. `whenWritten(n)` settles once a write of commit n or
 * a later one has ended, which is what a push waits for: a change goes to
 * the cloud only after a document holding it is on disk, so whatever a crash
 * leaves on disk, every change the cloud may have taken is either still
 * queued there (and is sent again) or was already out of the queue.
 *
 * Held shut until start-up has read the stored document, because a write
 * before then would overwrite it unread.
 *
 * Writes start through `schedule` (in the app: after the next paint, so the
 * vendor sees a change before the page spends its time sending the document),
 * and a relaxed commit may wait (see `CommitPriority`), so a sync run that
 * takes a hundred changes from the queue writes the file once at its end.
 */
export class CacheWriter {
  private opened = false;
  private committed = 0;
  private ended = 0;
  private next: { document: WorkspaceState; seq: number } | null = null;
  private writing = false;
  /** The waiting document holds a prompt commit, or its delay has passed. */
  private due = false;
  /** A write has been scheduled and has not started yet. */
  private scheduled = false;
  private relaxedTimer: ReturnType<typeof setTimeout> | null = null;
  private waiters: Waiter[] = [];

  constructor(
    private readonly write: (document: WorkspaceState) => Promise<void>,
    /** Told how every write ended, so a failure can be shown while it lasts. */
    private readonly report: (outcome: WriteOutcome) => void = () => undefined,
    private readonly schedule: ScheduleWrite = startAtOnce,
  ) {}

  /**
   * Start-up has read the stored document: writes may go out from now on,
   * beginning with `first` when start-up has something to write.
   */
  open(first: WorkspaceState | null): void {
    // Whatever was committed before is held in `first`, laid over the stored document.
    this.next = first === null ? null : { document: first, seq: ++this.committed };
    this.due = this.next !== null;
    this.opened = true;
    this.pump();
  }

  /**
   * After a commit: a prompt one is written as soon as the write in flight
   * has ended, a relaxed one within `RELAXED_WRITE_DELAY_MS` (see
   * `CommitPriority`). Either way the write holds the latest document.
   * Returns the commit's number.
   */
  commit(document: WorkspaceState, priority: CommitPriority = 'prompt'): number {
    this.committed += 1;
    this.next = { document, seq: this.committed };
    if (priority === 'prompt') this.hurry();
    else if (!this.due && this.relaxedTimer === null) {
      this.relaxedTimer = setTimeout(() => {
        this.relaxedTimer = null;
        this.hurry();
      }, RELAXED_WRITE_DELAY_MS);
    }
    return this.committed;
  }

  /** Writes whatever is waiting without further delay (the end of a sync run). */
  hurry(): void {
    if (this.next === null) return;
    if (this.relaxedTimer !== null) {
      clearTimeout(this.relaxedTimer);
      this.relaxedTimer = null;
    }
    this.due = true;
    this.pump();
  }

  /**
   * Sign-in and sign-out: write the document (or a later one committed
   * meanwhile) and wait for it; a failure reaches the caller.
   */
  async writeNow(document: WorkspaceState): Promise<void> {
    const outcome = await this.whenWritten(this.commit(document));
    if (outcome !== null) throw outcome.failure;
  }

  /** Settles with the outcome of the first write to end that holds commit `seq` or a later one. */
  whenWritten(seq: number): Promise<WriteOutcome> {
    if (seq <= this.ended) return Promise.resolve(null);
    return new Promise((resolve) => this.waiters.push({ seq, resolve }));
  }

  /** Writes what is waiting now and settles once it is written; for tests and benchmarks. */
  idle(): Promise<WriteOutcome> {
    this.hurry();
    return this.whenWritten(this.committed);
  }

  private pump(): void {
    if (!this.opened || this.writing || this.scheduled || !this.due) return;
    this.scheduled = true;
    this.schedule(() => {
      this.scheduled = false;
      this.start();
    });
  }

  private start(): void {
    if (this.writing || this.next === null) return;
    const { document, seq } = this.next;
    this.next = null;
    this.due = false;
    this.writing = true;
    // A write that throws before its promise exists must still end, or no
    // later write would start.
    new Promise<void>((resolve) => resolve(this.write(document))).then(
      () => this.finish(seq, null),
      (failure: unknown) => this.finish(seq, { failure }),
    );
  }

  private finish(seq: number, outcome: WriteOutcome): void {
    this.writing = false;
    this.ended = seq;
    const settled = this.waiters.filter((waiter) => waiter.seq <= seq);
    this.waiters = this.waiters.filter((waiter) => waiter.seq > seq);
    // A failed write keeps the data in memory; the next commit writes the whole document again.
    this.report(outcome);
    for (const waiter of settled) waiter.resolve(outcome);
    this.pump();
  }
}
