// The page's service worker: keeps one build of the game (the page and every file it names with
// its hash) so that the game starts and plays offline, and takes a new build only when the page
// asks for it, at its next start: a game under way is never handed new files.
const BUILD = /*SHOAL_BUILD_ID*/'';
const KEEP = /*SHOAL_KEEP*/[];
const LANGUAGES = /*SHOAL_LANGUAGES*/{};
const CACHE = 'shoal-' + BUILD;
const PAGE = new URL('./', self.registration.scope).href;

// Files the page already put into this build's cache (it does so on a first visit) are not
// downloaded again; of the languages, those that an earlier build was used with.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const wanted = new Set(KEEP.map((u) => new URL(u, self.registration.scope).href));
    for (const name of await caches.keys()) {
      if (!name.startsWith('shoal-') || name === CACHE) continue;
      for (const request of await (await caches.open(name)).keys()) {
        const m = /lang-([^/?]+)\.data/.exec(request.url);
        if (m && LANGUAGES[m[1]]) wanted.add(new URL(LANGUAGES[m[1]], self.registration.scope).href);
      }
    }
    for (const url of wanted) {
      if (!(await cache.match(url))) {
        const response = await fetch(url, { cache: 'no-cache' });
        if (!response.ok) throw new Error(`${url}: ${response.status}`);
        await cache.put(url, response);
      }
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('shoal-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-new-build') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Whatever the address's query (?lang=de, ?seed=1), a page is this build's page.
    const kept = await cache.match(request.mode === 'navigate' ? PAGE : request);
    if (kept) return kept;
    const response = await fetch(request);
    // A language first used with this build is kept from now on.
    if (response.ok && /[?&]v=/.test(request.url)) await cache.put(request, response.clone());
    return response;
  })());
});
