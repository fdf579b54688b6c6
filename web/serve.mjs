// serve.mjs DIR [PORT] — serves the files of DIR (the web build's folder) on 127.0.0.1 only, at
// PORT or a free port, and prints the address. Nothing outside DIR is ever served.
// Also imported by the tests: serve(dir, port) resolves to {server, url}.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import process from 'node:process';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

function respond(root, request, response) {
  const fail = (code) => {
    response.writeHead(code, {'Content-Type': 'text/plain'});
    response.end(http.STATUS_CODES[code] + '\n');
  };
  if (request.method != 'GET' && request.method != 'HEAD')
    return fail(405);
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
  } catch {
    return fail(400);
  }
  const file = path.join(root, path.normalize('/' + name));
  if (file != root && !file.startsWith(root + path.sep))
    return fail(403);
  fs.stat(file, (error, stat) => {
    const target = !error && stat.isDirectory() ? path.join(file, 'index.html') : file;
    fs.stat(target, (error, stat) => {
      if (error || !stat.isFile())
        return fail(404);
      response.writeHead(200, {
        'Content-Type': types[path.extname(target)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method == 'HEAD')
        return response.end();
      fs.createReadStream(target).pipe(response);
    });
  });
}

export function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => respond(root, request, response));
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () =>
      resolve({server, url: `http://127.0.0.1:${server.address().port}/`}));
  });
}

if (process.argv[1] == fileURLToPath(import.meta.url)) {
  const [dir, port] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('usage: node serve.mjs DIR [PORT]   (DIR holds index.html)');
    process.exit(2);
  }
  const {url} = await serve(dir, Number(port || 0));
  console.log(`Serving ${dir} at ${url} (only this machine can reach it). Ctrl+C stops.`);
  console.log(`Open ${url} in a browser.`);
}
