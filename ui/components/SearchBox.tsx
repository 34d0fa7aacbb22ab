import type { Ref } from 'react';
import { Search } from 'lucide-react';

export interface SearchBoxProps {
  /** The input's accessible name. */
  label: string;
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
  /** The magnifier's size; lucide's own 24 when not given. */
  iconSize?: number;
  inputRef?: Ref<HTMLInputElement>;
}

/** The search field above a list: a magnifier and one text input. */
export function SearchBox({ label, placeholder, value, onChange, iconSize, inputRef }: SearchBoxProps) {
  return (
    <label className="search-box">
      <Search size={iconSize} />
      <input
        ref={inputRef}
        type="text"
        placeholder={placeholder}
        aria-label={label}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}
