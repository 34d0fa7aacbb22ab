import { commandError, testVendor } from './fakeBridge';
import type { FakeBridge } from './fakeBridge';
import { pick } from './seeded';
import type { ActionContext } from '../actions/actionContext';
import { adjustStock } from '../actions/adjustStock';
import { completeActiveEvent } from '../actions/completeActiveEvent';
import { deleteCategory } from '../actions/deleteCategory';
import { deleteExpense } from '../actions/deleteExpense';
import { saveCategory } from '../actions/saveCategory';
import { saveExpense } from '../actions/saveExpense';
import { saveProduct } from '../actions/saveProduct';
import { saveSale } from '../actions/saveSale';
import { startEvent } from '../actions/startEvent';
import { voidSale } from '../actions/voidSale';
import type { BusinessData, PendingChange } from '../../domain/types';
import { RECORD_KEYS } from '../../domain/types';
import { emptyWorkspaceState } from '../workspace';

export interface Reply {
  route: string;
  body: unknown;
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
}

const DEVICE_KEYS = ['device_id', 'device_timezone', 'device_synced_at', 'sync_started_at', 'sync_completed_at'];
const DELETE_TARGET: Record<string, keyof BusinessData> = {
  sale_item: 'sale_items',
  sale: 'sales',
  event_expense: 'event_expenses',
  category: 'categories',
};

/** A change as the cloud receives it, without the device fields, as text. */
export function changeText(body: unknown): string {
  const change = { ...(body as Record<string, unknown>) };
  for (const key of DEVICE_KEYS) delete change[key];
  return JSON.stringify(change);
}

/**
 * A small stand-in cloud: upserts records by local_id, applies deletes,
 * answers pulls. Replies wait in `inbox` until the test answers them, in
 * any order.
 */
export class ModelCloud {
  data: BusinessData = emptyWorkspaceState().data;
  /** Every change applied, as text, in the order applied (a change sent again counts again). */
  accepted: string[] = [];
  inbox: Reply[] = [];

  attach(fake: FakeBridge): void {
    for (const route of ['POST /sync', 'GET /sync/pull']) {
      fake.cloud(route, (body) => new Promise((resolve, reject) => this.inbox.push({ route, body, resolve, reject })));
    }
  }

  /** The snapshot a pull answers with. */
  snapshot(): Record<string, unknown> {
    return { ...structuredClone(this.data), vendor: testVendor, server_time: new Date(0).toISOString() };
  }

  answer(reply: Reply, ok: boolean): void {
    if (!ok) {
      reply.reject(commandError('network_error', 'Could not connect to the server.', null));
      return;
    }
    if (reply.route === 'GET /sync/pull') {
      reply.resolve(this.snapshot());
      return;
    }
    this.take(reply.body);
    reply.resolve(null);
  }

  /** Apply a pushed change (its reply is the caller's business). */
  take(body: unknown): void {
    const text = changeText(body);
    this.accepted.push(text);
    this.apply(JSON.parse(text) as PendingChange);
  }

  apply(change: PendingChange): void {
    const data = this.data as unknown as Record<string, { local_id: string }[]>;
    for (const key of RECORD_KEYS) {
      for (const record of change[key] ?? []) {
        const index = data[key].findIndex((stored) => stored.local_id === record.local_id);
        if (index >= 0) data[key][index] = record;
        else data[key].push(record);
      }
    }
    if (change.branding) this.data.branding = change.branding;
    for (const op of change.sync_operations ?? []) {
      const key = DELETE_TARGET[op.entity_type] as string;
      data[key] = data[key].filter((stored) => stored.local_id !== op.local_id);
    }
  }
}

/** One business action drawn from the seed; some edit records an earlier action made. */
export function randomAction(random: () => number, actions: ActionContext, n: number): Promise<unknown> {
  const { data } = actions.workspace();
  const product = pick(random, data.products);
  const int = (max: number) => Math.floor(random() * (max + 1));
  switch (int(10)) {
    case 0:
      return saveCategory(actions, { name: `cat${n}` });
    case 1:
      return saveProduct(
        actions,
        {
          name: `prod${n}`,
          category: pick(random, ['', 'cat1', `cat${n}`]),
          price_cents: int(5000),
          cost_cents: int(2000),
          track_stock: random() < 0.8,
        },
        int(5),
      );
    case 2:
      return adjustStock(actions, product?.local_id ?? 'ghost', int(6) - 3, '');
    case 3:
      return saveSale(actions, {
        items: [
          product
            ? {
                product_local_id: product.local_id,
                name: product.name,
                quantity: 1 + int(2),
                price_cents: product.price_cents,
                cost_cents: 0,
              }
            : { name: 'custom', quantity: 1, price_cents: int(900), cost_cents: int(100) },
        ],
        discount_cents: int(300) - 50,
        payment_method: 'cash',
      });
    case 4:
      return voidSale(actions, pick(random, data.sales)?.local_id ?? 'ghost');
    case 5:
      return startEvent(actions, `event${n}`, '', '2026-03-01T10:00');
    case 6:
      return completeActiveEvent(actions);
    case 7:
      return saveExpense(actions, { name: `fee${n}`, category: 'Venue', amount_cents: int(2000) });
    case 8:
      // An edit of a product already there: its record is sent whole again.
      return product
        ? saveProduct(actions, { ...product, price_cents: int(5000) })
        : saveCategory(actions, { name: `cat${n}` });
    case 9:
      return deleteExpense(actions, pick(random, data.event_expenses)?.local_id ?? 'ghost');
    default:
      return deleteCategory(actions, pick(random, data.categories)?.local_id ?? 'ghost');
  }
}
