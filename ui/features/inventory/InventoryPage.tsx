import { useEffect, useMemo, useState } from 'react';
import {
  ArrowDownToLine,
  Boxes,
  ChevronDown,
  CircleDollarSign,
  PackageCheck,
  PackagePlus,
  PenLine,
  Plus,
  Search,
  SlidersHorizontal,
  TrendingUp,
  TriangleAlert,
} from 'lucide-react';
import { Badge, type BadgeTone } from '../../components/Badge';
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import { ErrorNotice } from '../../components/ErrorNotice';
import { MetricGrid } from '../../components/MetricGrid';
import { PageHeader } from '../../components/PageHeader';
import { DataTable } from '../../components/DataTable';
import { SearchBox } from '../../components/SearchBox';
import { SegmentedControl } from '../../components/SegmentedControl';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import type { Product } from '../../domain/types';
import { failureMessage } from '../../lib/failureMessage';
import { formatMoney } from '../../lib/format';
import { filterInventory, inventorySummary, type StockFilter } from './inventory';
import { ProductFormModal } from './ProductFormModal';
import { StockAdjustmentModal } from './StockAdjustmentModal';
import { effectiveCategoryFilter, productCategoryNames, stockOf, stockStatus } from '../../domain/stock';

type ProductTarget = { kind: 'closed' } | { kind: 'new' } | { kind: 'edit'; product: Product };

const stockFilters = [
  { value: 'all', label: 'All' },
  { value: 'healthy', label: 'Healthy' },
  { value: 'low', label: 'Low' },
  { value: 'out', label: 'Out' },
] as const;

const statusBadge: Record<ReturnType<typeof stockStatus>, { text: string; tone: BadgeTone }> = {
  untracked: { text: 'Not tracked', tone: 'success' },
  out: { text: 'Out of stock', tone: 'danger' },
  low: { text: 'Low stock', tone: 'warning' },
  in: { text: 'In stock', tone: 'success' },
};

export function InventoryPage() {
  const { data } = useStallwiseState('data');
  const { saveProduct, adjustStock, exportInventory } = useStallwiseActions();
  const products = data.products;
  const [search, setSearch] = useState('');
  const [chosenCategory, setCategory] = useState('all');
  const [stockFilter, setStockFilter] = useState<StockFilter>('all');
  const [productTarget, setProductTarget] = useState<ProductTarget>({ kind: 'closed' });
  const [stockTarget, setStockTarget] = useState<Product | null>(null);
  const [exportError, setExportError] = useState('');

  const summary = useMemo(() => inventorySummary(products), [products]);
  const categoryNames = useMemo(() => productCategoryNames(products), [products]);
  const category = effectiveCategoryFilter(chosenCategory, categoryNames);
  // A category no product holds any more would list nothing while the select
  // shows "All categories"; the choice itself returns to "all".
  useEffect(() => {
    if (category !== chosenCategory) setCategory(category);
  }, [category, chosenCategory]);
  const listed = useMemo(
    () => filterInventory(products, { search, category, stock: stockFilter }),
    [products, search, category, stockFilter],
  );
  const stockAdjustments = useMemo(
    () => (stockTarget ? data.stock_adjustments.filter((entry) => entry.product_local_id === stockTarget.local_id) : []),
    [data.stock_adjustments, stockTarget],
  );
  const latestStockTarget = stockTarget ? products.find((entry) => entry.local_id === stockTarget.local_id) : undefined;

  // A cancelled save dialog resolves with null and stays silent; only a
  // failure to write the file is worth telling the vendor about.
  const onExport = () => {
    setExportError('');
    exportInventory().catch((failure: unknown) => {
      setExportError(failureMessage(failure, 'Could not export the inventory.'));
    });
  };
  const openNew = () => setProductTarget({ kind: 'new' });

  return (
    <>
      <PageHeader
        eyebrow="Catalog & stock"
        title="Inventory"
        description="A fast, complete view of every product and every unit."
        actions={
          <>
            <Button variant="secondary" type="button" onClick={onExport}>
              <ArrowDownToLine /> Export CSV
            </Button>
            <Button type="button" onClick={openNew}>
              <Plus /> Add product
            </Button>
          </>
        }
      />
      <ErrorNotice message={exportError} />
      <MetricGrid
        className="inventory-summary"
        cards={[
          {
            hero: true,
            label: 'Inventory value',
            value: formatMoney(summary.value),
            detail: 'At making cost',
            icon: <Boxes />,
          },
          {
            label: 'Potential revenue',
            value: formatMoney(summary.revenue),
            detail: `${formatMoney(summary.revenue - summary.value)} potential profit`,
            tone: 'blue',
            icon: <CircleDollarSign />,
          },
          {
            label: 'Units in stock',
            value: summary.units,
            detail: `${products.length} products`,
            tone: 'mint',
            icon: <PackageCheck />,
          },
          {
            label: 'Low stock',
            value: summary.low,
            detail: 'At or below threshold',
            tone: 'amber',
            icon: <TriangleAlert />,
          },
        ]}
      />
      <section className="panel inventory-panel">
        <div className="table-toolbar">
          <SearchBox
            label="Search products or categories"
            placeholder="Search products or categories…"
            value={search}
            onChange={setSearch}
          />
          <label className="toolbar-select">
            <SlidersHorizontal />
            <select aria-label="Category" value={category} onChange={(event) => setCategory(event.target.value)}>
              <option value="all">All categories</option>
              {categoryNames.map((name) => (
                <option key={name} value={name}>
                  {name}
                </option>
              ))}
            </select>
            <ChevronDown />
          </label>
          <SegmentedControl value={stockFilter} options={stockFilters} onChange={setStockFilter} />
        </div>
        {listed.length > 0 ? (
          <DataTable
            className="inventory-table"
            columns={['Product', 'Stock', 'Selling price', 'Making cost', 'Potential profit', 'Status', { ariaLabel: 'Actions' }]}
          >
            {listed.map((product) => (
              <ProductRow
                key={product.local_id}
                product={product}
                onManageStock={() => setStockTarget(product)}
                onEdit={() => setProductTarget({ kind: 'edit', product })}
              />
            ))}
          </DataTable>
        ) : products.length > 0 ? (
          <EmptyState icon={<Search />} title="No matching products" message="Try changing your filters or search." />
        ) : (
          <EmptyState
            icon={<PackagePlus />}
            title="Build your inventory"
            message="Add your first product with its selling price, making cost, and opening stock."
            action={
              <Button type="button" onClick={openNew}>
                <Plus /> Add product
              </Button>
            }
          />
        )}
        <div className="table-footer">
          <span>
            Showing {listed.length} of {products.length} products
          </span>
          <span>Stock values refresh from Stallwise Cloud</span>
        </div>
      </section>
      <ProductFormModal
        open={productTarget.kind !== 'closed'}
        product={productTarget.kind === 'edit' ? productTarget.product : null}
        categories={data.categories.map((entry) => entry.name)}
        onClose={() => setProductTarget({ kind: 'closed' })}
        onSave={saveProduct}
      />
      <StockAdjustmentModal
        product={stockTarget}
        latestStock={latestStockTarget ? stockOf(latestStockTarget) : undefined}
        adjustments={stockAdjustments}
        onClose={() => setStockTarget(null)}
        onSave={adjustStock}
      />
    </>
  );
}

interface ProductRowProps {
  product: Product;
  onManageStock: () => void;
  onEdit: () => void;
}

function ProductRow({ product, onManageStock, onEdit }: ProductRowProps) {
  const stock = stockOf(product);
  const badge = statusBadge[stockStatus(product)];
  return (
    <tr>
      <td>
        <div className="product-cell">
          <span className="product-avatar">{(product.name ?? '').slice(0, 2).toUpperCase()}</span>
          <div>
            <strong>{product.name}</strong>
            <small>{product.category || 'Uncategorized'}</small>
          </div>
        </div>
      </td>
      <td>
        <button type="button" className="stock-button" title="Manage stock" onClick={onManageStock}>
          <strong>{product.track_stock ? stock : '∞'}</strong>
          <small>{product.track_stock ? `threshold ${product.low_stock_at}` : 'not tracked'}</small>
        </button>
      </td>
      <td className="money-cell">{formatMoney(product.price_cents)}</td>
      <td className="money-cell money-cell--muted">{formatMoney(product.cost_cents)}</td>
      <td>
        <span className="profit-cell">
          <TrendingUp />
          {formatMoney(((product.price_cents ?? 0) - (product.cost_cents ?? 0)) * stock)}
        </span>
      </td>
      <td>
        <Badge tone={badge.tone}>{badge.text}</Badge>
      </td>
      <td>
        <div className="row-actions">
          <button type="button" title="Manage stock" aria-label={`Manage stock of ${product.name}`} onClick={onManageStock}>
            <PackagePlus />
          </button>
          <button type="button" title="Edit product" aria-label={`Edit ${product.name}`} onClick={onEdit}>
            <PenLine />
          </button>
        </div>
      </td>
    </tr>
  );
}
