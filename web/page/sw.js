// The offline copy: every file of the game is cached when the page is installed; requests go to
// the network first (a new build shows at once) and fall back to the copy when it is away.
'use strict';
var CACHE = 'longreach';
var FILES = ['./', 'index.html', 'page.js', 'page.css', 'longreach-data.js', 'longreach.data',
             'longreach.js', 'longreach.wasm', 'manifest.webmanifest', 'icon.svg', 'icon-192.png',
             'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }));
  self.skipWaiting();
});

self.addEventListener('activate', function (event) { event.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(event.request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(event.request, { ignoreSearch: true });
  }));
});
