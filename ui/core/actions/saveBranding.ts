import { DEFAULT_ACCENT_COLOR, DEFAULT_PRIMARY_COLOR, DEFAULT_RECEIPT_FOOTER } from '../../domain/branding';
import type { Branding, BrandingInput } from '../../domain/types';
import type { ActionContext } from './actionContext';


function trimmed(value: string | null | undefined): string {
  return (value ?? '').trim();
}

export async function saveBranding(ctx: ActionContext, input: BrandingInput): Promise<void> {
  const { data, vendor } = ctx.workspace();
  const branding: Branding = {
    ...(data.branding ?? {}),
    ...input,
    business_name: trimmed(input.business_name) || vendor?.business_name || 'Stallwise',
    tagline: trimmed(input.tagline),
    primary_color: input.primary_color || DEFAULT_PRIMARY_COLOR,
    accent_color: input.accent_color || DEFAULT_ACCENT_COLOR,
    instagram_handle: trimmed(input.instagram_handle),
    website_url: trimmed(input.website_url),
    receipt_footer_message: trimmed(input.receipt_footer_message) || DEFAULT_RECEIPT_FOOTER,
    logo_removed: input.logo_removed ?? false,
  } as Branding;

  await ctx.recordChange({ branding }, (current) => ({ ...current, branding }));
}
