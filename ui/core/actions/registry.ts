import type { ActionContext } from './actionContext';
import { adjustStock } from './adjustStock';
import { completeActiveEvent } from './completeActiveEvent';
import { deleteCategory } from './deleteCategory';
import { deleteExpense } from './deleteExpense';
import { exportInventory } from './exportInventory';
import { exportSales } from './exportSales';
import { saveBranding } from './saveBranding';
import { saveCategory } from './saveCategory';
import { saveEvent } from './saveEvent';
import { saveExpense } from './saveExpense';
import { saveProduct } from './saveProduct';
import { saveSale } from './saveSale';
import { startEvent } from './startEvent';
import { voidSale } from './voidSale';

/**
 * Every business action, by the name screens call it. An action is written
 * once, in its own file taking the `ActionContext` first, and listed here:
 * the provider binds it, the context type and the test helpers follow.
 */
export const businessActions = {
  saveProduct,
  adjustStock,
  saveSale,
  voidSale,
  saveExpense,
  deleteExpense,
  saveBranding,
  saveCategory,
  deleteCategory,
  startEvent,
  saveEvent,
  completeActiveEvent,
  exportInventory,
  exportSales,
};

type BusinessActionTable = typeof businessActions;

/** The actions as screens call them: the context already bound. */
export type BusinessActions = {
  [Name in keyof BusinessActionTable]: BusinessActionTable[Name] extends (
    ctx: ActionContext,
    ...args: infer Args
  ) => infer Result
    ? (...args: Args) => Result
    : never;
};

export type BusinessActionName = keyof BusinessActions;

export const businessActionNames = Object.keys(businessActions) as BusinessActionName[];

export function bindBusinessActions(ctx: ActionContext): BusinessActions {
  const bound: Record<string, unknown> = {};
  for (const name of businessActionNames) {
    const action = businessActions[name] as (ctx: ActionContext, ...args: unknown[]) => unknown;
    bound[name] = (...args: unknown[]) => action(ctx, ...args);
  }
  return bound as BusinessActions;
}
