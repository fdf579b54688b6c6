// page_bench.mjs [SITE] [SECONDS] — the web build's page (default build/web/marbloz-web) in
// headless Chromium (SwiftShader's WebGL) at 1024x768, with ?autostart: the time from opening the
// page to its first frame, the folder's size, and the frames per second of each segment over
// SECONDS of show (default: all of it). Run: node --experimental-websocket bench/web/page_bench.mjs
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch} from '../../tests/web/chromium.mjs';
import {serve} from '../../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.argv[2] || path.join(root, 'build/web/marbloz-web');
const seconds = Number(process.argv[3] || 205);
const bytes = fs.readdirSync(site).reduce((sum, f) => sum + fs.statSync(path.join(site, f)).size, 0);
console.log(`folder ${site}: ${(bytes / 1e6).toFixed(2)} MB`);

const {server, url} = await serve(site);
const page = await launch({width: 1024, height: 768});
try {
  await page.send('Page.navigate', {url: url + '?autostart'});
  const end = Date.now() + seconds * 1000;
  let over = false;
  while (Date.now() < end && !over) {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    over = await page.evaluate("document.getElementById('status').textContent.includes('over')");
  }
  const first = await page.evaluate('marblozFirstFrame');
  console.log(`first frame ${(first / 1000).toFixed(2)} s after opening the page`);
  const segments = await page.evaluate('marblozSegments');
  const now = await page.evaluate('({at: performance.now(), frames: marblozFrameCount})');
  segments.push({name: 'end', ...now});
  for (let i = 0; i + 1 < segments.length; ++i) {
    const [a, b] = [segments[i], segments[i + 1]];
    const duration = (b.at - a.at) / 1000;
    if (a.name == 'closing' || duration <= 0)
      continue;
    console.log(`${a.name.padEnd(10)} ${(b.frames - a.frames).toString().padStart(5)} frames in ` +
                `${duration.toFixed(1).padStart(5)} s: ${((b.frames - a.frames) / duration).toFixed(1)} fps`);
  }
} finally {
  await page.close();
  server.close();
}
