export function SalesHistoryPage() { return null; }
