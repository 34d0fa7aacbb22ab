/**
 * A ref callback for a dialog's form. Each opening attaches a new form
 * element; `fill` runs the first time one is seen, so the fields are filled
 * afresh at every opening and never while the dialog stays open.
 */
export function fillOnAttach(fill: () => void): (form: HTMLFormElement | null) => void {
  return (form) => {
    if (!form || form.dataset.ready) return;
    form.dataset.ready = '1';
    fill();
  };
}
