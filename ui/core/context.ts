import type {
  BrandingInput,
  BusinessData,
  CategoryInput,
  Event,
  EventInput,
  ExpenseInput,
  IsoText,
  ProductInput,
  Sale,
  SaleDraft,
  SyncState,
  Vendor,
} from '../domain/types';

export interface LogoutOptions {
  /**
   * Sign out even though queued changes have not reached the cloud. Without
   * it a sign-out with changes still waiting is refused with a sentence that
   * names their number, so the vendor confirms by signing out again.
   */
  discardPending?: boolean;
}

/** What every screen reads through `useStallwise`. */
export interface StallwiseContextValue {
  ready: boolean;
  authenticated: boolean;
  vendor: Vendor | null;
  data: BusinessData;
  activeEvent: Event | null;
  syncState: SyncState;
  syncMessage: string;
  lastSyncedAt: IsoText | null;
  pendingCount: number;
  /** Why the last sync run failed; null once a run succeeds or the session changes. */
  lastSyncError: string | null;

  login(email: string, password: string): Promise<void>;
  logout(options?: LogoutOptions): Promise<void>;
  refresh(): Promise<void>;

  saveProduct(input: ProductInput, openingStock?: number): Promise<void>;
  adjustStock(productLocalId: string, change: number, reason: string): Promise<void>;
  saveSale(draft: SaleDraft): Promise<Sale>;
  voidSale(saleLocalId: string): Promise<void>;
  saveExpense(input: ExpenseInput): Promise<void>;
  deleteExpense(expenseLocalId: string): Promise<void>;
  saveBranding(input: BrandingInput): Promise<void>;
  saveCategory(input: CategoryInput): Promise<void>;
  deleteCategory(categoryLocalId: string): Promise<void>;
  startEvent(name: string, location: string, start: string): Promise<void>;
  saveEvent(input: EventInput): Promise<void>;
  completeActiveEvent(): Promise<void>;

  /** Resolve with the saved path, or null when the vendor cancels the dialog. */
  exportInventory(): Promise<string | null>;
  exportSales(): Promise<string | null>;
}
