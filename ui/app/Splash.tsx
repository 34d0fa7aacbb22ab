import { LoaderCircle } from 'lucide-react';
import markUrl from '../../images/stallwise-mark.png';

export function Splash() {
  return (
    <div className="splash-screen">
      <img className="brand-mark--splash" src={markUrl} alt="Stallwise" />
      <LoaderCircle className="spin" />
      <span>Preparing your workspace…</span>
    </div>
  );
}
