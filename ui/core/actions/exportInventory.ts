import { buildInventoryCsv, inventoryCsvName } from '../../domain/inventoryCsv';
import type { ActionContext } from './actionContext';

/**
 * Writes the inventory file from the latest committed workspace and
 * resolves with the saved path, or null when the vendor cancels.
 */
export async function exportInventory(ctx: ActionContext): Promise<string | null> {
  const now = new Date(ctx.now());
  return ctx.exportTextFile(inventoryCsvName(now), buildInventoryCsv(ctx.workspace().data.products));
}
