// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the whole site for use without a network: the cache is named after
// the build (scripts/web/build.sh fills in the version), the page's own
// files come from it first, and an older build's cache goes.
const CACHE = 'qdl-@VERSION@';
// Every file of the site, listed by the build.
const FILES = ['./', @FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('qdl-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // A chart link is the page itself: its fragment never reaches here.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(key, {ignoreSearch: request.mode === 'navigate'}).then((hit) => hit || fetch(request))));
});
