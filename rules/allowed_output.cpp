// Each open rule works the same way: from the reference it builds the allowed
// output that comes closest to `actual` (the reference's units rearranged into
// the actual order wherever that order is allowed, a figure taken over from the
// actual output wherever that figure can occur), and the answer is whether that
// output equals `actual` byte for byte. So a rejected output is always reported
// at the first byte that no allowed output has, never at a harmless reordering.

#include "rules/allowed_output.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace allowed_output {
namespace {

// ---- text ----------------------------------------------------------------

// The lines of `text`, each with its own '\n'; a last piece without one is kept as it is.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, std::size_t from = 0) {
    std::string text;
    for (std::size_t k = from; k < lines.size(); ++k) text += lines[k];
    return text;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Whitespace-separated words, as formatted extraction of strings reads them.
std::vector<std::string> words_of(const std::string& input) {
    std::vector<std::string> words;
    std::size_t k = 0;
    while (k < input.size()) {
        while (k < input.size() && is_space(input[k])) ++k;
        const std::size_t start = k;
        while (k < input.size() && !is_space(input[k])) ++k;
        if (k > start) words.push_back(input.substr(start, k - start));
    }
    return words;
}

// An input token that formatted extraction reads whole as an int: an optional sign
// and decimal digits, inside the int range. Anything else (a token that would be
// read only in part, or fail) is not taken as a number here, and the rules that
// read input stop at it.
bool input_int(const std::string& token, int& value) {
    std::size_t k = 0;
    bool negative = false;
    if (k < token.size() && (token[k] == '+' || token[k] == '-')) negative = token[k++] == '-';
    if (k == token.size()) return false;
    long long magnitude = 0;
    for (; k < token.size(); ++k) {
        if (token[k] < '0' || token[k] > '9') return false;
        magnitude = magnitude * 10 + (token[k] - '0');
        if (magnitude > 2147483648LL) return false;
    }
    const long long signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT_MAX || signed_value < INT_MIN) return false;
    value = static_cast<int>(signed_value);
    return true;
}

// An integer exactly as the stream prints it: no '+', no leading zeros.
bool printed_integer(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 20) return false;
    std::size_t k = text[0] == '-' ? 1 : 0;
    if (k == text.size()) return false;
    if (text[k] == '0' && text.size() > k + 1) return false;
    long long magnitude = 0;
    for (; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        if (magnitude > (LLONG_MAX - 9) / 10) return false;
        magnitude = magnitude * 10 + (text[k] - '0');
    }
    if (text == "-0") return false;
    value = text[0] == '-' ? -magnitude : magnitude;
    return true;
}

// A whole line holding one printed integer and its '\n'.
bool integer_line(const std::string& line, long long& value) {
    return !line.empty() && line.back() == '\n' && printed_integer(line.substr(0, line.size() - 1), value);
}

std::string integer_line(long long value) { return std::to_string(value) + "\n"; }

// ---- units whose order is open ---------------------------------------------

// The reference's units in the order that comes closest to `actual`: position i
// takes the actual unit at i when it is a reference unit not yet placed whose key
// equals the key of the reference unit at i (only units of equal key may trade
// places); otherwise the first unplaced reference unit of that key. Equal texts
// always have equal keys.
std::vector<std::string> follow_order(const std::vector<std::string>& reference,
                                      const std::vector<long long>& keys,
                                      const std::vector<std::string>& actual) {
    std::map<std::string, std::vector<std::size_t>> unplaced_by_text;
    std::map<long long, std::set<std::size_t>> unplaced_by_key;
    for (std::size_t k = reference.size(); k-- > 0;) unplaced_by_text[reference[k]].push_back(k);
    for (std::size_t k = 0; k < reference.size(); ++k) unplaced_by_key[keys[k]].insert(k);

    std::vector<std::string> order;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        std::set<std::size_t>& same_key = unplaced_by_key[keys[i]];
        std::size_t chosen = *same_key.begin();
        if (i < actual.size()) {
            auto found = unplaced_by_text.find(actual[i]);
            if (found != unplaced_by_text.end() && !found->second.empty() &&
                keys[found->second.back()] == keys[i])
                chosen = found->second.back();
        }
        same_key.erase(chosen);
        auto& with_text = unplaced_by_text[reference[chosen]];
        with_text.erase(std::find(with_text.begin(), with_text.end(), chosen));
        order.push_back(reference[chosen]);
    }
    return order;
}

// Units of `size` lines each, starting at line `from`.
std::vector<std::string> units(const std::vector<std::string>& lines, std::size_t from, std::size_t count,
                               std::size_t size) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < count && from + (k + 1) * size <= lines.size(); ++k) {
        std::string unit;
        for (std::size_t j = 0; j < size; ++j) unit += lines[from + k * size + j];
        out.push_back(unit);
    }
    return out;
}

// ---- the counted series of the greedy programs -------------------------------

struct SeriesCase {
    std::vector<std::pair<int, int>> pairs;
    int capacity = 0;
};

// The test cases of a counted series, as far as the input holds them whole and
// clean; with `capacity` each case ends with one more int.
std::vector<SeriesCase> read_series(const std::string& input, bool capacity) {
    const std::vector<std::string> words = words_of(input);
    std::vector<SeriesCase> cases;
    std::size_t k = 0;
    int t = 0;
    if (words.empty() || !input_int(words[k++], t) || t < 0) return cases;
    for (; t > 0; --t) {
        int n = 0;
        if (k >= words.size() || !input_int(words[k++], n) || n < 0) break;
        if (words.size() - k < 2 * static_cast<std::size_t>(n) + (capacity ? 1 : 0)) break;
        SeriesCase c;
        bool clean = true;
        for (int j = 0; j < n && clean; ++j) {
            std::pair<int, int> p;
            clean = input_int(words[k++], p.first) && input_int(words[k++], p.second);
            c.pairs.push_back(p);
        }
        if (clean && capacity) clean = input_int(words[k++], c.capacity);
        if (!clean) break;
        cases.push_back(std::move(c));
    }
    return cases;
}

// ---- job_deadlines -------------------------------------------------------------

// "deadline\tprofit\n" as the program prints a job.
bool job_line(const std::string& line, std::pair<long long, long long>& job) {
    const std::size_t tab = line.find('\t');
    if (line.empty() || line.back() != '\n' || tab == std::string::npos) return false;
    return printed_integer(line.substr(0, tab), job.first) &&
           printed_integer(line.substr(tab + 1, line.size() - tab - 2), job.second);
}

// The total that the slot rule gives for jobs in this printed order. There are as
// many slots as the largest deadline; the first job takes slot 0; then, for sorted
// positions below the slot count and the job count, a job with deadline d takes
// slot d-1 if it holds 0 and otherwise slot d, if there is one; a deadline below 1
// places nothing.
long long slot_total(const std::vector<std::pair<long long, long long>>& jobs) {
    long long slots = 0;
    for (const auto& job : jobs) slots = std::max(slots, job.first);
    std::map<long long, long long> held;  // only the slots a job touches
    if (!jobs.empty() && slots > 0) held[0] = jobs[0].second;
    for (std::size_t i = 1; static_cast<long long>(i) < slots && i < jobs.size(); ++i) {
        const long long d = jobs[i].first;
        if (d < 1) continue;
        auto free_slot = held.find(d - 1);
        if (free_slot == held.end() || free_slot->second == 0)
            held[d - 1] = jobs[i].second;
        else if (d < slots)
            held[d] = jobs[i].second;
    }
    long long total = 0;
    for (const auto& slot : held) total += slot.second;
    return total;
}

// The collection's refusal of a total outside int, which ends its run.
std::string refused_total(long long total) {
    return "Refused: the total profit " + std::to_string(total) + " leaves the int range\n";
}

bool fits_int(long long value) { return value >= INT_MIN && value <= INT_MAX; }

// Jobs of equal profit may stand in any order, and the total then follows the
// printed order. The output is a run of blocks, each of job lines and a total
// line; an order whose total leaves int gets the collection's refusal instead,
// which ends the output. A reference that refused can therefore only be followed
// past that block when it was the input's last test case.
std::string job_deadlines(const std::string& input, const std::string& reference, const std::string& actual) {
    const std::size_t cases = read_series(input, false).size();
    const std::vector<std::string> ref = lines_of(reference), act = lines_of(actual);
    std::string expected;
    std::size_t r = 0;
    for (std::size_t block = 0; r < ref.size(); ++block) {
        std::vector<std::pair<long long, long long>> jobs;
        std::vector<std::string> job_lines;
        std::vector<long long> profits;
        std::pair<long long, long long> job;
        std::size_t end = r;
        for (; end < ref.size() && job_line(ref[end], job); ++end) {
            jobs.push_back(job);
            job_lines.push_back(ref[end]);
            profits.push_back(job.second);
        }
        if (end == ref.size()) break;
        const long long total = slot_total(jobs);
        long long printed = 0;
        const bool served = integer_line(ref[end], printed) && printed == total && fits_int(total);
        const bool refused = ref[end] == refused_total(total) && !fits_int(total) && block + 1 == cases;
        if (!served && !refused) break;

        const std::vector<std::string> actual_lines(
            act.begin() + static_cast<std::ptrdiff_t>(std::min(r, act.size())),
            act.begin() + static_cast<std::ptrdiff_t>(std::min(end, act.size())));
        const std::vector<std::string> order = follow_order(job_lines, profits, actual_lines);
        std::vector<std::pair<long long, long long>> ordered;
        for (const std::string& line : order) {
            job_line(line, job);
            ordered.push_back(job);
        }
        const long long ordered_total = slot_total(ordered);
        expected += joined(order);
        r = end + 1;
        if (!fits_int(ordered_total)) return expected + refused_total(ordered_total);
        expected += integer_line(ordered_total);
    }
    return expected + joined(ref, r);
}

// ---- fraction_fill ---------------------------------------------------------------

// Value per unit of weight, with an item of weight and value 0 worth nothing.
double ratio(std::pair<int, int> item) {
    if (item.first == 0 && item.second == 0) return 0.0;
    return static_cast<double>(item.second) / static_cast<double>(item.first);
}

std::string printed_double(double value) {
    std::ostringstream out;
    out << value;
    return out.str() + "\n";
}

// Every total line that some order of the items of equal ratio gives, or false
// when that cannot be worked out exactly here (too many orders to try, a
// capacity that leaves int in some order). Before the walk stops the total is a
// sum of ints, exact in a double, so it does not depend on the order; only the
// group in which the walk stops can end in several ways, and the orders of that
// group are tried as sets of items taken whole before the one that is cut.
bool fill_totals(std::vector<std::pair<int, int>> items, int capacity, std::set<std::string>& totals) {
    if (items.size() > (std::size_t{1} << 20)) return false;
    std::stable_sort(items.begin(), items.end(),
                     [](std::pair<int, int> a, std::pair<int, int> b) { return ratio(a) > ratio(b); });
    long long cap = capacity, whole = 0;
    for (std::size_t g = 0; g < items.size();) {
        std::size_t g_end = g;
        while (g_end < items.size() && ratio(items[g_end]) == ratio(items[g])) ++g_end;
        std::map<std::pair<int, int>, int> counts;
        for (std::size_t k = g; k < g_end; ++k) ++counts[items[k]];
        const std::vector<std::pair<std::pair<int, int>, int>> kinds(counts.begin(), counts.end());

        // States: how many of each kind have been taken whole.
        std::set<std::vector<int>> seen;
        std::vector<std::vector<int>> pending{std::vector<int>(kinds.size(), 0)};
        bool all_taken = false;
        long long all_cap = 0, all_whole = 0;
        while (!pending.empty()) {
            std::vector<int> state = pending.back();
            pending.pop_back();
            if (!seen.insert(state).second) continue;
            if (seen.size() > 20000) return false;
            long long c = cap, w = whole;
            bool full = true;
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                c -= static_cast<long long>(kinds[k].first.first) * state[k];
                w += static_cast<long long>(kinds[k].first.second) * state[k];
                full = full && state[k] == kinds[k].second;
            }
            if (full) {
                all_taken = true;
                all_cap = c;
                all_whole = w;
                continue;
            }
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                if (state[k] == kinds[k].second) continue;
                const int weight = kinds[k].first.first, value = kinds[k].first.second;
                if (c >= weight) {
                    if (c - weight < INT_MIN || c - weight > INT_MAX) return false;
                    std::vector<int> next = state;
                    ++next[k];
                    pending.push_back(next);
                } else {
                    double total = static_cast<double>(w);
                    if (weight != 0 || value != 0)
                        total +=
                            static_cast<double>(c) / static_cast<double>(weight) * static_cast<double>(value);
                    totals.insert(printed_double(total));
                }
            }
        }
        if (!all_taken) return true;
        cap = all_cap;
        whole = all_whole;
        g = g_end;
    }
    totals.insert(printed_double(static_cast<double>(whole)));
    return true;
}

// One total line per test case; a line is allowed when some order of equal
// ratios prints it.
std::string fraction_fill(const std::string& input, const std::string& reference, const std::string& actual) {
    const std::vector<SeriesCase> cases = read_series(input, true);
    const std::vector<std::string> ref = lines_of(reference), act = lines_of(actual);
    std::string expected;
    std::size_t k = 0;
    for (; k < cases.size() && k < ref.size(); ++k) {
        std::set<std::string> totals;
        if (!fill_totals(cases[k].pairs, cases[k].capacity, totals) || totals.count(ref[k]) == 0) break;
        expected += k < act.size() && totals.count(act[k]) ? act[k] : ref[k];
    }
    return expected + joined(ref, k);
}

// ---- activity_pick ---------------------------------------------------------------

// The smallest and largest count over all orders of equal finish times. Within a
// group of equal finish f, met when the last pick finishes at F: every activity
// starting at f or later is picked wherever it stands, one starting in [F, f) is
// picked only if it comes before all of those, and the group ends with a pick
// finishing at f whenever it picks anything. So each group adds a fixed count,
// or one of two counts, independently of the others.
std::pair<long long, long long> pick_counts(std::vector<std::pair<int, int>> activities) {
    if (activities.empty()) return {1, 1};
    std::stable_sort(activities.begin(), activities.end(),
                     [](std::pair<int, int> a, std::pair<int, int> b) { return a.second < b.second; });
    long long low = 0, high = 0;
    bool picked_any = false;
    long long last_finish = 0;
    for (std::size_t g = 0; g < activities.size();) {
        const int f = activities[g].second;
        long long late = 0, early = 0;  // starting at f or later; starting in [last_finish, f)
        std::size_t g_end = g;
        for (; g_end < activities.size() && activities[g_end].second == f; ++g_end) {
            const int start = activities[g_end].first;
            if (start >= f)
                ++late;
            else if (!picked_any || start >= last_finish)
                ++early;
        }
        low += early > 0 && late == 0 ? 1 : late;
        high += late + (early > 0 ? 1 : 0);
        if (late + early > 0) {
            picked_any = true;
            last_finish = f;
        }
        g = g_end;
    }
    return {low, high};
}

std::string activity_pick(const std::string& input, const std::string& reference, const std::string& actual) {
    const std::vector<SeriesCase> cases = read_series(input, false);
    const std::vector<std::string> ref = lines_of(reference), act = lines_of(actual);
    std::string expected;
    std::size_t k = 0;
    for (; k < cases.size() && k < ref.size(); ++k) {
        const auto [low, high] = pick_counts(cases[k].pairs);
        long long count = 0;
        if (!integer_line(ref[k], count) || count < low || count > high) break;
        expected +=
            k < act.size() && integer_line(act[k], count) && count >= low && count <= high ? act[k] : ref[k];
    }
    return expected + joined(ref, k);
}

// ---- vote_tally ----------------------------------------------------------------

// The three listings follow hash maps, so each is a set of entries in any order.
// Their sizes come from the input, read as the program reads it: missing words
// are empty, and once the input has ended every missing pair is the one empty pair.
std::string vote_tally(const std::string& input, const std::string& reference, const std::string& actual) {
    const std::vector<std::string> words = words_of(input);
    int n = 0, m = 0;
    if (words.size() < 2 || !input_int(words[0], n) || !input_int(words[1], m) || n < 0 || m < 0)
        return reference;
    std::size_t k = 2;
    std::map<std::string, std::string> members;
    for (int pair = 0; pair < n; ++pair) {
        const bool whole = words.size() - k >= 2;
        const std::string member = k < words.size() ? words[k] : "";
        const std::string group = k + 1 < words.size() ? words[k + 1] : "";
        k = std::min(words.size(), k + 2);
        members.emplace(member, group);
        if (!whole) {
            if (pair + 1 < n) members.emplace("", "");
            break;
        }
    }
    std::set<std::string> votes;
    const long long read = std::min<long long>(m, static_cast<long long>(words.size() - k));
    for (long long v = 0; v < read; ++v) votes.insert(words[k + static_cast<std::size_t>(v)]);
    if (read < m) votes.insert("");
    std::set<std::string> groups;
    for (const auto& entry : members) groups.insert(entry.second);
    std::size_t member_tallies = 0, group_tallies = 0;
    for (const std::string& vote : votes) {
        member_tallies += members.count(vote);
        group_tallies += groups.count(vote);
    }

    const std::vector<std::string> ref = lines_of(reference), act = lines_of(actual);
    const std::size_t listed = members.size() + 2 * member_tallies + group_tallies;
    if (ref.size() != listed + 1 || ref.back().find('\n') != std::string::npos) return reference;
    for (std::size_t e = 0; e < member_tallies; ++e)
        if (ref[members.size() + 2 * e] != "r1\n") return reference;

    std::string expected;
    std::size_t from = 0;
    for (const auto& [count, size] : {std::pair<std::size_t, std::size_t>{members.size(), 1},
                                      std::pair<std::size_t, std::size_t>{member_tallies, 2},
                                      std::pair<std::size_t, std::size_t>{group_tallies, 1}}) {
        const std::vector<std::string> entries = units(ref, from, count, size);
        const std::vector<std::string> actual_entries = units(act, from, count, size);
        expected += joined(follow_order(entries, std::vector<long long>(entries.size(), 0), actual_entries));
        from += count * size;
    }
    return expected + ref.back();
}

// ---- string_ops ----------------------------------------------------------------

// Line 3 is the capacity that the string type reports for a string of 5
// characters: any unsigned number from 5 up to a sane bound of a small string
// buffer or a first allocation.
constexpr long long kLargestCapacity = 4096;

std::string string_ops(const std::string& reference, const std::string& actual) {
    std::vector<std::string> ref = lines_of(reference);
    const std::vector<std::string> act = lines_of(actual);
    long long capacity = 0;
    if (ref.size() < 3 || !integer_line(ref[2], capacity) || act.size() < 3) return reference;
    if (integer_line(act[2], capacity) && capacity >= 5 && capacity <= kLargestCapacity) ref[2] = act[2];
    return joined(ref);
}

// The allowed output that comes closest to `actual`.
std::string closest(const std::string& deliverable, const std::string& input, const std::string& reference,
                    const std::string& actual) {
    if (deliverable == "job_deadlines") return job_deadlines(input, reference, actual);
    if (deliverable == "fraction_fill") return fraction_fill(input, reference, actual);
    if (deliverable == "activity_pick") return activity_pick(input, reference, actual);
    if (deliverable == "vote_tally") return vote_tally(input, reference, actual);
    if (deliverable == "string_ops") return string_ops(reference, actual);
    return reference;
}

}  // namespace

std::string closest_allowed(const std::string& deliverable, const std::string& input,
                            const std::string& reference, const std::string& actual) {
    return actual == reference ? reference : closest(deliverable, input, reference, actual);
}

namespace {

// ---- presentation ----------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A piece of an output: data (a number, or a word where words are answers) or the text between.
struct Piece {
    bool data = false;
    std::string text;
};

// The length of the number at `at` in `s`, or 0: [sign] digits [. digits] [e [sign] digits], or
// [sign] inf, infinity, nan as a word of its own. A sign counts only where no word or number
// stands right before it ("x-1" and "3-1" keep their '-' as text).
std::size_t number_at(const std::string& s, std::size_t at) {
    std::size_t k = at;
    if ((s[k] == '-' || s[k] == '+') && (k == 0 || !(is_digit(s[k - 1]) || is_letter(s[k - 1]) || s[k - 1] == '.')))
        ++k;
    if (k < s.size() && is_letter(s[k]) && (k == 0 || !is_letter(s[k - 1]))) {
        std::size_t end = k;
        while (end < s.size() && is_letter(s[end])) ++end;
        std::string word = s.substr(k, end - k);
        for (char& c : word) c = static_cast<char>(c | 0x20);
        return word == "inf" || word == "infinity" || word == "nan" ? end - at : 0;
    }
    if (k >= s.size() || !is_digit(s[k])) return 0;
    while (k < s.size() && is_digit(s[k])) ++k;
    if (k + 1 < s.size() && s[k] == '.' && is_digit(s[k + 1])) {
        k += 2;
        while (k < s.size() && is_digit(s[k])) ++k;
    }
    if (k + 1 < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        std::size_t e = k + 1;
        if (e + 1 < s.size() && (s[e] == '-' || s[e] == '+')) ++e;
        if (e < s.size() && is_digit(s[e])) {
            k = e;
            while (k < s.size() && is_digit(s[k])) ++k;
        }
    }
    return k - at;
}

// An output cut into data and the text between, in order.
std::vector<Piece> pieces_of(const std::string& s, bool words) {
    std::vector<Piece> pieces;
    const auto text = [&pieces](char c) {
        if (pieces.empty() || pieces.back().data) pieces.push_back(Piece{false, ""});
        pieces.back().text += c;
    };
    for (std::size_t at = 0; at < s.size();) {
        std::size_t length = 0;
        if (words && !is_space(s[at])) {
            while (at + length < s.size() && !is_space(s[at + length])) ++length;
        } else if (!words) {
            length = number_at(s, at);
        }
        if (length == 0) {
            text(s[at++]);
            continue;
        }
        pieces.push_back(Piece{true, s.substr(at, length)});
        at += length;
    }
    return pieces;
}

// A number's value as a canonical text, so that numbers of equal value give equal texts:
// "-25e-1" for "-2.50", "0" for "-0.0"; the text itself for what it cannot place.
std::string value_of(const std::string& number) {
    std::size_t k = 0;
    std::string sign;
    if (number[k] == '-' || number[k] == '+') sign = number[k++] == '-' ? "-" : "";
    if (k == number.size() || !is_digit(number[k])) {
        std::string word = number.substr(k);
        for (char& c : word) c = static_cast<char>(c | 0x20);
        return (word == "nan" ? "" : sign) + (word == "infinity" ? std::string("inf") : word);
    }
    std::string digits;
    long long exponent = 0;
    for (; k < number.size() && is_digit(number[k]); ++k) digits += number[k];
    if (k < number.size() && number[k] == '.')
        for (++k; k < number.size() && is_digit(number[k]); ++k) {
            digits += number[k];
            --exponent;
        }
    if (k < number.size()) {  // the exponent: bounded, or the number is taken as its text
        const std::string written = number.substr(k + 1);
        const std::size_t from = !written.empty() && (written[0] == '-' || written[0] == '+') ? 1 : 0;
        if (written.size() - from > 15) return number;
        const long long e = std::stoll(written.substr(from));
        exponent += written[0] == '-' ? -e : e;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return sign + digits + "e" + std::to_string(exponent);
}

bool same_datum(const std::string& a, const std::string& b) {
    if (a == b) return true;
    return number_at(a, 0) == a.size() && number_at(b, 0) == b.size() && value_of(a) == value_of(b);
}

}  // namespace

bool words_are_answers(const std::string& deliverable) {
    return deliverable == "string_ops" || deliverable == "vote_tally";
}

bool presentation_only(const std::string& deliverable, const std::string& input, const std::string& reference,
                       const std::string& actual) {
    const bool words = words_are_answers(deliverable);
    std::vector<Piece> shown = pieces_of(reference, words);
    const std::vector<Piece> theirs = pieces_of(actual, words);
    const auto is_data = [](const Piece& p) { return p.data; };
    if (std::count_if(shown.begin(), shown.end(), is_data) != std::count_if(theirs.begin(), theirs.end(), is_data))
        return false;
    // The collection's presentation around the learner's data: a datum of the same value keeps
    // the collection's spelling, any other is the learner's, for the rule to judge.
    auto next = theirs.begin();
    std::string rendered;
    for (Piece& p : shown) {
        if (p.data) {
            next = std::find_if(next, theirs.end(), is_data);
            if (!same_datum(p.text, next->text)) p.text = next->text;
            ++next;
        }
        rendered += p.text;
    }
    return allowed(deliverable, input, reference, rendered);
}

std::string describe_byte(char byte) {
    switch (byte) {
        case '\t':
            return "'\\t'";
        case '\n':
            return "'\\n'";
        case '\r':
            return "'\\r'";
        case '\\':
            return "'\\\\'";
        case '\'':
            return "'\\''";
        default:
            break;
    }
    const unsigned char code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code >= 0x7f) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", code);
        return std::string("'") + hex + "'";
    }
    return std::string("'") + byte + "'";
}

std::string first_difference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    if (at == expected.size() && at == actual.size()) return "";
    std::size_t line = 1, column = 1;
    for (std::size_t k = 0; k < at; ++k) {
        if (expected[k] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    const auto byte_at = [at](const std::string& text) {
        return at < text.size() ? describe_byte(text[at]) : std::string("end of output");
    };
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": expected " +
           byte_at(expected) + ", got " + byte_at(actual);
}

std::string numbered_listing(const std::string& bytes) {
    if (bytes.empty()) return "(empty)\n";
    std::string listing;
    std::size_t number = 0;
    for (const std::string& line : lines_of(bytes)) {
        char label[24];
        std::snprintf(label, sizeof label, "%5zu  ", ++number);
        listing += label;
        for (char c : line) {
            const std::string shown = describe_byte(c);
            // Plain characters as they are; the quotes of describe_byte go.
            listing += c == '\'' ? std::string("'") : shown.substr(1, shown.size() - 2);
        }
        listing += "\n";
    }
    return listing;
}

bool allowed(const std::string& deliverable, const std::string& input, const std::string& reference,
             const std::string& actual, std::string* why) {
    const std::string expected = closest_allowed(deliverable, input, reference, actual);
    if (expected == actual) return true;
    if (why) *why = first_difference(expected, actual);
    return false;
}

}  // namespace allowed_output
