// The figures as Markdown table cells.
const MB = 1000 * 1000;
const MiB = 1024 * 1024;

export function size(bytes) {
  if (bytes >= 1024 * MiB && bytes % (1024 * MiB) === 0) return `${bytes / (1024 * MiB)} GiB`;
  if (bytes % MB === 0) return `${bytes / MB} MB`;
  return `${(bytes / MB).toFixed(bytes < 10 * MB ? 2 : 0)} MB`;
}

export function seconds(value) {
  if (value === undefined) return "-";
  return value < 0.1 ? `${(value * 1000).toFixed(1)} ms` : `${value.toFixed(2)} s`;
}

export function mebibytes(value) {
  return value === undefined ? "-" : `${value.toFixed(0)} MiB`;
}

export function rate(bytes, secondsTaken) {
  return `${(bytes / MB / secondsTaken).toFixed(0)} MB/s`;
}

// How many times the tool's time ours took.
export function ratio(ours, theirs) {
  return `${(ours / theirs).toFixed(2)}x`;
}

export function markdown(header, rows) {
  const line = (cells) => `| ${cells.join(" | ")} |`;
  return [line(header), line(header.map(() => "---")), ...rows.map(line)].join("\n");
}
