// What a branding falls back to where the vendor left a field empty; the
// branding screen offers the same values as its "restore" colours.
export const DEFAULT_PRIMARY_COLOR = '#5B5CFF';
export const DEFAULT_ACCENT_COLOR = '#13B8FF';
export const DEFAULT_RECEIPT_FOOTER = 'Thank you for your purchase!';
