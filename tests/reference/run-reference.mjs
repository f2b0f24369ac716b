// Runs the three source networks in LiteRT.js (the TensorFlow Lite runtime built
// for WebAssembly, with XNNPACK, single-threaded) on the .f32 inputs that
// reference-inputs wrote, and on the face crop that reference-face-crop wrote
// when it is there, and writes their outputs beside them.
//
// node run-reference.mjs INSTALL_DIR DATA_DIR            write the reference outputs
// node run-reference.mjs INSTALL_DIR DATA_DIR --runs N   also time N runs per network
//
// INSTALL_DIR is where this folder's package-lock.json was installed with npm ci.
import crypto from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import vm from 'node:vm';

const networks = [
  {
    name: 'segmentation', pkg: '@mediapipe/selfie_segmentation', file: 'selfie_segmentation.tflite',
    sha256: '8d13b7fae74af625c641226813616a2117bd6bca19eb3b75574621fc08557f27',
    shape: [1, 256, 256, 3], outputs: ['out'],
  },
  {
    name: 'segmentation_landscape', pkg: '@mediapipe/selfie_segmentation',
    file: 'selfie_segmentation_landscape.tflite',
    sha256: '4aafe6223bb8dac6fac8ca8ed56852870a33051ef3f6238822d282a109962894',
    shape: [1, 144, 256, 3], outputs: ['out'],
  },
  {
    name: 'face', pkg: '@mediapipe/face_detection', file: 'face_detection_short_range.tflite',
    sha256: '3bc182eb9f33925d9e58b5c8d59308a760f4adea8f282370e428c51212c26633',
    shape: [1, 128, 128, 3], outputs: ['regressors', 'classificators'],
    // Written by reference-face-crop, which needs GL; run when it is there.
    optionalInputs: ['face_crop'],
  },
];

function fail(message) {
  console.error(`run-reference: ${message}`);
  process.exit(1);
}

const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args.splice(runsAt, 2)[1]) : 0;
if (args.length !== 2 || !(runs >= 0)) fail('usage: run-reference.mjs INSTALL_DIR DATA_DIR [--runs N]');
const [installDir, dataDir] = args.map((a) => path.resolve(a));
const require = createRequire(path.join(installDir, 'package.json'));
const packageDir = (name) => path.dirname(require.resolve(`${name}/package.json`));

// The Emscripten loader expects a worker-like global scope; give it one in Node.
const wasmDir = path.join(packageDir('@litertjs/core'), 'wasm');
globalThis.self = globalThis;
globalThis.require = require;
globalThis.__dirname = wasmDir;
globalThis.importScripts = (url) => {
  const file = url.startsWith('file:') ? new URL(url).pathname : url;
  vm.runInThisContext(fs.readFileSync(file, 'utf8'), { filename: file });
};
// Quiet the runtime's start-up chatter; real errors still throw.
globalThis.Module = { print() {}, printErr() {} };

const litert = await import(pathToFileURL(require.resolve('@litertjs/core')).href);
const consoleWarn = console.warn;
console.warn = () => {};  // no WebGPU in Node: the runtime warns and uses the CPU
try {
  // The compatibility build: the default one needs relaxed SIMD, which Node 20 lacks.
  await litert.loadLiteRt(path.join(wasmDir, 'litert_wasm_compat_internal.js'));
} finally {
  console.warn = consoleWarn;
}

for (const net of networks) {
  const modelPath = path.join(packageDir(net.pkg), net.file);
  const bytes = fs.readFileSync(modelPath);
  const sha = crypto.createHash('sha256').update(bytes).digest('hex');
  if (sha !== net.sha256) fail(`${net.file}: sha256 ${sha}, expected ${net.sha256}`);

  const model = await litert.loadAndCompile(new Uint8Array(bytes), { accelerator: 'wasm' });
  const names = model.getOutputDetails().map((d) => d.name);
  // Multi-output files are matched by name; a single output is just 'out'.
  if (names.length !== net.outputs.length) fail(`${net.file}: ${names.length} outputs, expected ${net.outputs.length}`);
  const readInput = (name) => {
    const inputPath = path.join(dataDir, `${name}.in.f32`);
    const count = net.shape.reduce((a, b) => a * b, 1);
    const raw = fs.readFileSync(inputPath);
    if (raw.length !== count * 4) fail(`${inputPath}: ${raw.length} bytes, expected ${count * 4}`);
    return new litert.Tensor(new Float32Array(raw.buffer.slice(raw.byteOffset, raw.byteOffset + raw.length)), net.shape);
  };
  const writeOutputs = async (name, tensor) => {
    const outs = await model.run([tensor]);
    const arrays = outs.map((t) => t.toTypedArray().slice());
    outs.forEach((t) => t.delete());
    names.forEach((outName, i) => {
      const suffix = names.length === 1 ? 'out' : outName;
      if (!net.outputs.includes(suffix)) fail(`${net.file}: unexpected output '${outName}'`);
      fs.writeFileSync(path.join(dataDir, `${name}.${suffix}.f32`), Buffer.from(arrays[i].buffer));
    });
  };

  if (!fs.existsSync(path.join(dataDir, `${net.name}.in.f32`))) fail(`${net.name}.in.f32 missing; run reference-inputs first`);
  const tensor = readInput(net.name);
  await writeOutputs(net.name, tensor);
  for (const name of net.optionalInputs ?? []) {
    if (!fs.existsSync(path.join(dataDir, `${name}.in.f32`))) continue;
    const extra = readInput(name);
    await writeOutputs(name, extra);
    extra.delete();
  }
  const run = async () => {
    const outs = await model.run([tensor]);
    outs.forEach((t) => t.delete());
  };

  if (runs > 0) {
    for (let i = 0; i < 3; ++i) await run();  // warm-up
    const times = [];
    for (let i = 0; i < runs; ++i) {
      const start = performance.now();
      await run();
      times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    const median = (times[(runs - 1) >> 1] + times[runs >> 1]) / 2;
    console.log(`litert ${net.name}: ${median.toFixed(3)} ms per inference (median of ${runs} runs)`);
  }
  tensor.delete();
  model.delete();
}
