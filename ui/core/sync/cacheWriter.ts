import type { WorkspaceState } from '../../domain/types';

/** How the last cache write ended: null after a success, else the failure. */
export type WriteOutcome = { failure: unknown } | null;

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
 */
export class CacheWriter {
  private opened = false;
  private committed = 0;
  private ended = 0;
  private next: { document: WorkspaceState; seq: number } | null = null;
  private writing = false;
  private waiters: Waiter[] = [];

  constructor(
    private readonly write: (document: WorkspaceState) => Promise<void>,
    /** Told how every write ended, so a failure can be shown while it lasts. */
    private readonly report: (outcome: WriteOutcome) => void = () => undefined,
  ) {}

  /**
   * Start-up has read the stored document: writes may go out from now on,
   * beginning with `first` when start-up has something to write.
   */
  open(first: WorkspaceState | null): void {
    // Whatever was committed before is held in `first`, laid over the stored document.
    this.next = first === null ? null : { document: first, seq: ++this.committed };
    this.opened = true;
    this.pump();
  }

  /** After a commit: the document is written as soon as the write in flight has ended. Returns its number. */
  commit(document: WorkspaceState): number {
    this.committed += 1;
    this.next = { document, seq: this.committed };
    this.pump();
    return this.committed;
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

  /** Settles once nothing is waiting to be written; for tests and benchmarks. */
  idle(): Promise<WriteOutcome> {
    return this.whenWritten(this.committed);
  }

  private pump(): void {
    if (!this.opened || this.writing || this.next === null) return;
    const { document, seq } = this.next;
    this.next = null;
    this.writing = true;
    this.write(document).then(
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
