// Headless Chromium driven through its DevTools protocol (node's own WebSocket): a fresh profile
// each time, SwiftShader's WebGL, sound allowed to start without a click (unless gestureForSound,
// as browsers have it by default), nothing fetched from the network by the browser itself.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export async function launch({width = 1024, height = 768, gestureForSound = false} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'marbloz-chromium-'));
  const browser = spawn(process.env.CHROMIUM || 'chromium', [
    '--headless', '--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    `--autoplay-policy=${gestureForSound ? 'document-user-activation-required' : 'no-user-gesture-required'}`,
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', `--window-size=${width},${height}`,
    `--user-data-dir=${profile}`, '--remote-debugging-address=127.0.0.1',
    '--remote-debugging-port=0', 'about:blank'], {stdio: ['ignore', 'ignore', 'pipe']});
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start')), 30000);
    browser.stderr.on('data', (chunk) => {
      text += chunk;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    browser.once('exit', () => reject(new Error('chromium exited: ' + text.slice(-2000))));
  });
  const socket = new WebSocket(endpoint);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = reject;
  });
  let nextId = 1;
  const pending = new Map();
  const listeners = [];
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.id && pending.has(message.id)) {
      const {resolve, reject} = pending.get(message.id);
      pending.delete(message.id);
      if (message.error)
        reject(new Error(JSON.stringify(message.error)));
      else
        resolve(message.result);
    } else if (message.method) {
      for (const listener of listeners)
        listener(message);
    }
  };
  const send = (method, params = {}, sessionId) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, {resolve, reject});
      socket.send(JSON.stringify({id, method, params, sessionId}));
    });
  const {targetId} = await send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await send('Target.attachToTarget', {targetId, flatten: true});
  const page = {
    pid: browser.pid,
    send: (method, params) => send(method, params, sessionId),
    on: (method, listener) =>
      listeners.push((m) => m.sessionId == sessionId && m.method == method && listener(m.params)),
    // Evaluates an expression in the page; its value, awaited when it is a promise.
    evaluate: async (expression) => {
      const result = await send('Runtime.evaluate',
                                {expression, returnByValue: true, awaitPromise: true}, sessionId);
      if (result.exceptionDetails)
        throw new Error(JSON.stringify(result.exceptionDetails));
      return result.result.value;
    },
    close: async () => {
      const exited = new Promise((resolve) =>
        browser.exitCode !== null ? resolve() : browser.once('exit', resolve));
      const timer = setTimeout(() => browser.kill('SIGKILL'), 10000);
      await send('Browser.close').catch(() => browser.kill());
      await exited;
      clearTimeout(timer);
      socket.close();
      // Its helper processes may still be writing to the profile for a moment.
      fs.rmSync(profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
    },
  };
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride',
                  {width, height, deviceScaleFactor: 1, mobile: false});
  return page;
}

// Every line the page prints to its console, as it comes.
export function consoleLines(page) {
  const lines = [];
  page.on('Runtime.consoleAPICalled', (p) => {
    lines.push(p.args.map((a) => a.value ?? a.description ?? '').join(' '));
  });
  return lines;
}

export async function waitFor(check, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value)
      return value;
    if (Date.now() > end)
      throw new Error('timed out waiting for ' + what);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}
