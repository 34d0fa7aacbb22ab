import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { BrowserRouter } from './components/router';
import { StallwiseProvider } from './core/StallwiseProvider';
import './styles/index.css';

const root = document.getElementById('root');
if (!root) throw new Error('The page has no root element');

// The router sits outside the provider so the path survives signing out and in.
createRoot(root).render(
  <StrictMode>
    <BrowserRouter>
      <StallwiseProvider>
        <App />
      </StallwiseProvider>
    </BrowserRouter>
  </StrictMode>,
);
