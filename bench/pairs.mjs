// Every row of the tables comes from pairs: our side and the tool's side
// measured one after the other, which of them goes first alternating, so
// that the machine's busier and quieter moments fall on both sides alike.
// A row shows each side's median over the pairs and the median of the
// pairs' own ratios, each with its range.

// Runs `count` pairs of ours(pair) and tool(pair), each answering an object
// of figures. Answers { ours(field), tool(field) }: a field's values, one a
// pair, in the pairs' order. Pair 0 runs our side first, so that what the
// tool's side reads of ours (a document we signed) is there from the start.
export async function measurePairs(count, ours, tool) {
  const pairs = [];
  for (let pair = 0; pair < count; ++pair) {
    if (pair % 2 === 0) {
      const ourSide = await ours(pair);
      pairs.push({ ours: ourSide, tool: await tool(pair) });
    } else {
      const toolSide = await tool(pair);
      pairs.push({ ours: await ours(pair), tool: toolSide });
    }
  }
  return {
    ours: (field) => pairs.map((pair) => pair.ours[field]),
    tool: (field) => pairs.map((pair) => pair.tool[field]),
  };
}

// { median, min, max } of a list of numbers.
export function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  const median = sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1] };
}

export const medianOf = (values) => spread(values).median;

// The median of `count` runs of `measure`, each answering { seconds, peakMiB }:
// one side of a pair made of several short runs.
export async function medianRun(count, measure) {
  const runs = [];
  for (let i = 0; i < count; ++i) runs.push(await measure());
  return {
    seconds: medianOf(runs.map((run) => run.seconds)),
    peakMiB: medianOf(runs.map((run) => run.peakMiB ?? 0)),
  };
}
