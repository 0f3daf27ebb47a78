// The deepest input each recursive strategy serves, for the tests under Node
// and in the browser: the engine's own stack (about 1 MB, whatever the link
// set) must hold every recursion the program's budget lets through.
//
// Each case names a program and its recursive function, an input its budget refuses, whose refusal line
// says "at most N", and the input of exactly that depth N: one word against
// one character, N items none of which fits (by recursion, then by
// memoization), one coin of 1 and amount N - 1.
'use strict';

const CASES = [
  { program: 'subsequence_menu', strategy: 'reclcs', over: `a ${'b'.repeat(200000)}\n3\n`, served: (n) => `a ${'b'.repeat(n - 1)}\n3\n` },
  { program: 'edit_distance_menu', strategy: 'receD', over: `a ${'b'.repeat(200000)}\n3\n`, served: (n) => `a ${'b'.repeat(n - 1)}\n3\n` },
  { program: 'knapsack_menu', strategy: 'rec_kp', over: items(200000, '1 4'), served: (n) => items(n, '1 4') },
  { program: 'knapsack_menu', strategy: 'mem_kp', over: items(200000, '2 4'), served: (n) => items(n, '2 4') },
  { program: 'coin_ways_menu', strategy: 'recgetCount', over: '1\n1\n100000000\n1\n', served: (n) => `1\n1\n${n - 1}\n1\n` },
];

// n items of weight 2 and value 1 in a knapsack of capacity 1, then the choices.
function items(n, choices) {
  return `${n}\n${'2 '.repeat(n)}\n${'1 '.repeat(n)}\n1\n${choices}\n`;
}

// The N of the refusal line "...at most N...", or null.
function servedDepth(output) {
  const refusal = /^Refused: .*?at most (\d+)/m.exec(output);
  return refusal ? Number(refusal[1]) : null;
}

module.exports = { CASES, servedDepth };
