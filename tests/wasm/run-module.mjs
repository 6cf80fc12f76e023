// Instantiates the wasm32-unknown-unknown module of module/ with no imports
// and checks its start-up code through its exports; with --call-ctors the
// module must export `__wasm_call_ctors`, and the host calls it once first.
// Prints one line per check and exits with 1 if any fails:
//
//   node run-module.mjs MODULE.wasm [--call-ctors]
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

if (mode === '--call-ctors') {
  check('__wasm_call_ctors exported', typeof exports.__wasm_call_ctors, 'function');
  exports.__wasm_call_ctors?.();
} else {
  check('__wasm_call_ctors not exported', typeof exports.__wasm_call_ctors, 'undefined');
}
// Every export may run the constructors again; each item runs once.
check('the static, first call', exports.squares(), 385);
check('the static, second call', exports.squares(), 385);
check('the static as a start-up function with a higher priority saw it', exports.seen(), 385);
check('runs of the start-up function, at the fourth call', exports.runs(), 1);
exit(failed ? 1 : 0);
