// Bonbon's service worker: this version's files are kept on install, so the game starts and
// plays offline. The page itself is asked of the network first (a new version shows at once)
// and comes from the kept copy when there is none; every other file carries its content's
// hash in its name and is served from the copy. Older versions' copies go once this one runs.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'bonbon-' + VERSION;
const PAGE = 'bonbon.html';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('bonbon-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || PAGE;
  if (name === PAGE) {
    event.respondWith(fetch(request)
      .then((response) => {
        if (response.ok && !url.search) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(PAGE, copy));
        }
        return response;
      })
      .catch(() => caches.open(CACHE).then((cache) => cache.match(PAGE)))
      .then((response) => response || Response.error()));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
