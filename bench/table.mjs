// The figures as Markdown table cells. A cell of pairs takes one value per
// pair and shows "median [min–max]", the range in the median's unit.
import { medianOf, spread } from "./pairs.mjs";

const MB = 1000 * 1000;
const MiB = 1024 * 1024;

export function size(bytes) {
  if (bytes >= 1024 * MiB && bytes % (1024 * MiB) === 0) return `${bytes / (1024 * MiB)} GiB`;
  if (bytes % MB === 0) return `${bytes / MB} MB`;
  return `${(bytes / MB).toFixed(bytes < 10 * MB ? 2 : 0)} MB`;
}

function withRange(values, format, unit) {
  const { median, min, max } = spread(values);
  return `${format(median)}${unit} [${format(min)}–${format(max)}]`;
}

export function seconds(values) {
  return medianOf(values) < 0.1
    ? withRange(values, (value) => (value * 1000).toFixed(1), " ms")
    : withRange(values, (value) => value.toFixed(2), " s");
}

// The median peak alone: it moves little, and a range would only crowd the cell.
export function mebibytes(values) {
  return values.some((value) => value === undefined) ? "-" : `${medianOf(values).toFixed(0)} MiB`;
}

export function rate(bytes, secondsTaken) {
  return withRange(secondsTaken.map((value) => bytes / MB / value), (value) => value.toFixed(0), " MB/s");
}

const eachPair = (ours, theirs, combine) => ours.map((value, pair) => combine(value, theirs[pair]));

// How many times the tool's time ours took, pair by pair.
export function ratio(ours, theirs) {
  return withRange(eachPair(ours, theirs, (a, b) => a / b), (value) => value.toFixed(2), "x");
}

// Our throughput as a share of the tool's, pair by pair.
export function throughputShare(ours, theirs) {
  return withRange(eachPair(ours, theirs, (a, b) => (100 * b) / a), (value) => value.toFixed(0), "%");
}

export function markdown(header, rows) {
  const line = (cells) => `| ${cells.join(" | ")} |`;
  return [line(header), line(header.map(() => "---")), ...rows.map(line)].join("\n");
}
