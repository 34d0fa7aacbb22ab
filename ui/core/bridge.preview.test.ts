// No fake bridge here: the page runs as in a plain browser.
import {
  StallwiseApiError,
  clearSessionCredential,
  cloudApi,
  exportBinaryFile,
  exportTextFile,
  getAppVersion,
  getDeviceIdentity,
  isPreview,
  openExternalUrl,
  readLocalCache,
  readSessionCredential,
  removeBrandingLogo,
  storeSessionCredential,
  uploadBrandingLogo,
  writeLocalCache,
} from './bridge';
import { emptyWorkspaceState } from './workspace';

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

describe('bridge in preview mode', () => {
  it('is in preview mode', () => {
    expect(isPreview).toBe(true);
  });

  it('keeps one preview device id in local storage', async () => {
    const first = await getDeviceIdentity();
    expect(first).toMatch(
      /^windows-preview-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(localStorage.getItem('stallwise-preview-device')).toBe(first);
    expect(await getDeviceIdentity()).toBe(first);
  });

  it('keeps the session in session storage and the cache in local storage', async () => {
    await storeSessionCredential('tok', 7);
    expect([
      sessionStorage.getItem('stallwise-preview-token'),
      sessionStorage.getItem('stallwise-preview-vendor'),
    ]).toEqual(['tok', '7']);
    expect(await readSessionCredential()).toBe('tok');
    await clearSessionCredential();
    expect(sessionStorage.length).toBe(0);
    expect(await readSessionCredential()).toBeNull();

    expect(await readLocalCache()).toBeNull();
    localStorage.setItem('stallwise-preview-cache', '');
    expect(await readLocalCache()).toBeNull();
    await writeLocalCache(emptyWorkspaceState());
    expect(localStorage.getItem('stallwise-preview-cache')).toBe(JSON.stringify(emptyWorkspaceState()));
    expect(await readLocalCache()).toEqual(emptyWorkspaceState());
    localStorage.setItem('stallwise-preview-cache', '{oops');
    await expect(readLocalCache()).rejects.toThrow(SyntaxError);
  });

  it('fails every cloud call with desktop_required', async () => {
    for (const call of [
      () => cloudApi.login({}),
      () => cloudApi.get('/sync/pull', 't'),
      () => cloudApi.post('/sync', 't', {}),
    ]) {
      const error = await call().catch((e: unknown) => e);
      expect(error).toBeInstanceOf(StallwiseApiError);
      expect(error).toMatchObject({
        message: 'Cloud access is available in the installed desktop app.',
        code: 'desktop_required',
        status: undefined,
      });
    }
    await expect(removeBrandingLogo()).rejects.toMatchObject({ code: 'missing_token', status: 401 });
    sessionStorage.setItem('stallwise-preview-token', 'tok');
    await expect(removeBrandingLogo()).rejects.toMatchObject({ code: 'desktop_required' });
  });

  it('downloads exports, opens links in a new tab, and has no logo dialog', async () => {
    const created: Blob[] = [];
    const createObjectURL = vi.fn((blob: Blob) => {
      created.push(blob);
      return `blob:${created.length}`;
    });
    const revokeObjectURL = vi.fn();
    Object.assign(URL, { createObjectURL, revokeObjectURL });
    const clicks: [string, string][] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicks.push([this.getAttribute('href') ?? '', this.download]);
    });
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);

    expect(await exportTextFile('inv.csv', 'a,b')).toBe('inv.csv');
    expect(await exportBinaryFile('r.pdf', new Uint8Array([1, 2, 3]))).toBe('r.pdf');
    expect(created.map((blob) => [blob.type, blob.size])).toEqual([
      ['text/csv;charset=utf-8', 3],
      ['application/pdf', 3],
    ]);
    expect(clicks).toEqual([
      ['blob:1', 'inv.csv'],
      ['blob:2', 'r.pdf'],
    ]);
    expect(revokeObjectURL.mock.calls).toEqual([['blob:1'], ['blob:2']]);

    await openExternalUrl('https://example.com/help');
    expect(open).toHaveBeenCalledWith('https://example.com/help', '_blank', 'noopener,noreferrer');
    expect(await uploadBrandingLogo()).toBeNull();
    expect(await getAppVersion()).toBe('0.1.0');
    click.mockRestore();
    open.mockRestore();
  });
});
