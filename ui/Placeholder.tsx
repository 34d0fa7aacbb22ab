export function Placeholder() {
  return <main className="placeholder">Stallwise</main>;
}
