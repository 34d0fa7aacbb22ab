import { useState } from 'react';
import { ArrowRight, Check, Eye, EyeOff, LockKeyhole, ShieldCheck, Sparkles } from 'lucide-react';
import logoUrl from '../../../images/stallwise-logo.png';
import { Button } from '../../components/Button';
import { ErrorNotice } from '../../components/ErrorNotice';
import { Field } from '../../components/Field';
import { useStallwiseActions } from '../../core/useStallwise';
import { errorMessageOnly, SOMETHING_WENT_WRONG } from '../../lib/failureMessage';
import { submitForm } from '../../lib/submitForm';

/** Fills the window whenever the app is ready and holds no session. */
const signInFailure = (failure: unknown) => errorMessageOnly(failure, SOMETHING_WENT_WRONG);

export function LoginScreen() {
  const { login } = useStallwiseActions();
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [showPassword, setShowPassword] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  return (
    <div className="login-screen">
      <div className="login-ambient login-ambient--one" />
      <div className="login-ambient login-ambient--two" />
      <section className="login-story">
        <div className="brand-lockup brand-lockup--login">
          <div className="brand-stack">
            <img className="brand-logo brand-logo--login" src={logoUrl} alt="Stallwise" />
            <span className="desktop-tag">Windows</span>
          </div>
        </div>
        <div className="story-copy">
          <p className="login-kicker">
            <Sparkles size={14} /> YOUR BUSINESS, BEAUTIFULLY MANAGED
          </p>
          <h1>
            Run every sale.
            <br />
            <em>Know every number.</em>
          </h1>
          <p>Inventory, events, and business performance—together in a workspace designed to keep you moving.</p>
          <ul className="login-benefits">
            <li>
              <Check size={14} /> Shared cloud data with Stallwise Android
            </li>
            <li>
              <Check size={14} /> Fast event and business sale workflows
            </li>
            <li>
              <Check size={14} /> Secure Windows credential storage
            </li>
          </ul>
        </div>
        <div className="story-visual">
          <div className="mini-card mini-card--main">
            <small>THIS MONTH</small>
            <strong>PKR 284,500</strong>
            <span>
              <i /> Revenue is up 18%
            </span>
          </div>
          <div className="mini-card mini-card--float">
            <small>LOW STOCK</small>
            <strong>4</strong>
            <span>products need attention</span>
          </div>
          <div className="visual-grid" />
        </div>
        <p className="story-foot">
          <ShieldCheck size={16} /> Your Stallwise data is protected in transit and on this device.
        </p>
      </section>
      <section className="login-panel">
        <form
          className="login-form"
          onSubmit={(event) => submitForm(event, () => login(email, password), setBusy, setError, signInFailure)}
        >
          <div className="mobile-login-brand">
            <img className="brand-logo" src={logoUrl} alt="Stallwise" />
          </div>
          <div className="login-heading">
            <div className="login-lock">
              <LockKeyhole size={22} />
            </div>
            <h2>Welcome back</h2>
            <p>Sign in with your Stallwise vendor account.</p>
          </div>
          <ErrorNotice message={error} />
          <Field label="Email address">
            <input
              type="email"
              value={email}
              onChange={(event) => setEmail(event.target.value)}
              autoComplete="email"
              required
              autoFocus
              placeholder="you@yourstudio.pk"
            />
          </Field>
          <Field label="Password">
            <div className="password-field">
              <input
                type={showPassword ? 'text' : 'password'}
                value={password}
                onChange={(event) => setPassword(event.target.value)}
                autoComplete="current-password"
                required
                placeholder="Enter your password"
              />
              <button
                type="button"
                aria-label={showPassword ? 'Hide password' : 'Show password'}
                onClick={() => setShowPassword((shown) => !shown)}
              >
                {showPassword ? <EyeOff size={18} /> : <Eye size={18} />}
              </button>
            </div>
          </Field>
          <Button type="submit" className="login-submit" loading={busy}>
            Sign in to Stallwise <ArrowRight size={18} />
          </Button>
          <p className="login-security">
            <ShieldCheck size={16} />
            Your password is never stored. Your session token is protected by Windows Credential Manager.
          </p>
        </form>
      </section>
    </div>
  );
}
