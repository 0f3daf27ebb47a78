// programs: the catalogue of the practice page. Each program with the folder
// of its source (which is also the page of the learner's guide that explains
// it), a line about what it does and, for a menu program, its strategies and
// the instances Grow measures them on.

// The instances Grow measures, of the shapes the benchmarks use: two words of
// n characters with no character in common (the recursion's worst case); n
// items of weight 1 with capacity n, so that every item fits at every step; the
// amount a with every denomination from 1 to a. Sizes rise by a fixed factor
// (a few per decade) where a strategy is polynomial and one by one where it is
// exponential, and stop at the largest the program serves.
function geometric(first, last, perDecade) {
  const sizes = [];
  for (let k = 0; ; k += 1) {
    const size = Math.round(first * 10 ** (k / perDecade));
    if (size > last) return sizes;
    if (sizes[sizes.length - 1] !== size) sizes.push(size);
  }
}
const upTo = (first, last, step = 1) => Array.from({ length: Math.floor((last - first) / step) + 1 }, (_, k) => first + k * step);

const words = (n, choice) => `${'a'.repeat(n)}\n${'b'.repeat(n)}\n${choice}\n`;
const knapsack = (n, choice) => `${n}\n${Array(n).fill('1').join(' ')}\n${upTo(0, n - 1).map((k) => k % 7 + 1).join(' ')}\n${n}\n${choice}\n9\n`;
const coinWays = (a, choice) => `${a}\n${upTo(1, a).join(' ')}\n${a}\n${choice}\n`;
const wordGrowth = {
  size: 'characters per word (two words, no common character)',
  axis: 'characters per word',
  make: words,
  // The memo table holds words of up to 99 characters.
  sizes: { recursion: upTo(1, 39), memoization: [...geometric(1, 68, 6), 99], tabulation: geometric(1, 10000, 4) },
  largestServed: { memoization: 99 },
};

// `menu` lists the strategies of a menu program: its name (the `data-strategy`
// of Grow), its label, the choice that selects it, typed after the instance,
// and how many tokens the instance takes (from its leading count where it has one).
export const GROUPS = [
  ['dp_menu', 'Dynamic programming with a strategy menu', [
    ['subsequence_menu', 'longest common subsequence of two words by memoization, tabulation or recursion',
      { instance: () => 2, strategies: [['memoization', '1'], ['tabulation', '2'], ['recursion', '3']], growth: wordGrowth }],
    ['edit_distance_menu', 'edit distance of two words by memoization, tabulation or recursion',
      { instance: () => 2, strategies: [['memoization', '1'], ['tabulation', '2'], ['recursion', '3']], growth: wordGrowth }],
    ['knapsack_menu', '0/1 knapsack best value by recursion, memoization or tabulation, menu repeated until an invalid choice',
      { instance: (tokens) => 2 + 2 * count(tokens[0]),
        strategies: [['recursion', '1 4'], ['memoization', '2 4'], ['tabulation', '3 4']],
        growth: {
          size: 'items (weight 1 each, capacity = items: every item fits)',
          axis: 'items',
          make: (n, choice) => knapsack(n, choice.split(' ')[0]),
          sizes: { recursion: upTo(1, 59), memoization: geometric(1, 4000, 4), tabulation: geometric(1, 10000, 4) },
        } }],
    ['fibonacci_menu', 'Fibonacci number F(n), n from 0 to 46, by memoization, tabulation or recursion',
      { instance: () => 1, strategies: [['memoization', '1'], ['tabulation', '2'], ['recursion', '3']],
        growth: {
          size: 'index n (F(46) is the largest served)',
          axis: 'index n',
          make: (n, choice) => `${n}\n${choice}\n`,
          sizes: { recursion: upTo(1, 46), memoization: upTo(1, 46, 5), tabulation: upTo(1, 46, 5) },
          largestServed: { recursion: 46, memoization: 46, tabulation: 46 },
        } }],
    ['coin_ways_menu', 'number of ways to make up an amount from given coin denominations, by recursion or a DP table',
      { instance: (tokens) => 2 + count(tokens[0]), strategies: [['recursion', '1'], ['dp', '2', 'DP table']],
        growth: {
          size: 'amount a (denominations 1 to a)',
          axis: 'amount a',
          make: coinWays,
          sizes: { recursion: upTo(1, 199), dp: geometric(1, 6000, 4) },
        } }],
  ]],
  ['graphs', 'Graph walks', [
    ['breadth_walk', 'lists an undirected graph, prints each component breadth-first and the component count'],
    ['depth_walk', 'lists an undirected graph, prints all components depth-first on one line and the component count'],
    ['hop_distance', 'hop count from a source to every vertex of an undirected graph (2147483647 when unreachable)'],
    ['matrix_links', 'a fixed 5 × 5 adjacency matrix and each vertex\'s neighbours (reads no input)'],
    ['island_tally', 'counts the islands of a 5 × 4 grid of 0 and 1 by their top-left corners'],
  ]],
  ['greedy', 'Greedy selection', [
    ['job_deadlines', 'jobs sorted by profit and placed into unit time slots; the total profit of each test case'],
    ['fraction_fill', 'fractional knapsack: the total value of each test case'],
    ['activity_pick', 'activities by finish time: how many can be picked in each test case'],
  ]],
  ['dp_single', 'Table-filling dynamic programming', [
    ['min_coins', 'fewest-coins table filled coin by coin, with a trace of every cell'],
    ['frog_hops', 'least cost of a frog\'s one- or two-stone moves along a row of heights'],
  ]],
  ['numbers', 'Digit puzzles', [
    ['least_number', 'smallest number with a given digit sum and digit count, for a series of pairs'],
    ['quirky_add', 'digit-wise sum of two integers where a position summing to 11 counts as 15'],
  ]],
  ['sequences', 'Sequences, tallies and strings', [
    ['tie_ranks', 'fractional ranks of n integers in input order, with the group counters'],
    ['vote_tally', 'votes per member and per group over a member registry, and the largest member tally'],
    ['interval_chains', 'every pair of weighted intervals scanned for nesting, with a running total'],
    ['string_ops', 'a fixed walk through push_back, pop_back, capacity, reverse and swap of strings (reads no input)'],
    ['char_overlap', 'number of position pairs of two words holding the same byte'],
  ]],
];

export const PROGRAMS = new Map();
for (const [subsystem, group, programs] of GROUPS) {
  for (const [name, about, menu] of programs) {
    if (menu) menu.strategies = menu.strategies.map(([strategy, choice, label = strategy]) => ({ strategy, choice, label }));
    PROGRAMS.set(name, { name, subsystem, group, about, menu });
  }
}

// A leading count of an instance, as the program reads it: not a number or
// below zero counts as none.
function count(token) {
  const value = Number.parseInt(token, 10);
  return Number.isFinite(value) && value > 0 ? Math.min(value, 1e7) : 0;
}

// The answer of one strategy's run of a menu program: the sentence that gives
// its result ("... using tabulation is: 3"), not whatever the dialogue prints
// after it (the knapsack menu asks again and ends on "Enter a valid choice").
// A refusal is the answer of a run that was refused.
export function answerOf(text) {
  const lines = text.split('\n').map((line) => line.trim()).filter(Boolean);
  const find = (pattern) => lines.filter((line) => pattern.test(line)).pop();
  return find(/^Refused:/) || find(/\busing\b.*\d$/) || lines[lines.length - 1] || '';
}
