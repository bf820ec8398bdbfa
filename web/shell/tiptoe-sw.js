// Keeps a copy of the build so that the installed game starts without a network. The network
// goes first, so a new build is picked up whenever there is one; the copy answers when the
// network does not.
const CACHE = 'tiptoe-build';
const BUILD = ['tiptoe.html', 'tiptoe.css', 'tiptoe-page.js', 'tiptoe.js', 'tiptoe.worker.js',
               'tiptoe.wasm', 'tiptoe.data', 'tiptoe-fonts.data', 'tiptoe-fonts.json',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(BUILD)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, {ignoreSearch: true}).then((hit) => hit || Response.error())));
});
