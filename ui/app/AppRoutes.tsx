import { BrandingPage } from '../features/branding/BrandingPage';
import { CategoriesPage } from '../features/categories/CategoriesPage';
import { DashboardPage } from '../features/dashboard/DashboardPage';
import { ExpensesPage } from '../features/expenses/ExpensesPage';
import { InventoryPage } from '../features/inventory/InventoryPage';
import { ReportsPage } from '../features/reports/ReportsPage';
import { SalesHistoryPage } from '../features/sales/SalesHistoryPage';
import { SellPage } from '../features/sell/SellPage';
import { SettingsPage } from '../features/settings/SettingsPage';
import { SyncPage } from '../features/sync/SyncPage';
import { Navigate, Route, Routes } from '../components/router';

/** One route per screen, matched exactly; anything else is replaced by "/". */
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/" element={<DashboardPage />} />
      <Route path="/sell" element={<SellPage />} />
      <Route path="/inventory" element={<InventoryPage />} />
      <Route path="/sales" element={<SalesHistoryPage />} />
      <Route path="/expenses" element={<ExpensesPage />} />
      <Route path="/reports" element={<ReportsPage />} />
      <Route path="/sync" element={<SyncPage />} />
      <Route path="/branding" element={<BrandingPage />} />
      <Route path="/categories" element={<CategoriesPage />} />
      <Route path="/settings" element={<SettingsPage />} />
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
