import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import {
  Banknote,
  Check,
  CircleUserRound,
  CreditCard,
  Minus,
  PackageSearch,
  Plus,
  ReceiptText,
  ShoppingBag,
  Sparkles,
  Trash2,
} from 'lucide-react';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import { ErrorNotice } from '../../components/ErrorNotice';
import { Field } from '../../components/Field';
import { MoneyInput } from '../../components/MoneyInput';
import { PageHeader } from '../../components/PageHeader';
import { SearchBox } from '../../components/SearchBox';
import { SegmentedControl } from '../../components/SegmentedControl';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import { saleFigures } from '../../domain/saleFigures';
import type { CartLine, PaymentMethod, Product } from '../../domain/types';
import { formatMoney, toCents } from '../../lib/format';
import { submitForm } from '../../lib/submitForm';
import { effectiveCategoryFilter, productCategoryNames, stockOf } from '../../domain/stock';
import {
  cannotPick,
  cartUnits,
  lowerLine,
  pickProduct,
  raiseLine,
  removeLine,
  sellCatalogue,
} from './cart';
import { CustomerDetailsModal } from './CustomerDetailsModal';
import { CustomItemModal } from './CustomItemModal';
import { newLineKey } from './newLineKey';

const paymentOptions = [
  { value: 'cash', label: 'Cash' },
  { value: 'bank', label: 'Bank' },
] as const;

export function SellPage() {
  const { data, activeEvent } = useStallwiseState('data', 'activeEvent');
  const { saveSale } = useStallwiseActions();
  const products = data.products;
  const [search, setSearch] = useState('');
  const [chosenChip, setChip] = useState('all');
  const [cart, setCart] = useState<CartLine[]>([]);
  const [discountText, setDiscountText] = useState('');
  const [payment, setPayment] = useState<PaymentMethod>('cash');
  const [customerName, setCustomerName] = useState('');
  const [customerInstagram, setCustomerInstagram] = useState('');
  const [customerPhone, setCustomerPhone] = useState('');
  const [customerOpen, setCustomerOpen] = useState(false);
  const [customOpen, setCustomOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const searchRef = useRef<HTMLInputElement>(null);

  const chips = useMemo(() => productCategoryNames(products), [products]);
  const chip = effectiveCategoryFilter(chosenChip, chips);
  // A chip whose category no product holds any more is gone from the row;
  // the choice returns to "All products" rather than pointing at nothing.
  useEffect(() => {
    if (chip !== chosenChip) setChip(chip);
  }, [chip, chosenChip]);

  const catalogue = useMemo(() => sellCatalogue(products, search, chip), [products, search, chip]);
  // The figures shown are the ones the sale will be saved with.
  const { subtotal, discount, total } = saleFigures(cart, toCents(discountText));

  useEffect(() => {
    searchRef.current?.focus();
  }, []);

  const onPick = (localId: string) => {
    const product = products.find((entry) => entry.local_id === localId);
    if (!product) return;
    setSuccess('');
    setCart((current) => pickProduct(current, product, newLineKey));
  };

  const onSubmit = (event: FormEvent<HTMLFormElement>) =>
    void submitForm(
      event,
      async () => {
        const draft = {
          items: cart,
          discount_cents: discount,
          payment_method: payment,
          customer_name: customerName,
          customer_instagram: customerInstagram,
          customer_phone: customerPhone,
        };
        const sale = await saveSale(draft);
        // The cart stays usable while the save runs; only what went into the
        // sale is cleared, so a line or detail added meanwhile is not lost.
        const savedKeys = new Set(draft.items.map((line) => line.key));
        const typedDiscount = discountText;
        setCart((current) => current.filter((line) => !savedKeys.has(line.key)));
        setDiscountText((current) => (current === typedDiscount ? '' : current));
        setCustomerName((current) => (current === draft.customer_name ? '' : current));
        setCustomerInstagram((current) => (current === draft.customer_instagram ? '' : current));
        setCustomerPhone((current) => (current === draft.customer_phone ? '' : current));
        setSuccess(`Sale ${sale.local_id.slice(0, 8).toUpperCase()} saved and queued for cloud sync.`);
      },
      setSaving,
      setError,
    );

  const customerLine = customerInstagram || customerPhone || 'Optional name, Instagram, or phone';

  return (
    <>
      <PageHeader
        title="Make a sale"
        description={
          activeEvent
            ? `This sale will be added to ${activeEvent.event_name}.`
            : 'Direct, Instagram, WhatsApp, pickup, and custom orders.'
        }
      />
      <div className={activeEvent ? 'sale-context sale-context--event' : 'sale-context sale-context--business'}>
        <span>{activeEvent ? <Sparkles /> : <ShoppingBag />}</span>
        <div>
          <small>Sale type</small>
          <strong>{activeEvent ? activeEvent.event_name : 'Business Sale'}</strong>
        </div>
        {activeEvent ? <Badge tone="purple">Event sale</Badge> : <Badge tone="blue">Direct sale</Badge>}
      </div>
      {success && (
        <div className="success-notice" role="status">
          <Check /> {success}
        </div>
      )}
      <form className="sell-layout" onSubmit={onSubmit}>
        <section className="panel sell-catalog">
          <div className="catalog-head">
            <SearchBox
              label="Search your inventory"
              placeholder="Search your inventory…"
              value={search}
              onChange={setSearch}
              inputRef={searchRef}
            />
            <Button variant="secondary" type="button" onClick={() => setCustomOpen(true)}>
              <Plus /> Custom item
            </Button>
          </div>
          <div className="category-chips">
            <button type="button" className={chip === 'all' ? 'active' : undefined} onClick={() => setChip('all')}>
              All products
            </button>
            {chips.map((name) => (
              <button key={name} type="button" className={chip === name ? 'active' : undefined} onClick={() => setChip(name)}>
                {name}
              </button>
            ))}
          </div>
          {catalogue.length > 0 ? (
            <div className="product-picker">
              {catalogue.map((product) => (
                <PickerTile key={product.local_id} product={product} onPick={() => onPick(product.local_id)} />
              ))}
            </div>
          ) : (
            <EmptyState
              icon={<PackageSearch />}
              title="No products found"
              message="Try a different search or add a custom item to this sale."
              action={
                <Button variant="secondary" type="button" onClick={() => setCustomOpen(true)}>
                  Add custom item
                </Button>
              }
            />
          )}
        </section>
        <aside className="panel sale-cart">
          <div className="cart-heading">
            <div>
              <span className="eyebrow">Current order</span>
              <h2>Sale summary</h2>
            </div>
            <span className="cart-count">{cartUnits(cart)}</span>
          </div>
          {cart.length > 0 ? (
            <div className="cart-items">
              {cart.map((line) => (
                <div className="cart-item" key={line.key}>
                  <div className="cart-item__top">
                    <div>
                      <strong>{line.name}</strong>
                      <small>{formatMoney(line.price_cents)} each</small>
                    </div>
                    <button
                      type="button"
                      aria-label={`Remove ${line.name}`}
                      onClick={() => setCart((current) => removeLine(current, line.key))}
                    >
                      <Trash2 />
                    </button>
                  </div>
                  <div className="cart-item__bottom">
                    <div className="quantity-control">
                      <button
                        type="button"
                        aria-label={`One less ${line.name}`}
                        onClick={() => setCart((current) => lowerLine(current, line.key))}
                      >
                        <Minus />
                      </button>
                      <span>{line.quantity}</span>
                      <button
                        type="button"
                        aria-label={`One more ${line.name}`}
                        onClick={() => setCart((current) => raiseLine(current, line.key, products))}
                      >
                        <Plus />
                      </button>
                    </div>
                    <strong>{formatMoney(line.price_cents * line.quantity)}</strong>
                  </div>
                </div>
              ))}
            </div>
          ) : (
            <div className="cart-empty">
              <ShoppingBag />
              <strong>Your cart is empty</strong>
              <span>Select products to begin a sale.</span>
            </div>
          )}
          <div className="cart-options">
            <Field label="Manual discount">
              <MoneyInput placeholder="0" value={discountText} onChange={setDiscountText} />
            </Field>
            <div>
              <span className="option-label">Payment method</span>
              <SegmentedControl value={payment} options={paymentOptions} onChange={setPayment} />
            </div>
            <button type="button" className="customer-toggle" onClick={() => setCustomerOpen(true)}>
              <CircleUserRound />
              <span>
                <strong>{customerName || 'Add customer details'}</strong>
                <small>{customerLine}</small>
              </span>
              <Plus />
            </button>
          </div>
          <div className="cart-totals">
            <div>
              <span>Subtotal</span>
              <strong>{formatMoney(subtotal)}</strong>
            </div>
            <div className="discount">
              <span>Discount</span>
              <strong>− {formatMoney(discount)}</strong>
            </div>
            <div className="cart-total">
              <span>Total</span>
              <strong>{formatMoney(total)}</strong>
            </div>
          </div>
          <ErrorNotice message={error} />
          <Button type="submit" className="complete-sale" disabled={cart.length === 0} loading={saving}>
            {payment === 'bank' ? <CreditCard /> : <Banknote />} Save {activeEvent ? 'event' : 'business'} sale{' '}
            <span>{formatMoney(total)}</span>
          </Button>
          <p className="receipt-note">
            <ReceiptText /> Receipt details are saved with the transaction.
          </p>
        </aside>
      </form>
      {/* Outside the sell form on purpose: Enter in these dialogs must never save the sale. */}
      <CustomerDetailsModal
        open={customerOpen}
        onClose={() => setCustomerOpen(false)}
        name={customerName}
        setName={setCustomerName}
        instagram={customerInstagram}
        setInstagram={setCustomerInstagram}
        phone={customerPhone}
        setPhone={setCustomerPhone}
      />
      <CustomItemModal
        open={customOpen}
        onClose={() => setCustomOpen(false)}
        onAdd={(line) => setCart((current) => [...current, line])}
      />
    </>
  );
}

function PickerTile({ product, onPick }: { product: Product; onPick: () => void }) {
  const out = cannotPick(product);
  const note = out ? 'Out of stock' : product.track_stock ? `${stockOf(product)} in stock` : 'Available';
  return (
    <button type="button" disabled={out} onClick={onPick}>
      <span className="picker-avatar">{(product.name ?? '').slice(0, 2).toUpperCase()}</span>
      <span>
        <strong>{product.name}</strong>
        <small>{product.category || 'Uncategorized'}</small>
      </span>
      <span className="picker-price">
        {formatMoney(product.price_cents)}
        <small className={out ? 'out' : undefined}>{note}</small>
      </span>
      <Plus className="picker-add" />
    </button>
  );
}
