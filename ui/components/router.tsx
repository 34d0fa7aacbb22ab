// A minimal history router of the app's own: one route per screen, exact
// path matching, no parameters. Every in-app link goes through `Link`.
import {
  Children,
  createContext,
  isValidElement,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useState,
  type AnchorHTMLAttributes,
  type MouseEvent,
  type ReactElement,
  type ReactNode,
} from 'react';

export interface RouterValue {
  path: string;
  navigate: (to: string, replace?: boolean) => void;
}

const RouterContext = createContext<RouterValue | null>(null);

function currentPath(): string {
  return window.location.pathname || '/';
}

export function BrowserRouter({ children }: { children?: ReactNode }) {
  const [path, setPath] = useState(currentPath);

  useEffect(() => {
    const onPopState = () => setPath(currentPath());
    window.addEventListener('popstate', onPopState);
    return () => window.removeEventListener('popstate', onPopState);
  }, []);

  const routerNavigate = useCallback((to: string, replace = false) => {
    if (to === window.location.pathname) return;
    if (replace) window.history.replaceState({}, '', to);
    else window.history.pushState({}, '', to);
    setPath(to);
  }, []);

  const value = useMemo(() => ({ path, navigate: routerNavigate }), [path, routerNavigate]);
  return <RouterContext.Provider value={value}>{children}</RouterContext.Provider>;
}

export function useRouter(): RouterValue {
  const value = useContext(RouterContext);
  if (!value) throw new Error('Router components must be inside BrowserRouter');
  return value;
}

export interface LinkProps extends Omit<AnchorHTMLAttributes<HTMLAnchorElement>, 'href' | 'className'> {
  to: string;
  className?: string | ((state: { isActive: boolean }) => string);
  end?: boolean;
  children?: ReactNode;
}

export function isLinkActive(path: string, to: string, end = false): boolean {
  if (path === to) return true;
  return !end && to !== '/' && path.startsWith(`${to}/`);
}

/** A modified or non-left click is left to the browser (new window, tab),
 *  but the caller's onClick still runs so a sidebar entry closes the drawer. */
export function Link({ to, className = '', onClick, end = false, children, ...rest }: LinkProps) {
  const { path, navigate: go } = useRouter();
  const isActive = isLinkActive(path, to, end);
  const classes = typeof className === 'function' ? className({ isActive }) : className;
  const handleClick = (event: MouseEvent<HTMLAnchorElement>) => {
    onClick?.(event);
    if (event.defaultPrevented) return;
    if (event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
    event.preventDefault();
    go(to);
  };
  return (
    <a {...rest} href={to} className={classes || undefined} onClick={handleClick}>
      {children}
    </a>
  );
}

export interface RouteProps {
  path: string;
  element: ReactNode;
}

/** Holds its path and element for `Routes`; renders nothing itself. */
export function Route(_props: RouteProps): null {
  return null;
}

export function Routes({ children }: { children?: ReactNode }) {
  const { path } = useRouter();
  const routes = Children.toArray(children).filter(
    (child): child is ReactElement<RouteProps> => isValidElement(child),
  );
  const match = routes.find((route) => route.props.path === path) ?? routes.find((route) => route.props.path === '*');
  return <>{match ? match.props.element : null}</>;
}

export function Navigate({ to, replace = false }: { to: string; replace?: boolean }): null {
  const { navigate: go } = useRouter();
  useEffect(() => {
    go(to, replace);
  }, [go, to, replace]);
  return null;
}
