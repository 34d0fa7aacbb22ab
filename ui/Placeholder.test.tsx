import { render, screen } from '@testing-library/react';
import { Placeholder } from './Placeholder';

test('renders the product name', () => {
  render(<Placeholder />);
  expect(screen.getByText('Stallwise')).toBeInTheDocument();
});
