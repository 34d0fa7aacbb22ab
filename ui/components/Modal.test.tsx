import { fireEvent, render, screen } from '@testing-library/react';
import { Modal } from './Modal';

function renderModal(onClose?: () => void, open = true) {
  return render(
    <Modal open={open} title="Add expense" description="Tied to the live event." onClose={onClose}>
      <form>
        <input aria-label="Name" />
      </form>
    </Modal>,
  );
}

test('renders nothing while closed', () => {
  renderModal(vi.fn(), false);
  expect(screen.queryByRole('dialog')).toBeNull();
});

test('renders a labelled dialog with its header', () => {
  renderModal(vi.fn());
  const dialog = screen.getByRole('dialog', { name: 'Add expense' });
  expect(dialog).toHaveClass('modal', 'modal--medium');
  expect(dialog).toHaveAttribute('aria-modal', 'true');
  expect(screen.getByRole('heading', { level: 2, name: 'Add expense' })).toBeInTheDocument();
  expect(screen.getByText('Tied to the live event.')).toBeInTheDocument();
});

test.each([
  ['a mouse-down on the backdrop', (c: HTMLElement) => fireEvent.mouseDown(c.querySelector('.modal-backdrop')!), 1],
  ['a click on the close button', () => fireEvent.click(screen.getByRole('button', { name: 'Close' })), 1],
  ['a mouse-down inside the dialog', () => fireEvent.mouseDown(screen.getByLabelText('Name')), 0],
  ['a press inside released over the backdrop', (c: HTMLElement) => {
    fireEvent.mouseDown(screen.getByRole('dialog'));
    fireEvent.mouseUp(c.querySelector('.modal-backdrop')!);
    fireEvent.click(c.querySelector('.modal-backdrop')!);
  }, 0],
  ['the Escape key', () => fireEvent.keyDown(screen.getByLabelText('Name'), { key: 'Escape' }), 0],
])('%s calls onClose %i time(s)', (_name, act, times) => {
  const onClose = vi.fn();
  const { container } = renderModal(onClose);
  act(container);
  expect(onClose).toHaveBeenCalledTimes(times);
});

test('without onClose neither backdrop nor close button fails', () => {
  const { container } = renderModal(undefined);
  fireEvent.mouseDown(container.querySelector('.modal-backdrop')!);
  fireEvent.click(screen.getByRole('button', { name: 'Close' }));
  expect(screen.getByRole('dialog')).toBeInTheDocument();
});
