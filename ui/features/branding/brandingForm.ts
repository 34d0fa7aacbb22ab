import { DEFAULT_ACCENT_COLOR, DEFAULT_PRIMARY_COLOR, DEFAULT_RECEIPT_FOOTER } from '../../domain/branding';
import type { Branding } from '../../domain/types';

export const defaultBranding = {
  primary_color: DEFAULT_PRIMARY_COLOR,
  accent_color: DEFAULT_ACCENT_COLOR,
  receipt_footer_message: DEFAULT_RECEIPT_FOOTER,
} as const;

/** The branding form: every key of the stored record, so saving keeps keys
 *  this screen does not show. */
export type BrandingForm = Partial<Branding> & Record<string, unknown>;

/** The defaults, overlaid by the stored branding, named after the branding,
 *  else the vendor, else nothing. */
export function buildBrandingForm(branding: Branding | null | undefined, vendorName: string | null | undefined): BrandingForm {
  return {
    ...defaultBranding,
    ...(branding ?? {}),
    business_name: branding?.business_name || vendorName || '',
  };
}

/** The logo placeholder: the name's first two characters (or "SW"), upper-cased. */
export function logoInitials(name: string | null | undefined): string {
  return Array.from(name || 'SW')
    .slice(0, 2)
    .join('')
    .toUpperCase();
}

/** A colour field holds "#" and six hex digits, or nothing (its default). */
export const COLOUR_PATTERN = '#[0-9A-Fa-f]{6}';
export const COLOUR_HINT = 'Enter # followed by six hex digits, such as #5B5CFF, or leave it empty for the Stallwise color.';

export const SAVED_TO_CLOUD = 'Branding saved to Stallwise Cloud.';
export const SAVED_LOCALLY = 'Branding saved on this PC. It will reach Stallwise Cloud at the next sync.';
