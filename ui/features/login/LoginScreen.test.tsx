import { act, fireEvent, screen } from '@testing-library/react';
import { renderWithStallwise } from '../../test/renderWithStallwise';
import { LoginScreen } from './LoginScreen';

function fill(email: string, password: string) {
  fireEvent.change(screen.getByLabelText('Email address'), { target: { value: email } });
  fireEvent.change(screen.getByPlaceholderText('Enter your password'), { target: { value: password } });
}

function submit() {
  fireEvent.submit(screen.getByRole('button', { name: /Sign in to Stallwise/ }).closest('form')!);
}

test('shows the story and the form with their fixed texts', () => {
  renderWithStallwise(<LoginScreen />, { value: { authenticated: false } });
  expect(screen.getByRole('heading', { level: 2, name: 'Welcome back' })).toBeInTheDocument();
  expect(screen.getByText('Sign in with your Stallwise vendor account.')).toBeInTheDocument();
  expect(screen.getByText('Know every number.').tagName).toBe('EM');
  expect(screen.getByText(/Secure Windows credential storage/)).toBeInTheDocument();
  expect(screen.getByText('PKR 284,500')).toBeInTheDocument();
  expect(
    screen.getByText('Your password is never stored. Your session token is protected by Windows Credential Manager.'),
  ).toBeInTheDocument();
  const email = screen.getByLabelText('Email address');
  expect(email).toHaveFocus();
  expect(email).toBeRequired();
  expect(email).toHaveAttribute('type', 'email');
});

test('signs in with the texts exactly as typed, spinner and disabled button while running', async () => {
  let finish: () => void = () => {};
  const login = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
  renderWithStallwise(<LoginScreen />, { value: { authenticated: false, login } });
  fill('Owner@Studio.pk', ' secret ');
  submit();
  expect(login).toHaveBeenCalledWith('Owner@Studio.pk', ' secret ');
  const button = screen.getByRole<HTMLButtonElement>('button', { name: /Sign in to Stallwise/ });
  expect(button.disabled).toBe(true);
  expect(button.querySelector('.spin')).not.toBeNull();
  await act(async () => finish());
  expect(button.disabled).toBe(false);
});

test.each([
  [new Error('Cloud access is available in the installed desktop app.'), 'Cloud access is available in the installed desktop app.'],
  ['keyring locked', 'Something went wrong.'],
  // A refusal of the credential store keeps the form's fixed wording.
  ['{"code":"credential_store_failed","message":"The keyring is locked.","status":null}', 'Something went wrong.'],
])('a failed sign-in shows its message and keeps the fields (%s)', async (failure, message) => {
  const login = vi.fn(() => Promise.reject(failure));
  renderWithStallwise(<LoginScreen />, { value: { authenticated: false, login } });
  fill('owner@studio.pk', 'secret');
  await act(async () => submit());
  expect(screen.getByRole('alert')).toHaveTextContent(message);
  expect(screen.getByLabelText('Email address')).toHaveValue('owner@studio.pk');
  expect(screen.getByPlaceholderText('Enter your password')).toHaveValue('secret');
});

test('the password toggle switches the type, keeps the text and does not submit', () => {
  const { value } = renderWithStallwise(<LoginScreen />, { value: { authenticated: false } });
  fill('owner@studio.pk', 'secret');
  const password = screen.getByPlaceholderText('Enter your password');
  expect(password).toHaveAttribute('type', 'password');
  fireEvent.click(screen.getByRole('button', { name: 'Show password' }));
  expect(password).toHaveAttribute('type', 'text');
  expect(password).toHaveValue('secret');
  fireEvent.click(screen.getByRole('button', { name: 'Hide password' }));
  expect(password).toHaveAttribute('type', 'password');
  expect(value.login).not.toHaveBeenCalled();
});
