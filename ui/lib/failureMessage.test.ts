import { errorMessageOnly, failureMessage } from './failureMessage';

test.each([
  ['command error text', '{"code":"export_failed","message":"Permission denied (os error 13)","status":null}', 'Permission denied (os error 13)'],
  ['command error without message', '{"code":"x","message":"","status":null}', 'Fallback.'],
  ['shell plain text', 'Command nope not found', 'Command nope not found'],
  ['error object', new Error('Enter a valid amount.'), 'Enter a valid amount.'],
  ['nothing useful', undefined, 'Fallback.'],
  ['a JSON number', '42', '42'],
])('%s', (_name, failure, expected) => {
  expect(failureMessage(failure, 'Fallback.')).toBe(expected);
});

test.each([
  ['error object', new Error('Unable to reach Stallwise Cloud.'), 'Unable to reach Stallwise Cloud.'],
  ['error without message', new Error(''), 'Fallback.'],
  ['command error text', '{"code":"credential_store_failed","message":"The keyring is locked.","status":null}', 'Fallback.'],
  ['shell plain text', 'keyring locked', 'Fallback.'],
])('errorMessageOnly: %s', (_name, failure, expected) => {
  expect(errorMessageOnly(failure, 'Fallback.')).toBe(expected);
});
