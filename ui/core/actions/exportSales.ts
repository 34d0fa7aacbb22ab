import { buildSalesCsv, salesCsvName } from '../../domain/salesCsv';
import type { ActionContext } from './actionContext';

/**
 * Writes the sales file from the latest committed workspace and resolves
 * with the saved path, or null when the vendor cancels.
 */
export async function exportSales(ctx: ActionContext): Promise<string | null> {
  const now = new Date(ctx.now());
  const { data } = ctx.workspace();
  return ctx.exportTextFile(salesCsvName(now), buildSalesCsv(data.sales, data.events));
}
