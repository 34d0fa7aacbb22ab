import type { WorkspaceState } from '../types';

/**
 * Writes the sales file from the latest committed workspace and resolves
 * with the saved path, or null when the vendor cancels.
 */
export async function exportSales(workspace: WorkspaceState): Promise<string | null> {
  void workspace;
  throw new Error('The sales export is not available yet.');
}
