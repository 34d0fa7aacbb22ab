import { useEffect, useRef, type InputHTMLAttributes } from 'react';
import { moneyTextError } from '../lib/format';

export interface MoneyInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  value: string;
  onChange: (text: string) => void;
}

/** The "PKR"-prefixed money field. Text that does not read as a finite amount
 *  ("abc", "1,500", "Infinity") marks the input invalid through the browser's
 *  own constraint validation, so its form cannot submit and `toCents` is only
 *  ever given readable text. */
export function MoneyInput({ value, onChange, ...rest }: MoneyInputProps) {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    ref.current?.setCustomValidity(moneyTextError(value));
  }, [value]);
  return (
    <div className="money-input">
      <span>PKR</span>
      <input
        {...rest}
        ref={ref}
        type="text"
        inputMode="decimal"
        value={value}
        onChange={(event) => {
          // Set at once as well, so an Enter pressed right after typing sees it.
          event.target.setCustomValidity(moneyTextError(event.target.value));
          onChange(event.target.value);
        }}
      />
    </div>
  );
}
