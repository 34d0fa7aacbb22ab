// Loader of lazily built modules (the receipt's PDF library). Dependency files
// are preloaded once each, carrying the page's script nonce when it has one,
// so the content security policy admits them.

const requested = new Set<string>();

function pageNonce(): string | undefined {
  const holder = document.querySelector<HTMLElement>('script[nonce], meta[property="csp-nonce"]');
  const nonce = holder?.nonce || holder?.getAttribute('nonce') || holder?.getAttribute('content') || '';
  return nonce || undefined;
}

export async function preloadDependencies<T>(load: () => Promise<T>, dependencies: readonly string[] = []): Promise<T> {
  const styleSheets: Promise<void>[] = [];
  const modules: Promise<void>[] = [];
  const nonce = pageNonce();
  for (const file of dependencies) {
    if (requested.has(file)) continue;
    requested.add(file);
    const isStyle = file.endsWith('.css');
    const link = document.createElement('link');
    link.rel = isStyle ? 'stylesheet' : 'modulepreload';
    link.href = file;
    if (!isStyle) link.crossOrigin = '';
    if (nonce) link.nonce = nonce;
    const settled = new Promise<void>((resolve, reject) => {
      link.addEventListener('load', () => resolve());
      link.addEventListener('error', () => reject(new Error(`Unable to preload ${file}`)));
    });
    (isStyle ? styleSheets : modules).push(settled);
    document.head.appendChild(link);
  }
  await Promise.all(styleSheets);
  const [result] = await Promise.all([load(), ...modules]);
  return result as T;
}
