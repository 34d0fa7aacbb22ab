// The fake bridge must load before the bridge module so it starts in desktop mode.
import { cloudRefusal, commandError, createFakeBridge } from './testing/fakeBridge';
import type { FakeBridge } from './testing/fakeBridge';
import {
  StallwiseApiError,
  cloudApi,
  exportBinaryFile,
  exportTextFile,
  getAppVersion,
  isPreview,
  readLocalCache,
  removeBrandingLogo,
  storeSessionCredential,
  uploadBrandingLogo,
} from './bridge';

let fake: FakeBridge;
beforeEach(() => {
  fake = createFakeBridge();
});

async function apiFailure(promise: Promise<unknown>): Promise<StallwiseApiError> {
  const failure = await promise.then(
    () => {
      throw new Error('expected a failure');
    },
    (error: unknown) => error,
  );
  expect(failure).toBeInstanceOf(StallwiseApiError);
  return failure as StallwiseApiError;
}

describe('bridge under the desktop shell', () => {
  it('is not in preview mode', () => {
    expect(isPreview).toBe(false);
  });

  it('sends the argument keys of each wrapper', async () => {
    await storeSessionCredential('tok', 42);
    await exportTextFile('a.csv', 'x,y');
    await exportBinaryFile('r.pdf', new Uint8Array([37, 80, 255]));
    await cloudApi.get('/sync/pull', 'tok');
    await cloudApi.login({ email: 'a' });
    fake.on('export_text_file', () => '/home/v/a.csv');
    expect(await exportTextFile('a.csv', '')).toBe('/home/v/a.csv');
    expect(fake.calls.slice(0, 5)).toEqual([
      { cmd: 'credential_set', args: { token: 'tok', vendorId: '42' } },
      { cmd: 'export_text_file', args: { suggestedName: 'a.csv', contents: 'x,y' } },
      { cmd: 'export_binary_file', args: { suggestedName: 'r.pdf', contents: [37, 80, 255] } },
      { cmd: 'api_request', args: { method: 'GET', path: '/sync/pull', token: 'tok', body: null } },
      { cmd: 'api_request', args: { method: 'POST', path: '/login', token: null, body: { email: 'a' } } },
    ]);
  });

  it.each([
    [
      'a native refusal keeps its code and a null status',
      commandError('route_not_allowed', 'Not allowed.', null),
      'Not allowed.',
      'route_not_allowed',
      null,
    ],
    [
      'a cloud refusal keeps its status',
      cloudRefusal(422, 'Name is required.', 'validation_failed'),
      'Name is required.',
      'validation_failed',
      422,
    ],
    [
      'an empty message gives the whole text',
      commandError('cloud_error', '', 500),
      commandError('cloud_error', '', 500),
      'cloud_error',
      500,
    ],
    [
      "the shell's own text stays as it is",
      'missing required key path',
      'missing required key path',
      undefined,
      undefined,
    ],
    ['JSON that is null gives the text', 'null', 'null', undefined, undefined],
    ['an Error gives its message', new Error('boom'), 'boom', undefined, undefined],
    ['any other value: unreachable', 42, 'Unable to reach Stallwise Cloud.', undefined, undefined],
  ])('failure mapping: %s', async (_name, rejection, message, code, status) => {
    fake.on('api_request', () => Promise.reject(rejection));
    const error = await apiFailure(cloudApi.post('/sync', 'tok', {}));
    expect([error.name, error.message, error.code, error.status]).toEqual([
      'StallwiseApiError',
      message,
      code,
      status,
    ]);
  });

  it.each([
    ['a reply without success', { data: 1 }, 'Request failed'],
    ['a reply with its own message', { success: 0, message: 'Try later.' }, 'Try later.'],
    ['a null reply', null, "Cannot read properties of null (reading 'success')"],
  ])('envelope check: %s', async (_name, reply, message) => {
    fake.on('api_request', () => reply);
    const error = await apiFailure(cloudApi.get('/sync/pull', 'tok'));
    expect(error.code).toBeUndefined();
    expect(error.status).toBeUndefined();
    expect(error.message).toBe(message);
  });

  it('resolves with the envelope data', async () => {
    fake.cloud('POST /login', () => ({ token: 't' }));
    expect(await cloudApi.login({})).toEqual({ token: 't' });
  });

  it('removeBrandingLogo refuses without a token and posts {} with one', async () => {
    const error = await apiFailure(removeBrandingLogo());
    expect([error.message, error.code, error.status]).toEqual([
      'Your session has expired. Please sign in again.',
      'missing_token',
      401,
    ]);
    expect(fake.requests()).toEqual([]);
    fake.credential = { token: 'tok', vendorId: '1' };
    fake.cloud('POST /branding/logo/remove', () => ({ ignored: true }));
    await expect(removeBrandingLogo()).resolves.toBeUndefined();
    expect(fake.requests()).toEqual([{ route: 'POST /branding/logo/remove', token: 'tok', body: {} }]);
  });

  it('getAppVersion falls back to the built-in version when the shell refuses', async () => {
    fake.version = '1.2.3';
    expect(await getAppVersion()).toBe('1.2.3');
    fake.on('shell:app|version', () => Promise.reject('Command shell:app|version not found'));
    expect(await getAppVersion()).toBe('0.1.0');
  });

  it('passes other rejections on as the raw text', async () => {
    const text = commandError('logo_too_large', 'The logo is too large.', null);
    fake.on('branding_logo_upload', () => Promise.reject(text));
    await expect(uploadBrandingLogo()).rejects.toBe(text);
    fake.on('cache_read', () => Promise.reject('io failure'));
    await expect(readLocalCache()).rejects.toBe('io failure');
  });
});
