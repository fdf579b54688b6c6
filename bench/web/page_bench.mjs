// page_bench.mjs [--repeat N] [--seconds S] [--profile] [SITE...] — the web build's page (each
// SITE, default build/web/marbloz-web) in headless Chromium (SwiftShader's WebGL) at 1024x768 with
// ?autostart: the folder's size, the time from opening the page to its first frame, and the
// frames per second of each segment over S seconds of show (default: all of it). Several sites
// take turns, N runs each (default 1), so that a machine shared with others slows them alike;
// the table then gives each one's medians and their ratios to the first site's.
// --profile: for 4 s in each segment (from 2 s after its start), the processor time per frame of
// each of the browser's threads, where the page's own thread spends it (the DevTools profiler;
// wasm functions by name where SITE/../cmake/bin/marbloz.js.symbols is there), and the WebGL
// calls a frame makes. Profiling slows the page: take frame rates from runs without it.
// Run: node --experimental-websocket bench/web/page_bench.mjs
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch} from '../../tests/web/chromium.mjs';
import {serve} from '../../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
let repeat = 1;
let seconds = 205;
let profile = false;
const sites = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] == '--repeat')
    repeat = Number(args[++i]);
  else if (args[i] == '--seconds')
    seconds = Number(args[++i]);
  else if (args[i] == '--profile')
    profile = true;
  else if (args[i] == '--help' || args[i].startsWith('-')) {
    console.log(fs.readFileSync(fileURLToPath(import.meta.url), 'utf8').split('\nimport')[0]);
    process.exit(args[i] == '--help' ? 0 : 2);
  } else
    sites.push(path.resolve(args[i]));
}
if (!sites.length)
  sites.push(path.join(root, 'build/web/marbloz-web'));
const sleep = (s) => new Promise((resolve) => setTimeout(resolve, s * 1000));

// Processor time (ms) of every thread of the browser's processes, by process kind and thread
// name: what the kernel counted, so it sees SwiftShader's own threads too.
function threadTimes(browserPid) {
  const tick = 10; // ms: the kernel's USER_HZ is 100
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) || []), Number(pid)]);
    } catch {}
  }
  const times = new Map();
  const visit = (pid) => {
    let kind = 'browser';
    try {
      const m = /--type=([\w-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      kind = m ? m[1] : kind;
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/[\d:]+$/, '');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const key = `${kind}: ${name}`;
        times.set(key, (times.get(key) || 0) + (Number(fields[11]) + Number(fields[12])) * tick);
      }
    } catch {}
    for (const child of children.get(pid) || [])
      visit(child);
  };
  visit(browserPid);
  return times;
}

// Counts the page's calls of each WebGL method (window.marblozWebGlCalls).
const countWebGlCalls = `
  window.marblozWebGlCalls = {};
  const proto = WebGL2RenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value != 'function' || name == 'constructor')
      continue;
    const f = d.value;
    proto[name] = function (...a) {
      marblozWebGlCalls[name] = (marblozWebGlCalls[name] || 0) + 1;
      return f.apply(this, a);
    };
  }`;

// wasm function index to name, from emscripten's symbol map.
function symbols(site) {
  const file = path.join(site, '../cmake/bin/marbloz.js.symbols');
  const names = new Map();
  if (fs.existsSync(file))
    for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
      const at = line.indexOf(':');
      if (at > 0)
        names.set(line.slice(0, at), line.slice(at + 1));
    }
  return names;
}

// Self time (ms) by function in a DevTools profile.
function selfTimes(cpuProfile, names) {
  const byId = new Map(cpuProfile.nodes.map((n) => [n.id, n]));
  const times = new Map();
  cpuProfile.samples.forEach((id, i) => {
    const frame = byId.get(id).callFrame;
    let name = frame.functionName || '(anonymous)';
    const index = /^\$?(?:func|wasm-function\[)(\d+)\]?$/.exec(name);
    if (index)
      name = names.get(index[1]) || name;
    if (frame.url && !frame.url.includes('marbloz') && !name.startsWith('('))
      name += ' (' + path.basename(frame.url) + ')';
    times.set(name, (times.get(name) || 0) + (cpuProfile.timeDeltas[i] || 0) / 1000);
  });
  return times;
}

function printTop(title, times, frames, limit, floor) {
  const total = [...times.values()].reduce((a, b) => a + b, 0);
  console.log(`  ${title}: ${(total / frames).toFixed(2)} ms a frame`);
  for (const [name, ms] of [...times].sort((a, b) => b[1] - a[1]).slice(0, limit)) {
    if (ms / total < floor)
      break;
    console.log(`    ${(ms / frames).toFixed(2).padStart(6)} ms  ${name}`);
  }
}

// One run of the page: {first, segments: [{name, frames, seconds}]}.
async function run(site) {
  const {server, url} = await serve(site);
  const page = await launch({width: 1024, height: 768});
  const names = profile ? symbols(site) : null;
  try {
    if (profile)
      await page.send('Page.addScriptToEvaluateOnNewDocument', {source: countWebGlCalls});
    await page.send('Page.navigate', {url: url + '?autostart'});
    const end = Date.now() + seconds * 1000;
    let over = false;
    let profiled = 0;
    while (Date.now() < end && !over) {
      await sleep(0.25);
      // The page may still be loading.
      const segments = await page.evaluate('window.marblozSegments || []');
      over = await page.evaluate("!!document.getElementById('status')?.textContent.includes('over')");
      if (!profile || segments.length <= profiled)
        continue;
      const segment = segments[profiled++];
      if (segment.name == 'closing')
        continue;
      await sleep(2);
      const before = threadTimes(page.pid);
      const callsBefore = await page.evaluate('({...marblozWebGlCalls})');
      const framesBefore = await page.evaluate('marblozFrameCount');
      await page.send('Profiler.enable');
      await page.send('Profiler.setSamplingInterval', {interval: 500});
      await page.send('Profiler.start');
      await sleep(segment.name == 'loading' ? 0.5 : 4);
      const {profile: cpuProfile} = await page.send('Profiler.stop');
      const frames = (await page.evaluate('marblozFrameCount')) - framesBefore;
      const after = threadTimes(page.pid);
      const callsAfter = await page.evaluate('({...marblozWebGlCalls})');
      const threads = new Map();
      for (const [key, ms] of after)
        if (ms - (before.get(key) || 0) > 0)
          threads.set(key, ms - (before.get(key) || 0));
      console.log(`${segment.name}: ${frames} frames profiled`);
      if (frames > 0) {
        printTop('processor time, all threads', threads, frames, 12, 0.02);
        printTop("the page's thread, by function", selfTimes(cpuProfile, names), frames, 15, 0.02);
        const calls = Object.keys(callsAfter).map((k) => [k, callsAfter[k] - (callsBefore[k] || 0)])
                          .filter(([, n]) => n > 0).sort((a, b) => b[1] - a[1]);
        console.log('  WebGL calls a frame: ' +
                    calls.map(([k, n]) => `${k} ${(n / frames).toFixed(1)}`).join(', '));
      }
    }
    const first = await page.evaluate('marblozFirstFrame');
    const segments = await page.evaluate('marblozSegments');
    segments.push({name: 'end', ...(await page.evaluate('({at: performance.now(), frames: marblozFrameCount})'))});
    const result = {first: first / 1000, segments: []};
    for (let i = 0; i + 1 < segments.length; ++i) {
      const [a, b] = [segments[i], segments[i + 1]];
      if (a.name != 'closing' && b.at > a.at)
        result.segments.push({name: a.name, frames: b.frames - a.frames, seconds: (b.at - a.at) / 1000});
    }
    return result;
  } finally {
    await page.close();
    server.close();
  }
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const results = sites.map(() => []);
sites.forEach((site, i) => {
  const bytes = fs.readdirSync(site).reduce((sum, f) => sum + fs.statSync(path.join(site, f)).size, 0);
  console.log(`site ${i + 1}: ${site}, ${(bytes / 1e6).toFixed(2)} MB`);
});
for (let r = 1; r <= repeat; ++r)
  for (const [i, site] of sites.entries()) {
    const result = await run(site);
    results[i].push(result);
    console.log(`run ${r}, site ${i + 1}: first frame ${result.first.toFixed(2)} s after opening the page`);
    for (const s of result.segments)
      console.log(`  ${s.name.padEnd(10)} ${String(s.frames).padStart(5)} frames in ` +
                  `${s.seconds.toFixed(1).padStart(5)} s: ${(s.frames / s.seconds).toFixed(1)} fps`);
  }

// Medians per segment, and their ratios to the first site's.
const fps = (i, name) => median(results[i].map((r) => {
  const s = r.segments.find((x) => x.name == name);
  return s ? s.frames / s.seconds : NaN;
}));
const rows = [['first frame s', (i) => median(results[i].map((r) => r.first))]];
for (const s of results[0][0].segments)
  rows.push([s.name + ' fps', (i) => fps(i, s.name)]);
console.log('\n' + 'median'.padEnd(14) + sites.map((_, i) => `site ${i + 1}`.padStart(9)).join('') +
            sites.slice(1).map((_, i) => `${i + 2} / 1`.padStart(9)).join(''));
for (const [label, value] of rows)
  console.log(label.padEnd(14) + sites.map((_, i) => value(i).toFixed(2).padStart(9)).join('') +
              sites.slice(1).map((_, i) => (value(i + 1) / value(0)).toFixed(2).padStart(9)).join(''));
process.exit(0);
