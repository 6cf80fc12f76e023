// Runs a wasm32-wasip1 program under node's WASI with two environment
// variables, VORN_TRACE and the fixture's VORN_TRACE_FIXTURE_NOTES, passed
// through when they are set (an empty value too), and exits with the
// program's exit status:
//
//   node run-wasi.mjs [--stderr-closed] PROGRAM.wasm [ARGS...]
//
// With --stderr-closed the program's stderr is a descriptor that takes no
// writes: /dev/null opened for reading, where every write fails with EBADF
// as on a closed descriptor, and whose number, held open, no other file
// takes meanwhile.  (Closing node's own stderr would not do: node opens
// /dev/null in its place, for writing.)
import { openSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { argv, env as hostEnv, exit } from 'node:process';
import { WASI } from 'node:wasi';

let rest = argv.slice(2);
const stderrClosed = rest[0] === '--stderr-closed';
if (stderrClosed) rest = rest.slice(1);
const [program, ...args] = rest;
const env = {};
for (const name of ['VORN_TRACE', 'VORN_TRACE_FIXTURE_NOTES']) {
  if (hostEnv[name] !== undefined) env[name] = hostEnv[name];
}
const module = await WebAssembly.compile(await readFile(program));
const options = { version: 'preview1', args: [program, ...args], env, returnOnExit: true };
if (stderrClosed) options.stderr = openSync('/dev/null', 'r');
const wasi = new WASI(options);
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
exit(wasi.start(instance));
