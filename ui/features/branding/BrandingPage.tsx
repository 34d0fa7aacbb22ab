import { useEffect, useState, type FormEvent } from 'react';
import { ImagePlus, RotateCcw, Save, Trash2 } from 'lucide-react';
import { Button } from '../../components/Button';
import { ErrorNotice } from '../../components/ErrorNotice';
import { Field } from '../../components/Field';
import { PageHeader } from '../../components/PageHeader';
import { removeBrandingLogo, uploadBrandingLogo } from '../../core/desktop';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import { failureMessage } from '../../lib/failureMessage';
import {
  buildBrandingForm,
  COLOUR_HINT,
  COLOUR_PATTERN,
  defaultBranding,
  logoInitials,
  SAVED_LOCALLY,
  SAVED_TO_CLOUD,
  type BrandingForm,
} from './brandingForm';

type TextKey = 'business_name' | 'tagline' | 'instagram_handle' | 'website_url' | 'receipt_footer_message';
type ColourKey = 'primary_color' | 'accent_color';

export function BrandingPage() {
  const { data, vendor, pendingCount } = useStallwiseState('data', 'vendor', 'pendingCount');
  const { saveBranding, refresh } = useStallwiseActions();
  const vendorName = vendor?.business_name;
  const [form, setForm] = useState<BrandingForm>(() => buildBrandingForm(data.branding, vendorName));
  const [saving, setSaving] = useState(false);
  const [logoBusy, setLogoBusy] = useState(false);
  const [success, setSuccess] = useState('');
  const [error, setError] = useState('');
  // Set when a save settles; the next render, which carries the queue as it
  // stands after the save's sync attempt, decides which sentence is true.
  const [saveSettled, setSaveSettled] = useState(false);

  // Every pull and every save replace the stored branding: the form follows.
  useEffect(() => {
    setForm(buildBrandingForm(data.branding, vendorName));
  }, [data.branding, vendorName]);

  useEffect(() => {
    if (!saveSettled) return;
    setSaveSettled(false);
    setSuccess(pendingCount === 0 ? SAVED_TO_CLOUD : SAVED_LOCALLY);
  }, [saveSettled, pendingCount]);

  const text = (key: TextKey) => (typeof form[key] === 'string' ? (form[key] as string) : '');
  const set = (key: string, value: unknown) => setForm((current) => ({ ...current, [key]: value }));

  const onSubmit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    setSaving(true);
    setSuccess('');
    setError('');
    try {
      await saveBranding(form);
      setSaveSettled(true);
    } catch (failure) {
      setError(failureMessage(failure, 'Could not save branding.'));
    } finally {
      setSaving(false);
    }
  };

  const chooseLogo = async () => {
    setLogoBusy(true);
    setSuccess('');
    setError('');
    try {
      const url = await uploadBrandingLogo();
      if (url) {
        setForm((current) => ({ ...current, logo_url: url, logo_removed: false }));
        await refresh();
        setSuccess('Logo uploaded and shared with your Stallwise account.');
      }
    } catch (failure) {
      // The native side refuses with a sentence of its own ("Choose a logo smaller than 2 MB.").
      setError(failureMessage(failure, 'Could not upload this logo.'));
    } finally {
      setLogoBusy(false);
    }
  };

  const removeLogo = async () => {
    if (!window.confirm('Remove the business logo from Stallwise?')) return;
    setLogoBusy(true);
    setSuccess('');
    setError('');
    try {
      try {
        await removeBrandingLogo();
      } catch (failure) {
        setError(failureMessage(failure, 'Could not remove the logo.'));
        return;
      }
      // The cloud no longer has the logo: the form says so at once, so a later
      // save cannot bring it back even when the refresh below fails.
      setForm((current) => ({ ...current, logo_url: null, logo_removed: true }));
      try {
        await refresh();
        setSuccess('Logo removed from Stallwise Cloud.');
      } catch (failure) {
        setError(failureMessage(failure, 'Could not remove the logo.'));
      }
    } finally {
      setLogoBusy(false);
    }
  };

  const restoreColours = () => setForm((current) => ({ ...current, ...defaultBranding }));

  const logoUrl = typeof form.logo_url === 'string' && form.logo_url !== '' ? form.logo_url : null;

  const colourField = (key: ColourKey, label: string) => {
    const value = typeof form[key] === 'string' ? (form[key] as string) : '';
    return (
      <Field label={label}>
        <div className="color-input">
          <input
            type="color"
            aria-label={`${label} picker`}
            value={value || defaultBranding[key]}
            onChange={(event) => set(key, event.target.value)}
          />
          <input
            type="text"
            aria-label={label}
            value={value}
            pattern={COLOUR_PATTERN}
            title={COLOUR_HINT}
            onChange={(event) => set(key, event.target.value)}
          />
        </div>
      </Field>
    );
  };

  return (
    <div className="page">
      <PageHeader
        title="Branding"
        description="Keep your business identity consistent on Stallwise receipts and shared cloud data."
        actions={
          <Button type="submit" form="branding-form" loading={saving} disabled={logoBusy}>
            <Save size={17} /> Save branding
          </Button>
        }
      />
      <ErrorNotice message={error} />
      {success && <div className="success-notice">{success}</div>}

      <form id="branding-form" className="branding-layout" onSubmit={(event) => void onSubmit(event)}>
        <section className="panel branding-section branding-logo-card">
          <div>
            <h2>Business logo</h2>
            <p>PNG, JPG, or WebP up to 2 MB.</p>
          </div>
          <div className="logo-preview">
            {logoUrl ? <img src={logoUrl} alt="Business logo" /> : <span>{logoInitials(text('business_name'))}</span>}
          </div>
          <div className="logo-actions">
            <Button variant="secondary" type="button" loading={logoBusy} onClick={() => void chooseLogo()}>
              <ImagePlus size={17} /> Choose logo
            </Button>
            {logoUrl && (
              <Button variant="danger" type="button" disabled={logoBusy} onClick={() => void removeLogo()}>
                <Trash2 size={17} /> Remove
              </Button>
            )}
          </div>
        </section>

        <section className="panel branding-section branding-fields-card">
          <div>
            <h2>Business details</h2>
            <p>Shown where Stallwise uses your vendor branding.</p>
          </div>
          <div className="form-grid">
            <Field label="Business name">
              <input required value={text('business_name')} onChange={(event) => set('business_name', event.target.value)} />
            </Field>
            <Field label="Tagline">
              <input
                value={text('tagline')}
                placeholder="Your short business message"
                onChange={(event) => set('tagline', event.target.value)}
              />
            </Field>
          </div>
          <div className="form-grid">
            <Field label="Instagram handle">
              <input
                value={text('instagram_handle')}
                placeholder="@yourbusiness"
                onChange={(event) => set('instagram_handle', event.target.value)}
              />
            </Field>
            <Field label="Website">
              <input
                type="url"
                value={text('website_url')}
                placeholder="https://www.yourbusiness.pk"
                onChange={(event) => set('website_url', event.target.value)}
              />
            </Field>
          </div>
          <Field label="Receipt footer">
            <textarea
              rows={3}
              value={text('receipt_footer_message')}
              placeholder="Thank you for your purchase!"
              onChange={(event) => set('receipt_footer_message', event.target.value)}
            />
          </Field>
        </section>

        <section className="panel branding-section branding-color-card">
          <div>
            <h2>Brand colors</h2>
            <p>Used as accents in Stallwise branded output.</p>
          </div>
          <div className="color-fields">
            {colourField('primary_color', 'Primary color')}
            {colourField('accent_color', 'Accent color')}
          </div>
          <button type="button" className="reset-branding" onClick={restoreColours}>
            <RotateCcw size={16} /> Restore Stallwise colors
          </button>
        </section>
      </form>
    </div>
  );
}
