import { screen } from '@testing-library/react';
import { renderWithStallwise } from '../test/renderWithStallwise';
import { App } from './App';
import { BrowserRouter } from '../components/router';

test.each([
  [{ ready: false, authenticated: true }, 'Preparing your workspace…'],
  [{ ready: true, authenticated: false }, 'Welcome back'],
  [{ ready: true, authenticated: true }, 'Sync & restore'],
])('start-up gate %j shows %s', (value, text) => {
  renderWithStallwise(
    <BrowserRouter>
      <App />
    </BrowserRouter>,
    { value, path: '/sync' },
  );
  expect(screen.getByText(text)).toBeInTheDocument();
  // Only the shell renders routes, so the path stays as it was until then.
  expect(window.location.pathname).toBe('/sync');
});
