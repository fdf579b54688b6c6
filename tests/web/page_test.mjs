// page_test.mjs MODE SITE OUT [ARGS] — opens the web build's page (SITE, served on 127.0.0.1)
// in headless Chromium with ?autostart and writes what the page did to OUT:
//   frames SITE OUTDIR FPS STEPS  the frames of those steps with the clock stepped 1/FPS s a
//                                 frame, as OUTDIR/frame_NNNNNN.png; the console in
//                                 OUTDIR/console.txt
//   sound SITE OUT.raw SECONDS    the first SECONDS of sound the page played, 16-bit stereo
//   console SITE OUT.txt SECONDS [escape]
//                                 the console's lines after SECONDS (then Escape pressed and the
//                                 end awaited), and last the page's own text as "page: ..."
//   stop SITE OUT.txt SCRIPT.js   SCRIPT.js run in the page before its own scripts (to stand in
//                                 for a faulty browser), then as console once the show has ended
//   click SITE OUT.txt SECONDS    without ?autostart, in a browser that starts sound only on a
//                                 gesture: the frames drawn and sound played before a click on
//                                 the page and once SECONDS of sound followed it, one line each
// Each page's console goes to standard output as it comes.
import fs from 'node:fs';
import path from 'node:path';
import {serve} from '../../web/serve.mjs';
import {consoleLines, launch, waitFor} from './chromium.mjs';

const [mode, site, out, ...rest] = process.argv.slice(2);
const {server, url} = await serve(site);
const page = await launch({gestureForSound: mode == 'click'});
const lines = consoleLines(page);
let printed = 0;
const echo = setInterval(() => {
  while (printed < lines.length)
    console.log('page> ' + lines[printed++]);
}, 100);
page.on('Runtime.exceptionThrown', (p) => lines.push('exception: ' + p.exceptionDetails.text));
const open = (query) => page.send('Page.navigate', {url: url + '?autostart' + query});
const sleep = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

try {
  if (mode == 'frames') {
    const [fps, steps] = rest;
    const count = steps.split(',').length;
    await open(`&step=${fps}&shots=${steps}`);
    await waitFor(() => page.evaluate(`window.marblozFrames && marblozFrames.length >= ${count}`),
                  900, `${count} frames`);
    fs.mkdirSync(out, {recursive: true});
    const kept = await page.evaluate('marblozFrames.map((f) => [f.frame, f.time, f.png.length])');
    for (const [index, [frame, time, length]] of kept.entries()) {
      // In pieces: one message of megabytes stalls the protocol's socket.
      let png = '';
      for (let at = 0; at < length; at += 1 << 18)
        png += await page.evaluate(`marblozFrames[${index}].png.substr(${at}, ${1 << 18})`);
      const name = `frame_${String(frame).padStart(6, '0')}.png`;
      fs.writeFileSync(path.join(out, name), Buffer.from(png.split(',')[1], 'base64'));
      console.log(`${name}: show time ${time.toFixed(3)} s`);
    }
    fs.writeFileSync(path.join(out, 'console.txt'), lines.join('\n') + '\n');
  } else if (mode == 'sound') {
    const seconds = Number(rest[0]);
    await open(`&record=${seconds}`);
    await waitFor(() => page.evaluate(`window.marblozRecordedFrames && marblozRecordedFrames() >= ${seconds * 44100}`),
                  seconds * 4 + 60, `${seconds} s of sound`);
    await page.evaluate('window.soundText = marblozSound(), 0');
    const length = await page.evaluate('soundText.length');
    let text = '';
    for (let at = 0; at < length; at += 1 << 18)
      text += await page.evaluate(`soundText.substr(${at}, ${1 << 18})`);
    fs.writeFileSync(out, Buffer.from(text, 'base64'));
  } else if (mode == 'console') {
    const [seconds, escape] = rest;
    await open('');
    await sleep(Number(seconds));
    if (escape == 'escape') {
      for (const type of ['keyDown', 'keyUp'])
        await page.send('Input.dispatchKeyEvent',
                        {type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27});
      await waitFor(() => lines.includes('Demo done...'), 30, 'Demo done...');
      await sleep(0.5);
    }
    const text = await page.evaluate(
        "document.getElementById('panel').hidden ? '' : document.getElementById('status').textContent");
    fs.writeFileSync(out, lines.join('\n') + '\npage: ' + text + '\n');
  } else if (mode == 'stop') {
    const [script] = rest;
    await page.send('Page.addScriptToEvaluateOnNewDocument', {source: fs.readFileSync(script, 'utf8')});
    await open('');
    await waitFor(() => page.evaluate(`(() => {
                    const panel = document.getElementById('panel');
                    const status = document.getElementById('status');
                    return panel && status && !panel.hidden && !/^Loading/.test(status.textContent);
                  })()`), 120, 'the show to end');
    await sleep(0.5);
    const text = await page.evaluate("document.getElementById('status').textContent");
    fs.writeFileSync(out, lines.join('\n') + '\npage: ' + text.replace(/\s*\n\s*/g, ' ') + '\n');
  } else if (mode == 'click') {
    const seconds = Number(rest[0]);
    await page.send('Page.navigate', {url: url + '?record=' + seconds});
    await waitFor(() => page.evaluate("document.getElementById('status')?.textContent.startsWith('Click')"),
                  120, 'the page to ask for a click');
    // A moment for anything started too early to show.
    await sleep(1);
    const counts = "'frames ' + marblozFrameCount + ', sound ' + marblozRecordedFrames()";
    const before = await page.evaluate(counts);
    for (const type of ['mousePressed', 'mouseReleased'])
      await page.send('Input.dispatchMouseEvent', {type, x: 512, y: 384, button: 'left', clickCount: 1});
    await waitFor(() => page.evaluate(`marblozRecordedFrames() >= ${seconds * 44100}`),
                  seconds * 4 + 60, `${seconds} s of sound after the click`);
    fs.writeFileSync(out, `before: ${before}\nafter: ${await page.evaluate(counts)}\n`);
  } else {
    throw new Error('unknown mode ' + mode);
  }
} finally {
  clearInterval(echo);
  while (printed < lines.length)
    console.log('page> ' + lines[printed++]);
  await page.close();
  server.close();
}
// Done: a connection the browser left open, or a timer of a wait that ended early, must not keep
// the test waiting.
process.exit(0);
