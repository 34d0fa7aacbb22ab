// Records of the vendor's business as the cloud stores them. Keys stay in
// snake case because the same objects travel to the cloud in queued changes
// and come back in the pull snapshot. Money is integer PKR cents; times are
// ISO texts as `toISOString` writes them.

export type IsoText = string;

export interface Product {
  local_id: string;
  name: string;
  category: string | null;
  price_cents: number;
  cost_cents: number;
  active: boolean;
  sort_order: number;
  track_stock: boolean;
  low_stock_at: number;
  current_stock: number | null;
  updated_at: IsoText;
}

export interface Category {
  local_id: string;
  name: string;
  active: boolean;
  sort_order: number;
}

export interface StockAdjustment {
  local_id: string;
  product_local_id: string;
  quantity_change: number;
  reason: string;
  noted_at: IsoText;
}

export type PaymentMethod = 'cash' | 'bank';

export interface Sale {
  local_id: string;
  event_local_id: string | null;
  sale_time: IsoText;
  payment_method: PaymentMethod | string;
  customer_name: string | null;
  customer_instagram: string | null;
  customer_phone: string | null;
  subtotal_cents: number;
  discount_cents: number;
  total_cents: number;
  total_cost_cents: number;
  profit_cents: number;
}

export interface SaleItem {
  local_id: string;
  sale_local_id: string;
  product_local_id: string | null;
  item_name: string;
  category: string | null;
  quantity: number;
  price_cents: number;
  cost_cents: number;
  total_cents: number;
  cost_total_cents: number;
  profit_cents: number;
}

export type EventStatus = 'active' | 'completed';

export interface Event {
  local_id: string;
  event_name: string;
  location: string | null;
  status: EventStatus | string;
  starts_at: IsoText;
  total_revenue_cents: number;
  total_discount_cents: number;
  transactions_count: number;
  items_sold_count: number;
  ends_at?: IsoText;
  completed_at?: IsoText;
}

export interface EventExpense {
  local_id: string;
  event_local_id: string;
  name: string;
  category: string;
  amount_cents: number;
  note: string | null;
  occurred_at: IsoText;
  updated_at: IsoText;
}

export interface Branding {
  business_name: string;
  tagline: string;
  primary_color: string;
  accent_color: string;
  instagram_handle: string;
  website_url: string;
  receipt_footer_message: string;
  logo_removed: boolean;
  logo_url: string | null;
}

export interface Vendor {
  id: number | string;
  business_name: string;
  contact_name: string;
  email: string;
}

/** The seven record lists a snapshot always carries, in the cloud's order. */
export const RECORD_KEYS = [
  'events',
  'products',
  'categories',
  'stock_adjustments',
  'sales',
  'sale_items',
  'event_expenses',
] as const;

export type RecordKey = (typeof RECORD_KEYS)[number];

export interface BusinessData {
  events: Event[];
  products: Product[];
  categories: Category[];
  stock_adjustments: StockAdjustment[];
  sales: Sale[];
  sale_items: SaleItem[];
  event_expenses: EventExpense[];
  /** Absent until a pull or a branding save provides it. */
  branding?: Branding;
}

export type SyncEntityType = 'sale_item' | 'sale' | 'event_expense' | 'category';

/** Deletions reach the cloud only as these entries. */
export interface SyncOperation {
  entity_type: SyncEntityType;
  local_id: string;
  operation: 'delete';
  occurred_at: IsoText;
}

/** One queued change: whole records as they stand after it, one request each. */
export interface PendingChange {
  events?: Event[];
  products?: Product[];
  categories?: Category[];
  stock_adjustments?: StockAdjustment[];
  sales?: Sale[];
  sale_items?: SaleItem[];
  event_expenses?: EventExpense[];
  branding?: Branding;
  sync_operations?: SyncOperation[];
}

/** Held in memory by the provider and written whole as the cache document. */
export interface WorkspaceState {
  vendor: Vendor | null;
  data: BusinessData;
  pending: PendingChange[];
  last_synced_at: IsoText | null;
}

export type SyncState = 'idle' | 'syncing' | 'synced' | 'error' | 'offline';

// Inputs of the business actions. Screens often pass a whole stored record
// with edited fields laid over it; the actions read only these keys.

export interface ProductInput {
  local_id?: string;
  name: string;
  category?: string | null;
  price_cents?: number | null;
  cost_cents?: number | null;
  active?: boolean | null;
  sort_order?: number | null;
  track_stock?: boolean | null;
  low_stock_at?: number | null;
}

export interface CartLine {
  /** The cart's own key; never stored. */
  key?: string;
  product_local_id?: string | null;
  name: string;
  category?: string | null;
  quantity: number;
  price_cents: number;
  cost_cents: number;
}

export interface SaleDraft {
  items: CartLine[];
  discount_cents?: number | null;
  payment_method: PaymentMethod | string;
  customer_name?: string | null;
  customer_instagram?: string | null;
  customer_phone?: string | null;
}

export interface ExpenseInput {
  local_id?: string;
  name: string;
  category: string;
  amount_cents: number;
  note?: string | null;
  occurred_at?: IsoText | null;
}

export type BrandingInput = Partial<Branding>;

export interface CategoryInput {
  local_id?: string;
  name: string;
  active?: boolean | null;
  sort_order?: number | null;
}

export type EventInput = Partial<Event> & { local_id: string; event_name: string };
