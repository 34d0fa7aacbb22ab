import { useStallwiseState } from '../core/useStallwise';
import { LoginScreen } from '../features/login/LoginScreen';
import { AppRoutes } from './AppRoutes';
import { AppShell } from './AppShell';
import { Splash } from './Splash';

/** The start-up gate: splash until the workspace is loaded, then sign-in or the frame. */
export function App() {
  const { ready, authenticated } = useStallwiseState('ready', 'authenticated');
  if (!ready) return <Splash />;
  if (!authenticated) return <LoginScreen />;
  return (
    <AppShell>
      <AppRoutes />
    </AppShell>
  );
}
