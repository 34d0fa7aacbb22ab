import https from 'node:https';

// The desktop shell's request proxy, done the same way in Node so the web
// core can be driven against a real cloud without a window: the same route
// allow-list and token rule, JSON in and out, and the same reply rule (a
// status outside 2xx or `success: false` is refused with the cloud's first
// error code and message; no reply is a network error). Failures are the
// same compact `{"code","message","status"}` texts the native layer rejects
// with.

const ALLOWED = new Set([
  'POST /login',
  'POST /sync',
  'POST /logout-device',
  'POST /branding/logo/remove',
  'GET /sync/pull',
  'GET /restore/manifest',
  'GET /restore/data',
]);

function commandError(code: string, message: string, status: number | null): string {
  return JSON.stringify({ code, message, status });
}

export interface Exchange {
  status: number;
  text: string;
}

export class CloudProxy {
  private readonly agent: https.Agent;

  constructor(
    readonly origin: string,
    ca: Buffer,
  ) {
    // A fresh connection per request: on a kept-alive connection each of
    // devcloud's replies waited about 40 ms for a delayed acknowledgement.
    this.agent = new https.Agent({ ca, keepAlive: false });
  }

  /** One HTTPS exchange; rejects with the transport's error text when no reply came. */
  send(method: string, path: string, body: string | null, headers: Record<string, string>, timeoutMs: number): Promise<Exchange> {
    return new Promise((resolve, reject) => {
      const request = https.request(
        `${this.origin}${path}`,
        {
          method,
          agent: this.agent,
          headers: {
            Accept: 'application/json',
            ...(body === null ? {} : { 'Content-Type': 'application/json' }),
            ...headers,
          },
        },
        (response) => {
          const chunks: Buffer[] = [];
          response.on('data', (chunk: Buffer) => chunks.push(chunk));
          response.on('end', () => resolve({ status: response.statusCode ?? 0, text: Buffer.concat(chunks).toString('utf8') }));
          response.on('error', (error) => reject(error.message));
        },
      );
      request.setTimeout(timeoutMs, () => request.destroy(new Error(`operation timed out after ${timeoutMs} ms`)));
      request.on('error', (error) => reject(error.message));
      request.end(body ?? undefined);
    });
  }

  /** A test control of devcloud (`delay`, `fail`, `late`, `drop`, `clear`, `reset`). */
  async control(action: string, body: Record<string, unknown> = {}): Promise<void> {
    const reply = await this.send('POST', `/__control/${action}`, JSON.stringify(body), {}, 10_000);
    if (reply.status !== 200) throw new Error(`control ${action} answered ${reply.status}: ${reply.text}`);
  }

  /** The body text of every sync change devcloud carried out since its last reset, in the order applied. */
  async applied(): Promise<string[]> {
    const reply = await this.send('POST', '/__control/applied', '{}', {}, 10_000);
    if (reply.status !== 200) throw new Error(`control applied answered ${reply.status}: ${reply.text}`);
    return (JSON.parse(reply.text) as { data: { changes: string[] } }).data.changes;
  }

  /** The `api_request` command: resolves with the whole reply body, rejects with a command error text. */
  async apiRequest(args: Record<string, unknown>, timeoutMs = 10_000): Promise<unknown> {
    const method = String(args.method);
    const path = String(args.path);
    if (!ALLOWED.has(`${method} ${path}`)) {
      throw commandError('route_not_allowed', 'This Stallwise Cloud route is not allowed by the desktop client.', null);
    }
    const token = typeof args.token === 'string' ? args.token : null;
    if (path !== '/login' && (token === null || token === '')) {
      throw commandError('missing_token', 'Your session has expired. Please sign in again.', 401);
    }
    const body = args.body === undefined || args.body === null ? null : JSON.stringify(args.body);
    let reply: Exchange;
    try {
      reply = await this.send(method, `/api/v1${path}`, body, token === null ? {} : { Authorization: `Bearer ${token}` }, timeoutMs);
    } catch (failure) {
      throw commandError('network_error', String(failure), null);
    }
    let parsed: unknown;
    try {
      parsed = JSON.parse(reply.text);
    } catch (failure) {
      throw commandError('invalid_cloud_response', `error decoding response body: ${String(failure)}`, reply.status);
    }
    const envelope = typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : null;
    if (reply.status < 200 || reply.status > 299 || envelope?.success === false) {
      const codes = (envelope?.errors as { code?: unknown } | undefined)?.code;
      const code = Array.isArray(codes) && typeof codes[0] === 'string' ? codes[0] : 'cloud_error';
      const message = typeof envelope?.message === 'string' ? envelope.message : 'Stallwise Cloud rejected the request.';
      throw commandError(code, message, reply.status);
    }
    return parsed;
  }

  close(): void {
    this.agent.destroy();
  }
}
