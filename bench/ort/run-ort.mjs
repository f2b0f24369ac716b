// Runs an ONNX model from `orbfx net onnx` in ONNX Runtime's CPU provider on
// one thread: checks its outputs against the engine's (`orbfx net run`), then
// prints the median ms of RUNS runs.
// Usage: node run-ort.mjs NODE_DIR MODEL.onnx IN.f32 H W C OURS.f32 RUNS
// NODE_DIR holds the installed packages (compare.sh installs them); IN.f32 is
// the engine's NHWC input, OURS.f32 its outputs one after the other.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [nodeDir, modelPath, inPath, h, w, c, oursPath, runs] = process.argv.slice(2);
const ort = createRequire(path.resolve(nodeDir, 'package.json'))('onnxruntime-node');
// A file of little-endian floats (a Buffer may sit at any offset of a larger one).
const floatsOf = (file) => {
  const b = readFileSync(file);
  return new Float32Array(b.buffer.slice(b.byteOffset, b.byteOffset + b.length));
};
const [H, W, C] = [h, w, c].map(Number);
const nhwc = floatsOf(inPath);
const nchw = new Float32Array(nhwc.length);
for (let y = 0; y < H; ++y)
  for (let x = 0; x < W; ++x)
    for (let k = 0; k < C; ++k) nchw[(k * H + y) * W + x] = nhwc[(y * W + x) * C + k];

const session = await ort.InferenceSession.create(modelPath, {
  executionProviders: ['cpu'],
  intraOpNumThreads: 1,
  interOpNumThreads: 1,
  executionMode: 'sequential',
  graphOptimizationLevel: 'all',
});
const feeds = { [session.inputNames[0]]: new ort.Tensor('float32', nchw, [1, C, H, W]) };

// The outputs, in the order the engine writes them, against the engine's.
const ours = floatsOf(oursPath);
const result = await session.run(feeds);
let at = 0, worst = 0, worstAt = -1;
for (const name of session.outputNames) {
  const theirs = result[name].data;
  for (let i = 0; i < theirs.length; ++i, ++at) {
    const d = Math.abs(theirs[i] - ours[at]);
    if (!(d <= worst)) { worst = d; worstAt = at; }
  }
}
if (at !== ours.length) {
  console.error(`run-ort: ${at} output values, the engine wrote ${ours.length}`);
  process.exit(1);
}
if (!(worst < 1e-3)) {
  console.error(`run-ort: outputs differ from the engine's by up to ${worst} (value ${worstAt} of ${at})`);
  process.exit(1);
}
console.log(`max difference ${worst.toExponential(2)} over ${at} values`);

for (let i = 0; i < 3; ++i) await session.run(feeds);
const ms = [];
for (let i = 0; i < Number(runs); ++i) {
  const t0 = process.hrtime.bigint();
  await session.run(feeds);
  ms.push(Number(process.hrtime.bigint() - t0) / 1e6);
}
ms.sort((a, b) => a - b);
console.log(`ort median ${ms[Math.floor(ms.length / 2)].toFixed(3)} ms`);
