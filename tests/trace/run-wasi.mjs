// Runs a wasm32-wasip1 program under node's WASI with one environment
// variable, VORN_TRACE, passed through when it is set (an empty value too),
// and exits with the program's exit status:
//
//   node run-wasi.mjs PROGRAM.wasm [ARGS...]
import { readFile } from 'node:fs/promises';
import { argv, env as hostEnv, exit } from 'node:process';
import { WASI } from 'node:wasi';

const [program, ...args] = argv.slice(2);
const env = hostEnv.VORN_TRACE === undefined ? {} : { VORN_TRACE: hostEnv.VORN_TRACE };
const wasi = new WASI({ version: 'preview1', args: [program, ...args], env, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
exit(wasi.start(instance));
