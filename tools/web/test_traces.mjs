// Plays every level from its hint lines with the native build and with the browser build under
// node, and checks that each pair of traces is identical byte for byte and that the level is won.
//   node test_traces.mjs NATIVE-BINARY NODE-PROGRAM.js FONTS-FOLDER
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
const [native, program, fonts] = process.argv.slice(2).map((p) => resolve(p));
const DRAG = 0.6;       // seconds a drag takes
const GAP = 1.4;        // one move every 1.4 s: the drag, the hand's travel and a pause
const END_WAIT = 7.0;   // last move -> win check -> fall -> win popup
// Moves whose timing a moving ring sets: [hint, seconds after play starts, where the hand is,
// where it goes when not the hint's end].
const TIMED = {
  5: [[0, 1.0], [1, 2.4], [2, 4.4, [0.8, -1.4]]],  // the rail ring carries the right hand 3 along
  10: [[0, 1.4], [1, 2.6], [2, 4.0]],             // the swing passes the hint's end every 2 s
  // The lift waits until 2 s, then rides up a unit a second: at 3.8 s the right hand is at (3.6, 0.6).
  22: [[0, 1.0], [1, 2.4], [2, 3.8, [3.6, 0.6]]],
  // The balloon rises 1 unit a second from y -2: onto it, up, and off before the top.
  34: [[0, 1.0, [1.2, -3.5], [3.2, -0.4]], [1, 2.6, [-2.0, -3.5], [-1.0, 5.0]], [2, 4.0, [3.2, 2.0], [-3.8, 5.0]]],
  // The lift car goes down 1 unit a second from y 2: onto it, across, and off it lower down.
  39: [[0, 1.0, [-1.2, -3.5], [-3.4, 0.6]], [1, 2.4, [2.0, -3.5], [1.0, 5.0]], [2, 3.8, [-3.4, -1.6], [3.8, 5.0]]],
};
// Levels 3, 8, 13, ... offer a gift as they start: the back key turns it down, then play starts.
const offersGift = (n) => (n + 2) % 5 === 0;
const GIFT_BACK = 1.1;
const GIFT_TURNED_DOWN = 1.3;

const work = mkdtempSync(join(tmpdir(), 'lr-web-traces-'));
// Both programs read the same files: the source assets and the native build's rendered sounds.
const env = { ...process.env, LR_FONTS: fonts, LR_ASSETS: resolve('assets'), LR_GENERATED_ASSETS: join(dirname(native), 'assets') };
const common = ['--headless', '--ads', 'nofill', '--size', '180x320'];

async function longreach(web, dir, args) {
  mkdirSync(dir, { recursive: true });
  const cmd = web ? process.execPath : native;
  const argv = [...(web ? [program] : []), ...common, '--data-dir', join(dir, 'data'), '--trace', join(dir, 'trace.jsonl'), ...args];
  await run(cmd, argv, { env, maxBuffer: 1 << 26 });
  return readFileSync(join(dir, 'trace.jsonl'), 'utf8');
}

async function playLevel(n) {
  const dir = join(work, `level_${n}`);
  // An idle run tells where the nodes and hints are and when play starts.
  const idle = await longreach(false, join(dir, 'idle'), ['--level', String(n), '--seconds', '12']);
  const load = idle.split('\n').filter(Boolean).map((l) => JSON.parse(l))
    .find((l) => l.ev === 'level' && l.what === 'load');
  if (!load) throw new Error(`level ${n}: no load line in an idle run`);
  const moves = TIMED[n] || load.hints.map((_, i) => [i, 1.0 + GAP * i]);
  const board = load.rt + (offersGift(n) ? GIFT_TURNED_DOWN : 0);
  const actions = offersGift(n) ? [{ at: load.rt + GIFT_BACK, do: 'back' }] : [];
  actions.push(...moves.map(([hint, at, from, to]) => ({
    at: board + at, do: 'drag', from: from || load.hints[hint][0], to: to || load.hints[hint].at(-1), duration: DRAG })));
  actions.push({ at: board + Math.max(...moves.map((m) => m[1])) + END_WAIT, do: 'quit' });
  const script = join(dir, 'script.json');
  writeFileSync(script, JSON.stringify({ actions }));
  const args = ['--level', String(n), '--script', script];
  const [mine, theirs] = await Promise.all([longreach(false, join(dir, 'native'), args), longreach(true, join(dir, 'web'), args)]);
  const problems = [];
  if (mine !== theirs) {
    const a = mine.split('\n'), b = theirs.split('\n');
    const i = a.findIndex((line, k) => line !== b[k]);
    problems.push(`traces differ from line ${i + 1}:\n  native: ${a[i]}\n  web:    ${b[i]}`);
  }
  const outcomes = mine.split('\n').filter(Boolean).map((l) => JSON.parse(l))
    .filter((l) => l.ev === 'level' && l.what !== 'load').map((l) => l.what);
  if (outcomes.join() !== 'win') problems.push(`outcomes ${JSON.stringify(outcomes)}, not one win`);
  return { n, lines: mine.split('\n').length - 1, problems };
}

const levels = readdirSync(resolve('assets/Levels')).map((f) => /^level_(\d+)\.json$/.exec(f)).filter(Boolean)
  .map((m) => Number(m[1])).sort((a, b) => a - b);
let failed = 0;
// Two levels at a time: each runs two programs.
for (let i = 0; i < levels.length; i += 2) {
  for (const r of await Promise.all(levels.slice(i, i + 2).map(playLevel))) {
    if (r.problems.length) failed++;
    console.log(`${r.problems.length ? 'FAIL' : 'ok  '} level ${r.n}: ${r.lines} trace lines${r.problems.map((p) => '\n  ' + p).join('')}`);
  }
}
if (!failed) rmSync(work, { recursive: true, force: true });
console.log(`traces: ${levels.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
