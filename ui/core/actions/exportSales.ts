import type { WorkspaceState } from '../../domain/types';
import { exportTextFile } from '../bridge';
import { buildSalesCsv, salesCsvName } from '../../domain/salesCsv';

/**
 * Writes the sales file from the latest committed workspace and resolves
 * with the saved path, or null when the vendor cancels.
 */
export async function exportSales(workspace: WorkspaceState, now: Date = new Date()): Promise<string | null> {
  return exportTextFile(salesCsvName(now), buildSalesCsv(workspace.data.sales, workspace.data.events));
}
