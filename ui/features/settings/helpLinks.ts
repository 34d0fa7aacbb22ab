// The maker's web site: the only host the desktop opens links on.
export const WEBSITE_ORIGIN = 'https://stallwise.app';

export interface HelpLink {
  text: string;
  href: string;
}

export const helpLinks = {
  guide: { text: 'User guide & website', href: WEBSITE_ORIGIN },
  privacy: { text: 'Privacy Policy', href: `${WEBSITE_ORIGIN}/privacy-policy` },
  terms: { text: 'Terms & Conditions', href: `${WEBSITE_ORIGIN}/terms-and-conditions` },
  deletion: { text: 'Data Deletion Request', href: `${WEBSITE_ORIGIN}/data-deletion` },
} as const satisfies Record<string, HelpLink>;
