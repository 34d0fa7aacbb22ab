import type { WorkspaceState } from '../../domain/types';

/**
 * Writes the cache document. Held shut until start-up has read the stored
 * document, because a write before then would overwrite it unread.
 */
export class CacheWriter {
  private opened = false;

  constructor(private readonly write: (document: WorkspaceState) => Promise<void>) {}

  /** Start-up has read the stored document: writes may go out from now on. */
  open(): void {
    this.opened = true;
  }

  /** After a commit: write the document and do not wait for it. */
  commit(document: WorkspaceState): void {
    if (!this.opened) return;
    // A failed write changes nothing in memory; the next commit writes the whole document again.
    this.write(document).catch(() => undefined);
  }

  /** Sign-in and sign-out: write the document and wait; a failure reaches the caller. */
  writeNow(document: WorkspaceState): Promise<void> {
    return this.write(document);
  }
}
