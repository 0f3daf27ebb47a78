// gen_input: writes one large, well-formed benchmark input to standard output.
//
//   gen_input <shape> <numbers...>
//
// Every shape draws from its own fixed seed with a generator defined here
// (splitmix64, values reduced by a plain modulo), so the bytes are the same on
// every machine and with every standard library. The tokens a program reads
// after its data (menu choices) are appended by the runner, not written here.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class Rng {
   public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A value in [lo, hi], both inclusive.
    long long in(long long lo, long long hi) {
        return lo + static_cast<long long>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }

   private:
    std::uint64_t state_;
};

// Buffered standard output; numbers and words are separated by the caller.
class Out {
   public:
    ~Out() { flush(); }
    Out& num(long long x) {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, x).ptr;
        buffer_.append(digits, end);
        return spill();
    }
    Out& text(const std::string& s) {
        buffer_ += s;
        return spill();
    }
    Out& ch(char c) {
        buffer_ += c;
        return spill();
    }
    void flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

   private:
    Out& spill() {
        if (buffer_.size() >= (1u << 20)) flush();
        return *this;
    }
    std::string buffer_;
};

using Args = std::vector<long long>;

// Two different words of the given lengths, characters drawn from [first, last].
void words(const Args& a, Out& out) {
    Rng rng(11);
    std::string x(a[0], ' '), y(a[1], ' ');
    for (char& c : x) c = static_cast<char>(rng.in(a[2], a[3]));
    for (char& c : y) c = static_cast<char>(rng.in(a[2], a[3]));
    if (x == y && !y.empty()) y.back() = static_cast<char>(y.back() == a[2] ? a[3] : a[2]);
    out.text(x).ch('\n').text(y).ch('\n');
}

// V vertices and E edges between uniformly drawn endpoints (repeats and loops included).
void graph(const Args& a, Out& out) {
    Rng rng(21);
    out.num(a[0]).ch(' ').num(a[1]).ch('\n');
    for (long long k = 0; k < a[1]; ++k)
        out.num(rng.in(0, a[0] - 1)).ch(' ').num(rng.in(0, a[0] - 1)).ch('\n');
}

// A path 0-1-2-...-(V-1), the deepest walk a graph of V vertices has.
void chain(const Args& a, Out& out) {
    out.num(a[0]).ch(' ').num(a[0] - 1).ch('\n');
    for (long long k = 0; k + 1 < a[0]; ++k) out.num(k).ch(' ').num(k + 1).ch('\n');
}

// One test case of N jobs: deadlines 1..DMAX, profits 1..1000 (a total inside int).
void jobs(const Args& a, Out& out) {
    Rng rng(31);
    out.text("1\n").num(a[0]).ch('\n');
    for (long long k = 0; k < a[0]; ++k) out.num(rng.in(1, a[1])).ch(' ').num(rng.in(1, 1000)).ch('\n');
}

// One test case of N items (weight and value 1..1000) and half their total weight as capacity.
void items(const Args& a, Out& out) {
    Rng rng(41);
    out.text("1\n").num(a[0]).ch('\n');
    long long total_weight = 0;
    for (long long k = 0; k < a[0]; ++k) {
        const long long w = rng.in(1, 1000);
        total_weight += w;
        out.num(w).ch(' ').num(rng.in(1, 1000)).ch('\n');
    }
    out.num(total_weight / 2).ch('\n');
}

// One test case of N activities: starts below 10^9, lengths 1..2000.
void activities(const Args& a, Out& out) {
    Rng rng(51);
    out.text("1\n").num(a[0]).ch('\n');
    for (long long k = 0; k < a[0]; ++k) {
        const long long start = rng.in(0, 999999999);
        out.num(start).ch(' ').num(start + rng.in(1, 2000)).ch('\n');
    }
}

// A count N and N values drawn from [lo, hi], ten to a line.
void values(const Args& a, Out& out) {
    Rng rng(61);
    out.num(a[0]).ch('\n');
    for (long long k = 0; k < a[0]; ++k) out.num(rng.in(a[1], a[2])).ch(k % 10 == 9 ? '\n' : ' ');
    out.ch('\n');
}

// T digit-sum queries: digit counts 1..dmax, sums 1..9D+2 (a few have no answer).
void digitsums(const Args& a, Out& out) {
    Rng rng(71);
    out.num(a[0]).ch('\n');
    for (long long k = 0; k < a[0]; ++k) {
        const long long d = rng.in(1, a[1]);
        out.num(rng.in(1, 9 * d + 2)).ch(' ').num(d).ch('\n');
    }
}

// N registry pairs (unique members, 100 groups) and M votes: about 60% name a
// member, 20% a group and 20% nobody.
void votes(const Args& a, Out& out) {
    Rng rng(81);
    out.num(a[0]).ch(' ').num(a[1]).ch('\n');
    auto member = [](long long k) { return "member" + std::to_string(k); };
    auto group = [](long long g) { return "group" + std::to_string(g); };
    for (long long k = 0; k < a[0]; ++k) out.text(member(k)).ch(' ').text(group(rng.in(0, 99))).ch('\n');
    for (long long k = 0; k < a[1]; ++k) {
        const long long kind = rng.in(0, 9);
        if (kind < 6)
            out.text(member(rng.in(0, a[0] - 1)));
        else if (kind < 8)
            out.text(group(rng.in(0, 99)));
        else
            out.text("nobody" + std::to_string(rng.in(0, 999)));
        out.ch('\n');
    }
}

// N weighted intervals below 10^6, one in ten of them reversed (end before
// start, at most 10^5 wide) so that some pairs meet the pairing condition.
void triples(const Args& a, Out& out) {
    Rng rng(91);
    out.num(a[0]).ch('\n');
    for (long long k = 0; k < a[0]; ++k) {
        long long s = rng.in(0, 999999), e = rng.in(0, 999999);
        if (rng.in(0, 9) == 0) {
            e = rng.in(0, 899999);
            s = e + rng.in(1, 100000);
        } else if (s > e) {
            std::swap(s, e);
        }
        out.num(s).ch(' ').num(e).ch(' ').num(rng.in(1, 10)).ch('\n');
    }
}

// N items (weights and values 1..1000) and the capacity W.
void knapsack(const Args& a, Out& out) {
    Rng rng(101);
    out.num(a[0]).ch('\n');
    for (int row = 0; row < 2; ++row) {
        for (long long k = 0; k < a[0]; ++k) out.num(rng.in(1, 1000)).ch(' ');
        out.ch('\n');
    }
    out.num(a[1]).ch('\n');
}

// N denominations drawn from [lo, hi] and the amount.
void denominations(const Args& a, Out& out) {
    Rng rng(111);
    out.num(a[0]).ch('\n');
    for (long long k = 0; k < a[0]; ++k) out.num(rng.in(a[2], a[3])).ch(' ');
    out.ch('\n').num(a[1]).ch('\n');
}

// The given coin values and the amount: coins AMOUNT c1 c2 ...
void coins(const Args& a, Out& out) {
    out.num(static_cast<long long>(a.size()) - 1).ch('\n');
    for (std::size_t k = 1; k < a.size(); ++k) out.num(a[k]).ch(' ');
    out.ch('\n').num(a[0]).ch('\n');
}

struct Shape {
    void (*write)(const Args&, Out&);
    std::size_t arity;  // 0: any number, at least one
    const char* usage;
};

const std::map<std::string, Shape> kShapes = {
    {"words", {words, 4, "LEN1 LEN2 FIRST_CHAR_CODE LAST_CHAR_CODE"}},
    {"graph", {graph, 2, "V E"}},
    {"chain", {chain, 1, "V"}},
    {"jobs", {jobs, 2, "N DMAX"}},
    {"items", {items, 1, "N"}},
    {"activities", {activities, 1, "N"}},
    {"values", {values, 3, "N LO HI"}},
    {"digitsums", {digitsums, 2, "T DMAX"}},
    {"votes", {votes, 2, "N M"}},
    {"triples", {triples, 1, "N"}},
    {"knapsack", {knapsack, 2, "N W"}},
    {"denominations", {denominations, 4, "N AMOUNT LO HI"}},
    {"coins", {coins, 0, "AMOUNT COIN..."}},
};

int usage() {
    std::fprintf(stderr, "usage: gen_input SHAPE NUMBERS...\n");
    for (const auto& [name, shape] : kShapes) std::fprintf(stderr, "  %s %s\n", name.c_str(), shape.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const auto shape = kShapes.find(argv[1]);
    if (shape == kShapes.end()) return usage();
    Args args;
    for (int k = 2; k < argc; ++k) {
        char* end = nullptr;
        args.push_back(std::strtoll(argv[k], &end, 10));
        if (*end != '\0' || args.back() < 0) return usage();
    }
    const std::size_t arity = shape->second.arity;
    if (arity ? args.size() != arity : args.empty()) return usage();
    Out out;
    shape->second.write(args, out);
    return 0;
}
