import { ArrowRight, PackageX, TriangleAlert } from 'lucide-react';
import { Link } from '../../components/router';

export interface StockAttentionPanelProps {
  low: number;
  out: number;
}

export function StockAttentionPanel({ low, out }: StockAttentionPanelProps) {
  return (
    <section className="panel stock-attention">
      <div className="panel-heading">
        <div>
          <span className="eyebrow">Inventory health</span>
          <h2>Stock attention</h2>
        </div>
        <Link to="/inventory">
          Open inventory <ArrowRight size={14} />
        </Link>
      </div>
      <div className="stock-health">
        <div>
          <span className="health-icon health-icon--amber">
            <TriangleAlert />
          </span>
          <p>
            <strong>{low}</strong>
            <span>Low stock products</span>
          </p>
        </div>
        <div>
          <span className="health-icon health-icon--rose">
            <PackageX />
          </span>
          <p>
            <strong>{out}</strong>
            <span>Out of stock products</span>
          </p>
        </div>
      </div>
    </section>
  );
}
