import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { Button } from './Button';
import { ErrorNotice } from './ErrorNotice';
import { FormActions } from './FormActions';
import { MoneyInput } from './MoneyInput';
import { SegmentedControl } from './SegmentedControl';
import { MONEY_TEXT_MESSAGE } from '../lib/format';

test.each([
  [{ loading: true, disabled: false }, true, true],
  [{ loading: false, disabled: true }, true, false],
  [{}, false, false],
])('Button %j: disabled %s, spinner %s', (props, disabled, spinner) => {
  const { container } = render(
    <Button variant="secondary" className="extra" {...props}>
      Save
    </Button>,
  );
  const button = screen.getByRole<HTMLButtonElement>('button', { name: 'Save' });
  expect(button).toHaveClass('button', 'button--secondary', 'extra');
  expect(button.disabled).toBe(disabled);
  expect(button).not.toHaveAttribute('type');
  expect(container.querySelector('.spin') !== null).toBe(spinner);
});

test('FormActions: Cancel does not submit, the submit button does', () => {
  const onSubmit = vi.fn((event: React.FormEvent) => event.preventDefault());
  const onCancel = vi.fn();
  render(
    <form onSubmit={onSubmit}>
      <FormActions onCancel={onCancel} submitLabel="Save product" />
    </form>,
  );
  fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
  expect(onCancel).toHaveBeenCalledTimes(1);
  expect(onSubmit).not.toHaveBeenCalled();
  fireEvent.click(screen.getByRole('button', { name: 'Save product' }));
  expect(onSubmit).toHaveBeenCalledTimes(1);
});

test('ErrorNotice shows only a non-empty message', () => {
  const { container, rerender } = render(<ErrorNotice message="" />);
  expect(container).toBeEmptyDOMElement();
  rerender(<ErrorNotice message="Enter a product name." />);
  expect(container.querySelector('.error-notice')).toHaveTextContent('Enter a product name.');
});

test('SegmentedControl marks the current value and reports clicks', () => {
  const onChange = vi.fn();
  render(
    <SegmentedControl
      value="week"
      options={[
        { value: 'day', label: 'Today' },
        { value: 'week', label: 'This week' },
      ]}
      onChange={onChange}
    />,
  );
  expect(screen.getByRole('button', { name: 'This week' })).toHaveClass('active');
  expect(screen.getByRole('button', { name: 'Today' })).not.toHaveClass('active');
  fireEvent.click(screen.getByRole('button', { name: 'Today' }));
  expect(onChange).toHaveBeenCalledWith('day');
});

test('MoneyInput refuses text that is no finite amount', () => {
  function Form({ onSubmit }: { onSubmit: () => void }) {
    const [amount, setAmount] = useState('');
    return (
      <form
        onSubmit={(event) => {
          event.preventDefault();
          onSubmit();
        }}
      >
        <MoneyInput aria-label="Amount" value={amount} onChange={setAmount} required />
      </form>
    );
  }
  render(<Form onSubmit={vi.fn()} />);
  const input = screen.getByLabelText<HTMLInputElement>('Amount');
  for (const [text, valid] of [
    ['1,500', false],
    ['Infinity', false],
    ['abc', false],
    ['1500.50', true],
  ] as const) {
    fireEvent.change(input, { target: { value: text } });
    expect(input.validity.valid).toBe(valid);
    expect(input.validationMessage === MONEY_TEXT_MESSAGE).toBe(!valid);
  }
});
