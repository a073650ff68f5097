// The offline copy: every file of the game is kept at install, and served from the copy first, so
// the game plays with no network once it has been opened. A new build has a new stamp (written in
// by web/stamp-offline-copy.sh), which replaces the copy.
const STAMP = 'dev';
const CACHE = 'faremeter-' + STAMP;
const FILES = ['./', 'index.html', 'faremeter.js', 'faremeter.wasm', 'faremeter.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('faremeter-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
