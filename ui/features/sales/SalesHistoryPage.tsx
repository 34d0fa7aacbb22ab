import { useMemo, useState } from 'react';
import { ArrowDownToLine, Banknote, CalendarRange, CreditCard, Eye, ReceiptText, ShoppingBag } from 'lucide-react';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import { ErrorNotice } from '../../components/ErrorNotice';
import { MetricGrid } from '../../components/MetricGrid';
import { PageHeader } from '../../components/PageHeader';
import { DataTable } from '../../components/DataTable';
import { SearchBox } from '../../components/SearchBox';
import { SegmentedControl } from '../../components/SegmentedControl';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import { failureMessage } from '../../lib/failureMessage';
import { formatDate, formatMoney } from '../../lib/format';
import { SaleDetailModal } from './SaleDetailModal';
import { eventOf, listSales, shortSaleNumber, summariseSales, type SaleFilter } from './salesHistory';

const filterOptions = [
  { value: 'all', label: 'All sales' },
  { value: 'business', label: 'Business' },
  { value: 'event', label: 'Events' },
] as const;

export function SalesHistoryPage() {
  const { data } = useStallwiseState('data');
  const { exportSales, voidSale } = useStallwiseActions();
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<SaleFilter>('all');
  // The selection is held by id and looked up in the workspace, so a sale
  // that leaves it (voided here, or gone after a pull) closes its view
  // instead of offering a receipt for lines that no longer exist.
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [error, setError] = useState('');

  const { sales, events } = data;
  const listed = useMemo(() => listSales({ sales, events }, search, filter), [sales, events, search, filter]);
  const summary = useMemo(() => summariseSales(listed, data.sale_items), [listed, data.sale_items]);
  const quantities = useMemo(() => {
    const totals = new Map<string, number>();
    for (const line of data.sale_items) totals.set(line.sale_local_id, (totals.get(line.sale_local_id) ?? 0) + line.quantity);
    return totals;
  }, [data.sale_items]);
  const selected = selectedId === null ? null : (data.sales.find((sale) => sale.local_id === selectedId) ?? null);

  // A cancelled save dialog resolves with null and stays silent.
  const onExport = async () => {
    setError('');
    try {
      await exportSales();
    } catch (failure) {
      setError(failureMessage(failure, 'The sales could not be exported.'));
    }
  };

  // The view closes before the void's sync attempt ends, so it cannot be voided twice.
  const onVoid = (saleLocalId: string) => {
    setSelectedId(null);
    setError('');
    voidSale(saleLocalId).catch((failure: unknown) => setError(failureMessage(failure, 'The sale could not be voided.')));
  };

  return (
    <div className="page">
      <PageHeader
        eyebrow="Transactions"
        title="Sales history"
        description="Business and event sales, clearly separated and easy to export."
        actions={
          <Button variant="secondary" type="button" onClick={() => void onExport()}>
            <ArrowDownToLine size={17} /> Export CSV
          </Button>
        }
      />
      <ErrorNotice message={error} />

      <MetricGrid
        className="sales-summary"
        cards={[
          {
            hero: true,
            label: 'Revenue shown',
            value: formatMoney(summary.revenue),
            detail: `${summary.count} transactions`,
            icon: <ReceiptText size={20} />,
          },
          {
            label: 'Profit shown',
            value: formatMoney(summary.profit),
            detail: 'After making costs',
            tone: 'mint',
            icon: <ShoppingBag size={20} />,
          },
          {
            label: 'Items sold',
            value: String(summary.itemsSold),
            detail: 'In filtered results',
            tone: 'blue',
            icon: <CalendarRange size={20} />,
          },
        ]}
      />

      <section className="panel inventory-panel">
        <div className="table-toolbar">
          <SearchBox
            label="Search sales"
            placeholder="Search customer or event…"
            value={search}
            onChange={setSearch}
            iconSize={18}
          />
          <SegmentedControl value={filter} options={filterOptions} onChange={setFilter} />
        </div>
        {listed.length > 0 ? (
          <DataTable columns={['Transaction', 'Context', 'Customer', 'Payment', 'Items', 'Total', 'Profit', '']}>
            {listed.map((sale) => {
              const event = eventOf(data.events, sale);
              const number = shortSaleNumber(sale.local_id);
              return (
                <tr key={sale.local_id}>
                  <td>
                    <div className="transaction-cell">
                      <span>
                        <ReceiptText size={17} />
                      </span>
                      <div>
                        <strong>{number}</strong>
                        <small>{formatDate(sale.sale_time, true)}</small>
                      </div>
                    </div>
                  </td>
                  <td>
                    <Badge tone={sale.event_local_id ? 'purple' : 'blue'}>{event?.event_name ?? 'Business'}</Badge>
                  </td>
                  <td>
                    <div className="stacked-cell">
                      <strong>{sale.customer_name || 'Walk-in'}</strong>
                      <small>{sale.customer_instagram || sale.customer_phone || 'No contact'}</small>
                    </div>
                  </td>
                  <td>
                    <span className="payment-cell">
                      {sale.payment_method === 'cash' ? <Banknote size={15} /> : <CreditCard size={15} />}
                      {sale.payment_method}
                    </span>
                  </td>
                  <td>{quantities.get(sale.local_id) ?? 0}</td>
                  <td className="money-cell">{formatMoney(sale.total_cents)}</td>
                  <td>
                    <span className={sale.profit_cents < 0 ? 'profit-cell negative' : 'profit-cell'}>
                      {formatMoney(sale.profit_cents)}
                    </span>
                  </td>
                  <td>
                    <button
                      type="button"
                      className="icon-button"
                      aria-label={`View sale ${number}`}
                      onClick={() => setSelectedId(sale.local_id)}
                    >
                      <Eye size={16} />
                    </button>
                  </td>
                </tr>
              );
            })}
          </DataTable>
        ) : (
          <EmptyState
            icon={<ReceiptText size={26} />}
            title="No sales to show"
            message="New event and business sales will appear here."
          />
        )}
      </section>

      <SaleDetailModal
        key={selected?.local_id ?? 'closed'}
        sale={selected}
        onClose={() => setSelectedId(null)}
        onVoid={onVoid}
      />
    </div>
  );
}
