import { useState, type CSSProperties, type ReactNode } from 'react';
import {
  ChevronDown,
  Cloud,
  CloudOff,
  LoaderCircle,
  LogOut,
  Menu,
  RefreshCw,
  Settings,
  Sparkles,
  WifiOff,
  X,
} from 'lucide-react';
import logoUrl from '../../images/stallwise-logo.png';
import { useStallwiseActions, useStallwiseSelector, useStallwiseState } from '../core/useStallwise';
import type { SyncState } from '../domain/types';
import { failureMessage, SOMETHING_WENT_WRONG } from '../lib/failureMessage';
import { initialsOf } from '../lib/format';
import { ErrorNotice } from '../components/ErrorNotice';
import { navItems, systemNavItems } from './navigation';
import { Link } from '../components/router';
import {
  DEFAULT_BRAND_ACCENT,
  DEFAULT_BRAND_PRIMARY,
  brandColour,
  cacheWriteNotice,
  cloudCardStatus,
  displayNameOf,
} from './shellValues';

function SyncIcon({ state }: { state: SyncState }) {
  if (state === 'syncing') return <LoaderCircle size={14} className="spin" />;
  if (state === 'offline') return <WifiOff size={14} />;
  if (state === 'error') return <CloudOff size={14} />;
  return <Cloud size={14} />;
}

/** The frame around every signed-in screen: sidebar, top bar, account menu. */
export function AppShell({ children }: { children?: ReactNode }) {
  const { vendor, syncState, syncMessage, pendingCount, cacheWriteError } = useStallwiseState(
    'vendor',
    'syncState',
    'syncMessage',
    'pendingCount',
    'cacheWriteError',
  );
  const branding = useStallwiseSelector((state) => state.data.branding);
  const { refresh, logout } = useStallwiseActions();
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  // A refused sign-out (changes still queued) is shown in the menu; the next
  // "Sign out" then confirms discarding them.
  const [signOutNotice, setSignOutNotice] = useState('');
  const [confirmDiscard, setConfirmDiscard] = useState(false);
  // While a guarded sign-out first tries to deliver the queue, a second click waits.
  const [signingOut, setSigningOut] = useState(false);

  const displayName = displayNameOf(branding?.business_name, vendor?.business_name);
  const brandStyle = {
    '--brand-primary': brandColour(branding?.primary_color, DEFAULT_BRAND_PRIMARY),
    '--brand-accent': brandColour(branding?.accent_color, DEFAULT_BRAND_ACCENT),
  } as CSSProperties;
  const logo = branding?.logo_url || null;

  const closeDrawer = () => setDrawerOpen(false);

  const toggleMenu = () => {
    setMenuOpen((open) => !open);
    setSignOutNotice('');
    setConfirmDiscard(false);
  };

  const closeMenu = () => {
    setMenuOpen(false);
    setSignOutNotice('');
    setConfirmDiscard(false);
  };

  const onRefresh = () => {
    // The outcome shows in the pill itself through the sync state.
    refresh().catch(() => undefined);
  };

  const onSignOut = () => {
    const discard = confirmDiscard;
    const waiting = pendingCount > 0;
    // With changes waiting the sign-out may be refused: keep the menu open to show why.
    if (!waiting || discard) closeMenu();
    else setSigningOut(true);
    logout(discard ? { discardPending: true } : undefined).catch((failure: unknown) => {
      setSignOutNotice(failureMessage(failure, SOMETHING_WENT_WRONG));
      setConfirmDiscard(waiting);
      setMenuOpen(true);
      setSigningOut(false);
    });
  };

  const avatar = (withAlt: boolean) =>
    logo ? (
      <img className="account-logo" src={logo} alt={withAlt ? `${displayName} logo` : ''} />
    ) : (
      <span className="avatar">{initialsOf(displayName)}</span>
    );

  return (
    <div className="app-shell" style={brandStyle}>
      <aside className={drawerOpen ? 'sidebar sidebar--open' : 'sidebar'}>
        <div className="brand-lockup">
          <div className="brand-stack">
            <img className="brand-logo" src={logoUrl} alt="Stallwise" />
            <span className="desktop-tag">Windows</span>
          </div>
          <button type="button" className="sidebar-close" aria-label="Close navigation" onClick={closeDrawer}>
            <X size={19} />
          </button>
        </div>
        <nav>
          <p className="nav-label">Workspace</p>
          {navItems.map(({ to, label, icon: Icon, accent }) => (
            <Link
              key={to}
              to={to}
              end={to === '/'}
              onClick={closeDrawer}
              className={({ isActive }) => [isActive ? 'active' : '', accent ? 'nav-sell' : ''].filter(Boolean).join(' ')}
            >
              <Icon size={19} />
              <span>{label}</span>
              {accent && <Sparkles size={13} className="nav-spark" />}
            </Link>
          ))}
          <p className="nav-label nav-label--second">System</p>
          {systemNavItems.map(({ to, label, icon: Icon }) => (
            <Link key={to} to={to} onClick={closeDrawer} className={({ isActive }) => (isActive ? 'active' : '')}>
              <Icon size={19} />
              <span>{label}</span>
              {to === '/sync' && pendingCount > 0 && <b className="nav-count">{pendingCount}</b>}
            </Link>
          ))}
        </nav>
        <div className="sidebar-foot">
          <div className="cloud-card">
            <div className="cloud-card__icon">
              <Cloud size={17} />
            </div>
            <div>
              <strong>Stallwise Cloud</strong>
              <span>{cloudCardStatus(syncState, syncMessage, pendingCount, cacheWriteError)}</span>
            </div>
          </div>
          <p className="version">Stallwise 0.1.0</p>
        </div>
      </aside>
      {drawerOpen && <button type="button" className="sidebar-scrim" aria-label="Close menu" onClick={closeDrawer} />}
      <section className="app-main">
        <header className="topbar">
          <button type="button" className="menu-button" aria-label="Open menu" onClick={() => setDrawerOpen(true)}>
            <Menu size={20} />
          </button>
          <div className="topbar-spacer" />
          <button type="button" className={`sync-pill sync-pill--${syncState}`} title="Refresh cloud data" onClick={onRefresh}>
            <SyncIcon state={syncState} />
            <span>{syncMessage}</span>
            <RefreshCw size={13} className="sync-refresh" />
          </button>
          <div className="top-divider" />
          <div className="account-menu">
            <button type="button" className="account-pill" aria-expanded={menuOpen} onClick={toggleMenu}>
              {avatar(true)}
              <span>
                <strong>{displayName}</strong>
                <small>Vendor account</small>
              </span>
              <ChevronDown size={15} className={menuOpen ? 'account-chevron account-chevron--open' : 'account-chevron'} />
            </button>
            {menuOpen && (
              <div className="account-dropdown">
                <div className="account-dropdown__summary">
                  {avatar(false)}
                  <span>
                    <strong>{displayName}</strong>
                    <small>{vendor?.email ?? ''}</small>
                  </span>
                </div>
                <Link to="/settings" onClick={closeMenu}>
                  <Settings size={17} />
                  Settings
                </Link>
                {signOutNotice && (
                  <p className="account-notice" role="alert">
                    {signOutNotice}
                  </p>
                )}
                <button type="button" onClick={onSignOut} disabled={signingOut}>
                  <LogOut size={17} />
                  Sign out
                </button>
              </div>
            )}
          </div>
        </header>
        <main className="content">
          <ErrorNotice message={cacheWriteError === null ? null : cacheWriteNotice(cacheWriteError)} />
          {children}
        </main>
      </section>
    </div>
  );
}
