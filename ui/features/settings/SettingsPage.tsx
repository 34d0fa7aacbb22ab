import { useState, type MouseEvent, type ReactNode } from 'react';
import {
  AppWindow,
  ArrowRight,
  BookOpen,
  FileText,
  Info,
  LockKeyhole,
  LogOut,
  Palette,
  ShieldCheck,
  UserRound,
} from 'lucide-react';
import { Button } from '../../components/Button';
import { ErrorNotice } from '../../components/ErrorNotice';
import { PageHeader } from '../../components/PageHeader';
import { openExternalUrl } from '../../core/desktop';
import { useStallwiseActions, useStallwiseState } from '../../core/useStallwise';
import { failureMessage } from '../../lib/failureMessage';
import { helpLinks } from './helpLinks';

function SettingsTitle({ tone, icon, title, text }: { tone?: string; icon: ReactNode; title: string; text: string }) {
  return (
    <div className="settings-title">
      <span className={tone}>{icon}</span>
      <div>
        <h2>{title}</h2>
        <p>{text}</p>
      </div>
    </div>
  );
}

const linkRows = [
  { ...helpLinks.guide, icon: <BookOpen size={17} /> },
  { ...helpLinks.privacy, icon: <ShieldCheck size={17} /> },
  { ...helpLinks.terms, icon: <FileText size={17} /> },
  { ...helpLinks.deletion, icon: <Info size={17} /> },
];

export function SettingsPage() {
  const { vendor, data } = useStallwiseState('vendor', 'data');
  const { logout } = useStallwiseActions();
  // With changes still queued the sign-out is refused once with a sentence
  // naming them; the next click confirms discarding them.
  const [signOutNotice, setSignOutNotice] = useState('');
  const [confirmDiscard, setConfirmDiscard] = useState(false);
  const [signingOut, setSigningOut] = useState(false);

  const onSignOut = () => {
    const discard = confirmDiscard;
    setSigningOut(true);
    setSignOutNotice('');
    logout(discard ? { discardPending: true } : undefined)
      .catch((failure: unknown) => {
        setSignOutNotice(failureMessage(failure, 'Could not sign out.'));
        setConfirmDiscard(true);
      })
      .finally(() => setSigningOut(false));
  };

  const openLink = (event: MouseEvent<HTMLAnchorElement>, href: string) => {
    event.preventDefault();
    openExternalUrl(href).catch(() => undefined);
  };

  return (
    <div className="page">
      <PageHeader title="Settings" description="Manage your account, appearance, privacy, and app preferences." />
      <div className="settings-layout">
        <section className="panel settings-section">
          <SettingsTitle icon={<UserRound />} title="Vendor account" text="Your Stallwise business and account details." />
          <div className="settings-fields">
            <div>
              <span>Business name</span>
              <strong>{data.branding?.business_name || vendor?.business_name || ''}</strong>
            </div>
            <div>
              <span>Contact name</span>
              <strong>{vendor?.contact_name || '—'}</strong>
            </div>
            <div>
              <span>Email</span>
              <strong>{vendor?.email ?? ''}</strong>
            </div>
          </div>
        </section>

        <section className="panel settings-section">
          <SettingsTitle
            tone="blue"
            icon={<Palette />}
            title="Appearance"
            text="The familiar Stallwise dark theme, designed for a larger screen."
          />
          <div className="theme-choice">
            <div className="theme-preview">
              <i />
              <i />
              <i />
              <span />
            </div>
            <div>
              <strong>Stallwise Dark</strong>
              <small>Deep purple with blue accents</small>
            </div>
            <span className="selected-check">✓</span>
          </div>
        </section>

        <section className="panel settings-section">
          <SettingsTitle
            tone="mint"
            icon={<LockKeyhole />}
            title="Security & privacy"
            text="Your account and business data stay protected on this PC."
          />
          <div className="security-list">
            <div>
              <ShieldCheck />
              <span>
                <strong>Secure sign-in</strong>
                <small>Your session is protected by Windows Credential Manager</small>
              </span>
            </div>
            <div>
              <AppWindow />
              <span>
                <strong>Runs when you open it</strong>
                <small>Stallwise does not start automatically or run a background service</small>
              </span>
            </div>
            <div>
              <Info />
              <span>
                <strong>Private local data</strong>
                <small>Cached business data stays inside the Stallwise app folder</small>
              </span>
            </div>
          </div>
        </section>

        <section className="panel settings-section danger-section">
          <SettingsTitle
            tone="rose"
            icon={<LogOut />}
            title="Sign out"
            text="Sign out on this device and remove locally stored Stallwise data."
          />
          <ErrorNotice message={signOutNotice} />
          <Button variant="danger" type="button" disabled={signingOut} onClick={onSignOut}>
            <LogOut size={18} /> Sign out of Stallwise
          </Button>
        </section>

        <section className="panel settings-section legal-section">
          <SettingsTitle icon={<BookOpen />} title="Help & legal" text="Stallwise support, policies, and account information." />
          <div className="help-links">
            {linkRows.map((link) => (
              <a key={link.href} href={link.href} onClick={(event) => openLink(event, link.href)}>
                {link.icon}
                <span>{link.text}</span>
                <ArrowRight size={14} />
              </a>
            ))}
          </div>
        </section>
      </div>
    </div>
  );
}
