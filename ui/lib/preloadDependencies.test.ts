import { preloadDependencies } from './preloadDependencies';

function settle(rel: string, href: string, outcome: 'load' | 'error') {
  const link = document.head.querySelector<HTMLLinkElement>(`link[rel="${rel}"][href="${href}"]`);
  expect(link).not.toBeNull();
  link!.dispatchEvent(new Event(outcome));
}

test('with no dependencies it returns the load result', async () => {
  await expect(preloadDependencies(async () => 'module')).resolves.toBe('module');
});

test('waits for style sheets, preloads each file once, and rejects on a failed preload', async () => {
  const load = vi.fn(async () => 'pdf');
  const first = preloadDependencies(load, ['/assets/a.css', '/assets/b.js']);
  await Promise.resolve();
  expect(load).not.toHaveBeenCalled();
  settle('stylesheet', '/assets/a.css', 'load');
  settle('modulepreload', '/assets/b.js', 'load');
  await expect(first).resolves.toBe('pdf');

  await preloadDependencies(load, ['/assets/a.css']);
  expect(document.head.querySelectorAll('link[href="/assets/a.css"]')).toHaveLength(1);

  const failing = preloadDependencies(load, ['/assets/c.css']);
  settle('stylesheet', '/assets/c.css', 'error');
  await expect(failing).rejects.toThrow('/assets/c.css');
});
