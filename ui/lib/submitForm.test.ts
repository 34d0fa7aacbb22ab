import { submitForm } from './submitForm';

function harness() {
  const calls: string[] = [];
  return {
    calls,
    event: { preventDefault: vi.fn() },
    setBusy: (busy: boolean) => calls.push(`busy:${busy}`),
    setError: (message: string) => calls.push(`error:${message}`),
  };
}

test.each([
  ['resolves', () => Promise.resolve(), ['busy:true', 'error:', 'busy:false']],
  [
    'rejects with an Error',
    () => Promise.reject(new Error('Add at least one item to the cart.')),
    ['busy:true', 'error:', 'error:Add at least one item to the cart.', 'busy:false'],
  ],
  [
    'rejects with a command\'s refusal',
    () => Promise.reject('{"code":"x","message":"Disk full.","status":null}'),
    ['busy:true', 'error:', 'error:Disk full.', 'busy:false'],
  ],
  [
    'rejects with nothing readable',
    () => Promise.reject(undefined),
    ['busy:true', 'error:', 'error:Something went wrong.', 'busy:false'],
  ],
  [
    'throws before returning a promise',
    () => {
      throw new Error('Bad input.');
    },
    ['busy:true', 'error:', 'error:Bad input.', 'busy:false'],
  ],
])('an action that %s', async (_name, action, expected) => {
  const h = harness();
  await submitForm(h.event, action as () => Promise<unknown>, h.setBusy, h.setError);
  expect(h.event.preventDefault).toHaveBeenCalledTimes(1);
  expect(h.calls).toEqual(expected);
});
