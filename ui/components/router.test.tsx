import { act, fireEvent, render, screen } from '@testing-library/react';
import { BrowserRouter, Link, Navigate, Route, Routes, useRouter } from './router';

function Where() {
  const { path } = useRouter();
  return <output aria-label="path">{path}</output>;
}

function App({ onLinkClick }: { onLinkClick?: () => void }) {
  return (
    <BrowserRouter>
      <nav>
        <Link to="/" end className={({ isActive }) => (isActive ? 'active' : '')}>
          Dashboard
        </Link>
        <Link to="/sales" className={({ isActive }) => (isActive ? 'active' : '')} onClick={onLinkClick}>
          Sales History
        </Link>
      </nav>
      <Routes>
        <Route path="/" element={<h1>Dashboard page</h1>} />
        <Route path="/sales" element={<h1>Sales page</h1>} />
        <Route path="*" element={<Navigate to="/" replace />} />
      </Routes>
      <Where />
    </BrowserRouter>
  );
}

function start(path: string) {
  window.history.replaceState({}, '', path);
}

test.each(['/index.html', '/sell/', '/Sales', '/sales/x', '/sales-x'])('unknown path %s is replaced by /', (path) => {
  start('/sales');
  window.history.pushState({}, '', path);
  const before = window.history.length;
  render(<App />);
  expect(screen.getByRole('heading', { name: 'Dashboard page' })).toBeInTheDocument();
  expect(window.location.pathname).toBe('/');
  expect(window.history.length).toBe(before);
});

test('links push entries, the current path adds none, back and forward re-render', () => {
  start('/');
  render(<App />);
  const before = window.history.length;
  fireEvent.click(screen.getByRole('link', { name: 'Sales History' }));
  expect(screen.getByRole('heading', { name: 'Sales page' })).toBeInTheDocument();
  expect(window.history.length).toBe(before + 1);
  fireEvent.click(screen.getByRole('link', { name: 'Sales History' }));
  expect(window.history.length).toBe(before + 1);

  act(() => {
    window.history.replaceState({}, '', '/');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  expect(screen.getByRole('heading', { name: 'Dashboard page' })).toBeInTheDocument();

  act(() => {
    window.history.replaceState({}, '', '/nowhere');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  expect(window.location.pathname).toBe('/');
});

test('active entries: "/" only on "/", others on their path and below', () => {
  start('/');
  render(<App />);
  expect(screen.getByRole('link', { name: 'Dashboard' })).toHaveClass('active');
  expect(screen.getByRole('link', { name: 'Sales History' })).not.toHaveClass('active');
  fireEvent.click(screen.getByRole('link', { name: 'Sales History' }));
  expect(screen.getByRole('link', { name: 'Dashboard' })).not.toHaveClass('active');
  expect(screen.getByRole('link', { name: 'Sales History' })).toHaveClass('active');
  expect(screen.getByRole('link', { name: 'Sales History' })).toHaveAttribute('href', '/sales');
});

test.each([
  ['ctrl', { ctrlKey: true }],
  ['shift', { shiftKey: true }],
  ['alt', { altKey: true }],
  ['meta', { metaKey: true }],
  ['middle button', { button: 1 }],
])('a %s click stays with the browser but still runs onClick', (_name, modifiers) => {
  start('/');
  const onLinkClick = vi.fn();
  render(<App onLinkClick={onLinkClick} />);
  const link = screen.getByRole('link', { name: 'Sales History' });
  // Record what the app left to the browser, then stop jsdom from trying a real page load.
  let leftToBrowser = false;
  const last = (event: Event) => {
    leftToBrowser = !event.defaultPrevented;
    event.preventDefault();
  };
  window.addEventListener('click', last);
  link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ...modifiers }));
  window.removeEventListener('click', last);
  expect(onLinkClick).toHaveBeenCalledTimes(1);
  expect(leftToBrowser).toBe(true);
  expect(window.location.pathname).toBe('/');
});

test('router components outside BrowserRouter throw', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  expect(() => render(<Link to="/">x</Link>)).toThrow('Router components must be inside BrowserRouter');
});
