// Reads the lines that bench/ort/compare collected and prints the comparison: a table of cold
// (load and first pass) and best warm seconds per network and runtime, ours as a share of the
// peak, and last the line "ratio ort/ours sr_light=A sr_heavy=B colorizer_core=C colorizer_tail=D".
import { readFileSync } from "node:fs";

const ours = {}, ort = {}, opencv = {};
let peak = null;
for (const line of readFileSync(process.argv[2], "utf8").split("\n")) {
  const match = line.match(/^(ours|ort|opencv)(?: (\S+))? (\{.*\})$/);
  if (!match) continue;
  const value = JSON.parse(match[3]);
  if (match[1] === "ours") {
    if (value.peakGflops) peak = value;
    else ours[value.network] = value;
  } else {
    (match[1] === "ort" ? ort : opencv)[match[2]] = value;
  }
}

const networks = ["sr_light", "sr_heavy", "colorizer_core", "colorizer_tail"];
const seconds = (value, key) => (value && value[key] != null ? value[key].toFixed(4) : "-");
console.log(`\npeak ${peak.peakGflops} GFLOP/s on ${peak.threads} threads (${peak.vector}), ${peak.peakGflopsOneThread} on one`);
console.log("network          GFLOP   ours cold  ours warm  % peak   ort cold   ort warm  opencv cold  opencv warm");
for (const name of networks) {
  const o = ours[name] ?? {};
  console.log(
    [name.padEnd(15), (o.gflop ?? 0).toFixed(1).padStart(6), seconds(o, "coldSeconds").padStart(10),
     seconds(o, "bestWarmSeconds").padStart(10), String(o.percentOfPeak ?? "-").padStart(7),
     seconds(ort[name], "coldSeconds").padStart(10), seconds(ort[name], "bestWarmSeconds").padStart(10),
     seconds(opencv[name], "coldSeconds").padStart(12), seconds(opencv[name], "bestWarmSeconds").padStart(12)].join(" "));
}
const ratio = (name) => {
  const a = ort[name]?.bestWarmSeconds, b = ours[name]?.bestWarmSeconds;
  return a && b ? (a / b).toFixed(2) : "none";
};
console.log(`ratio ort/ours ${networks.map((name) => `${name}=${ratio(name)}`).join(" ")}`);
