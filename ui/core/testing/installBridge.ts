// Installs a stand-in for the shell's bridge object on the window. It must
// run before the bridge module loads, because the bridge decides once, at
// load, whether it runs under the shell or in preview mode. Importing
// fakeBridge.ts does this first.

export type InvokeFunction = (
  cmd: string,
  args?: Record<string, unknown>,
  options?: unknown,
) => Promise<unknown>;

let active: InvokeFunction | null = null;

export function setActiveInvoke(invoke: InvokeFunction | null): void {
  active = invoke;
}

(window as unknown as { __STALLWISE__?: { invoke: InvokeFunction } }).__STALLWISE__ = {
  invoke: (cmd, args = {}, options) =>
    active ? active(cmd, args, options) : Promise.reject('No fake bridge is active.'),
};
