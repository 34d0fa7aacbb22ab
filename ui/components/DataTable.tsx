import type { ReactNode } from 'react';

/** A column heading: its text, or a name for a heading that shows none (the row actions). */
export type ColumnHeading = string | { ariaLabel: string };

export interface DataTableProps {
  columns: readonly ColumnHeading[];
  /** Added after "data-table". */
  className?: string;
  /** The table's rows. */
  children: ReactNode;
}

/** A list as a table that scrolls sideways inside its panel on narrow windows. */
export function DataTable({ columns, className, children }: DataTableProps) {
  return (
    <div className="data-table-wrap">
      <table className={className ? `data-table ${className}` : 'data-table'}>
        <thead>
          <tr>
            {columns.map((column, index) =>
              typeof column === 'string' ? (
                <th key={index}>{column || null}</th>
              ) : (
                <th key={index} aria-label={column.ariaLabel} />
              ),
            )}
          </tr>
        </thead>
        <tbody>{children}</tbody>
      </table>
    </div>
  );
}
