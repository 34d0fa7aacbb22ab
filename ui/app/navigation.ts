import {
  Boxes,
  Brush,
  ChartColumn,
  Cloud,
  LayoutDashboard,
  ReceiptText,
  Settings,
  ShoppingBag,
  Tags,
  WalletCards,
  type LucideIcon,
} from 'lucide-react';

export interface NavItem {
  to: string;
  label: string;
  icon: LucideIcon;
  accent?: boolean;
}

/** Sidebar group "Workspace", in order. */
export const navItems: readonly NavItem[] = [
  { to: '/', label: 'Dashboard', icon: LayoutDashboard },
  { to: '/sell', label: 'Sell', icon: ShoppingBag, accent: true },
  { to: '/inventory', label: 'Inventory', icon: Boxes },
  { to: '/sales', label: 'Sales History', icon: ReceiptText },
  { to: '/expenses', label: 'Expenses', icon: WalletCards },
  { to: '/reports', label: 'Reports', icon: ChartColumn },
  { to: '/branding', label: 'Branding', icon: Brush },
  { to: '/categories', label: 'Categories', icon: Tags },
];

/** Sidebar group "System", in order. */
export const systemNavItems: readonly NavItem[] = [
  { to: '/sync', label: 'Sync', icon: Cloud },
  { to: '/settings', label: 'Settings', icon: Settings },
];
