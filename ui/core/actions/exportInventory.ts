import type { WorkspaceState } from '../types';

/**
 * Writes the inventory file from the latest committed workspace and
 * resolves with the saved path, or null when the vendor cancels.
 */
export async function exportInventory(workspace: WorkspaceState): Promise<string | null> {
  void workspace;
  throw new Error('The inventory export is not available yet.');
}
