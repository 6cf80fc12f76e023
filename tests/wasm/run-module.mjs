// Instantiates the wasm32-unknown-unknown module of module/ with no imports
// and checks its start-up code through its exports; with --call-ctors the
// module must export `__wasm_call_ctors`, and the host calls it once first;
// with --no-ctors the module exports it too, and the host never calls it, so
// no start-up code runs and the statics are computed by their first reads.
// Prints one line per check and exits with 1 if any fails:
//
//   node run-module.mjs MODULE.wasm [--call-ctors | --no-ctors]
import { readFile } from 'node:fs/promises';
import { argv, exit } from 'node:process';

const [path, mode] = argv.slice(2);
const { instance } = await WebAssembly.instantiate(await readFile(path), {});
const exports = instance.exports;
let failed = 0;
const check = (what, got, want) => {
  const ok = got === want;
  if (!ok) failed += 1;
  console.log(`  ${what}: ${got} ... ${ok ? 'ok' : `FAILED (expected ${want})`}`);
};

if (mode === '--call-ctors' || mode === '--no-ctors') {
  check('__wasm_call_ctors exported', typeof exports.__wasm_call_ctors, 'function');
  if (mode === '--call-ctors') exports.__wasm_call_ctors?.();
} else {
  check('__wasm_call_ctors not exported', typeof exports.__wasm_call_ctors, 'undefined');
}
const started = mode !== '--no-ctors';
// Every export may run the constructors again; each item runs once.
check('the static read by another, first call', exports.double(), 770);
check('the static, first call', exports.squares(), 385);
check('the static, second call', exports.squares(), 385);
check('runs of its initializer', exports.squares_runs(), 1);
check('the static as a start-up function with a higher priority saw it', exports.seen(), started ? 385 : 0);
check('runs of the start-up function, at the sixth call', exports.runs(), started ? 1 : 0);
check('start-up functions ordered by dependency, each once', exports.after_order(), started ? 123 : 0);
exit(failed ? 1 : 0);
