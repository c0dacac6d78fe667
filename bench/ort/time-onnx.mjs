// Times one ONNX network in ONNX Runtime's CPU provider with all cores, for comparison with our
// own model runtime on the same file.
//
// usage: node time-onnx.mjs MODEL.onnx [RUNS] [SIDE]
// Feeds every input a tensor of its declared shape (named dimensions become SIDE, 512 by default) filled with
// values in 0..255 and prints one JSON line, in seconds: the session creation, each run (the
// first one included), the cold total (creation and first run) and the best warm run.
import { availableParallelism } from "node:os";
import { performance } from "node:perf_hooks";
import ort from "onnxruntime-node";

const [file, runsText, sideText] = process.argv.slice(2);
if (!file) {
  console.error("usage: node time-onnx.mjs MODEL.onnx [RUNS]");
  process.exit(2);
}
const runs = Number(runsText ?? 3);
const side = Number(sideText ?? 512);
const threads = availableParallelism();

const started = performance.now();
const session = await ort.InferenceSession.create(file, {
  executionProviders: ["cpu"],
  intraOpNumThreads: threads,
  graphOptimizationLevel: "all",
});
const loadSeconds = (performance.now() - started) / 1000;

const feeds = {};
for (const name of session.inputNames) {
  const metadata = session.inputMetadata?.find?.((m) => m.name === name);
  const shape = (metadata?.shape ?? [1, 3, side, side]).map((d) => (typeof d === "number" && d > 0 ? d : side));
  const size = shape.reduce((a, b) => a * b, 1);
  const data = new Float32Array(size);
  for (let i = 0; i < size; i += 1) data[i] = (i * 37) % 256;
  feeds[name] = new ort.Tensor("float32", data, shape);
}

const runSeconds = [];
for (let i = 0; i < runs; i += 1) {
  const start = performance.now();
  await session.run(feeds);
  runSeconds.push((performance.now() - start) / 1000);
}
const warm = runSeconds.slice(1);
console.log(JSON.stringify({
  runtime: "onnxruntime-node " + ort.env.versions.common,
  threads,
  loadSeconds,
  runSeconds,
  // A model loaded for one prediction, as the application does: session creation and first run.
  coldSeconds: loadSeconds + runSeconds[0],
  bestWarmSeconds: warm.length ? Math.min(...warm) : null,
}));
