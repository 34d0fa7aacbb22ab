export function SellPage() { return null; }
