import { setActiveInvoke } from './installBridge';
import { isPreview } from '../bridge';
import type { Vendor } from '../../domain/types';
import { emptyWorkspaceState } from '../workspace';

/**
 * A scriptable stand-in for the desktop shell's bridge: it records every
 * command, answers from overridable handlers, keeps the cache document and
 * the stored credential, and can hold a reply until the test releases it,
 * so interleavings (a change recorded during a push, a sign-out during a
 * pull) can be set up exactly.
 *
 * Import this module before anything that loads ui/core/bridge.ts, so that
 * the bridge starts in desktop mode; `createFakeBridge` throws otherwise.
 */

export interface FakeCall {
  cmd: string;
  args: Record<string, unknown>;
}

/** Answers a command: return (or resolve) the result; throw (or reject) a text to fail. */
export type CommandHandler = (args: Record<string, unknown>, call: FakeCall) => unknown;

/** Answers a cloud route with the envelope's data; throw a text to refuse. */
export type CloudHandler = (body: unknown, token: string | null, call: FakeCall) => unknown;

export interface HeldCall {
  /** Resolves with the call once it has arrived. */
  arrived: Promise<FakeCall>;
  /** Let the call go on to its normal handler. */
  release(): void;
  /** Answer the call with this result instead. */
  resolve(value: unknown): void;
  /** Fail the call with this rejection value (normally a text). */
  reject(reason: unknown): void;
}

export const testVendor: Vendor = {
  id: 42,
  business_name: 'Test Stall',
  contact_name: 'Ayesha Khan',
  email: 'vendor@example.com',
};

/** A `CommandError` as the native layer rejects with it: compact JSON, code, message, status. */
export function commandError(code: string, message: string, status: number | null): string {
  return JSON.stringify({ code, message, status });
}

/** A refusal written by the cloud, as the native proxy reports it. */
export function cloudRefusal(status: number, message: string, code = 'cloud_error'): string {
  return commandError(code, message, status);
}

export function emptySnapshot(serverTime = '2026-01-01T00:00:00.000Z'): Record<string, unknown> {
  return {
    ...emptyWorkspaceState().data,
    vendor: testVendor,
    server_time: serverTime,
  };
}

interface Hold {
  match: (call: FakeCall) => boolean;
  held: HeldCall;
  take: (call: FakeCall, run: () => Promise<unknown>) => Promise<unknown>;
}

function routeOf(call: FakeCall): string {
  return `${String(call.args.method)} ${String(call.args.path)}`;
}

export class FakeBridge {
  readonly calls: FakeCall[] = [];
  /** The stored cache document (what `cache_read` answers); null when none. */
  cache: unknown = null;
  /** Every document written through `cache_write`, oldest first. */
  readonly cacheWrites: unknown[] = [];
  credential: { token: string; vendorId: string } | null = null;
  deviceId = 'device-0000-test';
  version = '0.1.0';

  private readonly handlers = new Map<string, CommandHandler>();
  private readonly cloudHandlers = new Map<string, CloudHandler>();
  private holds: Hold[] = [];

  constructor() {
    this.handlers.set('device_identity', () => this.deviceId);
    this.handlers.set('shell:app|version', () => this.version);
    this.handlers.set('cache_read', () => (this.cache === null ? null : structuredClone(this.cache)));
    this.handlers.set('cache_write', (args) => {
      this.cache = args.cache;
      this.cacheWrites.push(args.cache);
      return null;
    });
    this.handlers.set('credential_get', () => this.credential?.token ?? null);
    this.handlers.set('credential_set', (args) => {
      this.credential = { token: String(args.token), vendorId: String(args.vendorId) };
      return null;
    });
    this.handlers.set('credential_delete', () => {
      this.credential = null;
      return null;
    });
    this.handlers.set('api_request', (args, call) => this.answerCloud(args, call));
    this.handlers.set('export_text_file', (args) => `/home/vendor/${String(args.suggestedName)}`);
    this.handlers.set('export_binary_file', (args) => `/home/vendor/${String(args.suggestedName)}`);
    this.handlers.set('open_external_url', () => null);
    this.handlers.set('branding_logo_upload', () => null);

    this.cloudHandlers.set('POST /login', () => ({ token: 'token-1', vendor: testVendor }));
    this.cloudHandlers.set('POST /sync', () => null);
    this.cloudHandlers.set('GET /sync/pull', () => emptySnapshot());
    this.cloudHandlers.set('POST /logout-device', () => null);
  }

  /** Replace the handler of one command. */
  on(cmd: string, handler: CommandHandler): this {
    this.handlers.set(cmd, handler);
    return this;
  }

  /** Replace the handler of one cloud route, named like "POST /sync". */
  cloud(route: string, handler: CloudHandler): this {
    this.cloudHandlers.set(route, handler);
    return this;
  }

  /**
   * Hold the next call that matches (a command name, a cloud route such as
   * "POST /sync", or a predicate) until the test answers or releases it.
   */
  hold(match: string | ((call: FakeCall) => boolean)): HeldCall {
    const test =
      typeof match === 'function'
        ? match
        : (call: FakeCall) => call.cmd === match || (call.cmd === 'api_request' && routeOf(call) === match);
    let arrive!: (call: FakeCall) => void;
    const arrived = new Promise<FakeCall>((resolve) => {
      arrive = resolve;
    });
    let settle!: (
      outcome:
        | { kind: 'release' }
        | { kind: 'resolve'; value: unknown }
        | { kind: 'reject'; reason: unknown },
    ) => void;
    const decided = new Promise<
      { kind: 'release' } | { kind: 'resolve'; value: unknown } | { kind: 'reject'; reason: unknown }
    >((resolve) => {
      settle = resolve;
    });
    const held: HeldCall = {
      arrived,
      release: () => settle({ kind: 'release' }),
      resolve: (value) => settle({ kind: 'resolve', value }),
      reject: (reason) => settle({ kind: 'reject', reason }),
    };
    this.holds.push({
      match: test,
      held,
      take: async (call, run) => {
        arrive(call);
        const outcome = await decided;
        if (outcome.kind === 'release') return run();
        if (outcome.kind === 'resolve') return outcome.value;
        throw outcome.reason;
      },
    });
    return held;
  }

  /** The cloud requests made so far, optionally only those of one route. */
  requests(route?: string): { route: string; token: unknown; body: unknown }[] {
    return this.calls
      .filter((call) => call.cmd === 'api_request' && (route === undefined || routeOf(call) === route))
      .map((call) => ({ route: routeOf(call), token: call.args.token, body: call.args.body }));
  }

  /** The bridge's invoke function, as the shell would provide it. */
  readonly invoke = async (cmd: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    // The shell carries arguments as JSON text: copy them the same way so a
    // later change by the caller cannot alter what was "sent".
    const call: FakeCall = { cmd, args: JSON.parse(JSON.stringify(args)) as Record<string, unknown> };
    this.calls.push(call);
    const run = async () => {
      const handler = this.handlers.get(cmd);
      if (!handler) throw `Command ${cmd} not found`;
      return handler(call.args, call);
    };
    const index = this.holds.findIndex((hold) => hold.match(call));
    if (index >= 0) {
      const [hold] = this.holds.splice(index, 1);
      return hold.take(call, run);
    }
    return run();
  };

  private async answerCloud(args: Record<string, unknown>, call: FakeCall): Promise<unknown> {
    const route = routeOf(call);
    const handler = this.cloudHandlers.get(route);
    if (!handler) throw commandError('route_not_allowed', `${route} is not an allowed cloud route.`, null);
    const token = typeof args.token === 'string' ? args.token : null;
    const data = await handler(args.body, token, call);
    return { success: true, data };
  }
}

/** Make a fresh fake and route the window's bridge object to it. */
export function createFakeBridge(): FakeBridge {
  if (isPreview) {
    throw new Error(
      'The bridge loaded in preview mode: import the fake bridge before anything that loads the bridge.',
    );
  }
  const fake = new FakeBridge();
  setActiveInvoke(fake.invoke);
  return fake;
}

const nextTask: (callback: () => void) => void =
  typeof setImmediate === 'function'
    ? (callback) => setImmediate(callback)
    : (callback) => setTimeout(callback, 0);

/** Let every pending promise callback run (the fake answers without timers). */
export async function flush(rounds = 5): Promise<void> {
  for (let i = 0; i < rounds; i += 1) {
    await new Promise<void>((resolve) => nextTask(resolve));
  }
}
