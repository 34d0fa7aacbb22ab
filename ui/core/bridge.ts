import type { WorkspaceState } from '../domain/types';
import { commandErrorFields } from '../lib/failureMessage';

// The web UI's only door to the native layer. Under the desktop shell every
// wrapper invokes a command through the bridge object the shell injects
// before the page's scripts run; in a plain browser (preview mode) each one
// falls back to browser storage, downloads and new tabs, and every cloud
// call fails, so the UI still runs without the shell.

type InvokeFunction = (cmd: string, args?: Record<string, unknown>, options?: unknown) => Promise<unknown>;

interface ShellBridge {
  invoke: InvokeFunction;
}

function shellBridge(): ShellBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  return (window as unknown as { __STALLWISE__?: ShellBridge }).__STALLWISE__;
}

/** Decided once at load: the shell installs its bridge before any page script runs. */
export const isPreview: boolean = shellBridge() === undefined;

export const BUILT_IN_VERSION = '0.1.0';
export const DEVICE_PLATFORM = 'desktop';

/** The shell names its own operations "shell:<group>|<operation>". */
const APP_VERSION_COMMAND = 'shell:app|version';

export const PREVIEW_DEVICE_KEY = 'stallwise-preview-device';
export const PREVIEW_CACHE_KEY = 'stallwise-preview-cache';
export const PREVIEW_TOKEN_KEY = 'stallwise-preview-token';
export const PREVIEW_VENDOR_KEY = 'stallwise-preview-vendor';

export const DESKTOP_REQUIRED_MESSAGE = 'Cloud access is available in the installed desktop app.';
const UNREACHABLE_MESSAGE = 'Unable to reach Stallwise Cloud.';

export class StallwiseApiError extends Error {
  readonly code: string | undefined;
  readonly status: number | null | undefined;

  constructor(message: string, code?: string, status?: number | null) {
    super(message);
    this.name = 'StallwiseApiError';
    this.code = code;
    this.status = status;
  }
}

/** Reaches the shell; rejects with the shell's own rejection value (a text). */
export function invokeCommand<T = unknown>(
  cmd: string,
  args: Record<string, unknown> = {},
  options?: unknown,
): Promise<T> {
  const bridge = shellBridge();
  if (!bridge) return Promise.reject('The desktop bridge is not available.');
  return bridge.invoke(cmd, args, options) as Promise<T>;
}

export async function getAppVersion(): Promise<string> {
  if (isPreview) return BUILT_IN_VERSION;
  try {
    const version = await invokeCommand<unknown>(APP_VERSION_COMMAND);
    return typeof version === 'string' && version !== '' ? version : BUILT_IN_VERSION;
  } catch {
    return BUILT_IN_VERSION;
  }
}

export async function getDeviceIdentity(): Promise<string> {
  if (!isPreview) return invokeCommand<string>('device_identity');
  const stored = window.localStorage.getItem(PREVIEW_DEVICE_KEY);
  if (stored) return stored;
  const made = `windows-preview-${window.crypto.randomUUID()}`;
  window.localStorage.setItem(PREVIEW_DEVICE_KEY, made);
  return made;
}

export async function storeSessionCredential(token: string, vendorId: string | number): Promise<void> {
  if (!isPreview) {
    await invokeCommand('credential_set', { token, vendorId: String(vendorId) });
    return;
  }
  window.sessionStorage.setItem(PREVIEW_TOKEN_KEY, token);
  window.sessionStorage.setItem(PREVIEW_VENDOR_KEY, String(vendorId));
}

export async function readSessionCredential(): Promise<string | null> {
  if (!isPreview) return invokeCommand<string | null>('credential_get');
  return window.sessionStorage.getItem(PREVIEW_TOKEN_KEY);
}

export async function clearSessionCredential(): Promise<void> {
  if (!isPreview) {
    await invokeCommand('credential_delete');
    return;
  }
  window.sessionStorage.removeItem(PREVIEW_TOKEN_KEY);
  window.sessionStorage.removeItem(PREVIEW_VENDOR_KEY);
}

export async function readLocalCache(): Promise<unknown> {
  if (!isPreview) return invokeCommand<unknown>('cache_read');
  const text = window.localStorage.getItem(PREVIEW_CACHE_KEY);
  if (text === null || text === '') return null;
  return JSON.parse(text) as unknown;
}

export async function writeLocalCache(document: WorkspaceState): Promise<void> {
  if (!isPreview) {
    await invokeCommand('cache_write', { cache: document });
    return;
  }
  window.localStorage.setItem(PREVIEW_CACHE_KEY, JSON.stringify(document));
}

function previewDownload(suggestedName: string, blob: Blob): string {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = suggestedName;
  link.click();
  URL.revokeObjectURL(url);
  return suggestedName;
}

/** Resolves with the saved path, or null when the vendor cancels. */
export async function exportTextFile(suggestedName: string, text: string): Promise<string | null> {
  if (!isPreview) {
    return invokeCommand<string | null>('export_text_file', { suggestedName, contents: text });
  }
  return previewDownload(suggestedName, new Blob([text], { type: 'text/csv;charset=utf-8' }));
}

/** Resolves with the saved path, or null when the vendor cancels. */
export async function exportBinaryFile(suggestedName: string, bytes: Uint8Array): Promise<string | null> {
  if (!isPreview) {
    return invokeCommand<string | null>('export_binary_file', { suggestedName, contents: Array.from(bytes) });
  }
  // Copy into a plain ArrayBuffer-backed view so the blob owns its bytes.
  return previewDownload(suggestedName, new Blob([new Uint8Array(bytes)], { type: 'application/pdf' }));
}

export async function openExternalUrl(url: string): Promise<void> {
  if (!isPreview) {
    await invokeCommand('open_external_url', { url });
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}

/** Resolves with the new logo's address, or null when the vendor cancels. */
export async function uploadBrandingLogo(): Promise<string | null> {
  if (isPreview) return null;
  return invokeCommand<string | null>('branding_logo_upload');
}

function toApiError(failure: unknown): StallwiseApiError {
  if (failure instanceof StallwiseApiError) return failure;
  let text: string;
  if (typeof failure === 'string') text = failure;
  else if (failure instanceof Error) text = failure.message;
  else text = UNREACHABLE_MESSAGE;

  // Text that is no JSON object (also a number or a quoted text) is the
  // shell's own wording: shown as it came.
  const fields = commandErrorFields(text);
  if (fields === null) return new StallwiseApiError(text);
  const message = fields.message ? String(fields.message) : text;
  return new StallwiseApiError(
    message,
    fields.code === undefined ? undefined : (fields.code as string),
    fields.status === undefined ? undefined : (fields.status as number | null),
  );
}

interface CloudEnvelope {
  success?: unknown;
  message?: unknown;
  data?: unknown;
}

export async function cloudRequest<T = unknown>(
  method: string,
  path: string,
  token?: string | null,
  body?: unknown,
): Promise<T> {
  if (isPreview) throw new StallwiseApiError(DESKTOP_REQUIRED_MESSAGE, 'desktop_required');
  try {
    const envelope = await invokeCommand<CloudEnvelope>('api_request', {
      method,
      path,
      token: token ?? null,
      body: body ?? null,
    });
    // Reading `success` of a null reply raises a script error on purpose:
    // it is reported like any other failure below.
    if (!(envelope as CloudEnvelope).success) {
      throw new StallwiseApiError(envelope.message ? String(envelope.message) : 'Request failed');
    }
    return envelope.data as T;
  } catch (failure) {
    throw toApiError(failure);
  }
}

export const cloudApi = {
  login<T = unknown>(body: unknown): Promise<T> {
    return cloudRequest<T>('POST', '/login', null, body);
  },
  get<T = unknown>(path: string, token: string): Promise<T> {
    return cloudRequest<T>('GET', path, token, null);
  },
  post<T = unknown>(path: string, token: string, body: unknown): Promise<T> {
    return cloudRequest<T>('POST', path, token, body);
  },
};

export async function removeBrandingLogo(): Promise<void> {
  const token = await readSessionCredential();
  if (token === null || token === '') {
    throw new StallwiseApiError('Your session has expired. Please sign in again.', 'missing_token', 401);
  }
  await cloudApi.post('/branding/logo/remove', token, {});
}
