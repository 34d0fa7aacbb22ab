import type { WorkspaceState } from '../../domain/types';
import { exportTextFile } from '../bridge';
import { buildInventoryCsv, inventoryCsvName } from '../../domain/inventoryCsv';

/**
 * Writes the inventory file from the latest committed workspace and
 * resolves with the saved path, or null when the vendor cancels.
 */
export async function exportInventory(workspace: WorkspaceState, now: Date = new Date()): Promise<string | null> {
  return exportTextFile(inventoryCsvName(now), buildInventoryCsv(workspace.data.products));
}
