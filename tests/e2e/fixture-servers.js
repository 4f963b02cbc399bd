'use strict';
// Small HTTP servers for the end-to-end tests, on 127.0.0.1 and ports the system picks (or a fixed one when
// a rule is about a port), each recording the requests it receives.
const http = require('node:http');

// Serves `routes` (path → { type, body }) with an open CORS answer, and records every request.
function startServer(routes, port = 0) {
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push({ method: req.method, url: req.url, origin: req.headers.origin || null });
    const route = routes[req.url.split('?')[0]];
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (!route) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('yok');
      return;
    }
    res.writeHead(200, { 'Content-Type': route.type || 'text/html; charset=utf-8', ...(route.headers || {}) });
    res.end(route.body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const actual = server.address().port;
      resolve({
        port: actual,
        origin: `http://127.0.0.1:${actual}`,
        requests,
        stop: () => new Promise((r) => server.close(() => r())),
      });
    });
  });
}

module.exports = { startServer };
