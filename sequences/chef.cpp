// vote_tally: reads N member-group pairs and M votes, all words, and tallies the
// votes two ways. A vote naming a member counts once for that member; a vote
// naming a group counts once for every registered member of that group, because
// every vote is compared with every registry entry (M x N comparisons). Lists
// the registry, the member tally (each entry preceded by its own "r1" line) and
// the group tally, in the hash maps' order, then the largest member tally with
// nothing after it.
//
// Input that ends early reads as empty words, and the run goes on with them.
// Once the input has ended every further word is empty, so the missing pairs
// are the single empty pair and the missing votes are counted rather than
// stored: a large count with little input costs neither memory nor time. A
// negative count is refused, and so is a group tally that leaves int.

#include <algorithm>
#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

int main() {
    std::ios::sync_with_stdio(false);
    int N = 0, M = 0;  // missing or unreadable counts stay 0
    std::cin >> N >> M;
    if (N < 0) return guard::refuse_negative_count("the number of pairs", N);
    if (M < 0) return guard::refuse_negative_count("the number of votes", M);

    std::unordered_map<std::string, std::string> members;  // member -> group, the first pair for a member stays
    for (int k = 0; k < N; ++k) {
        std::string member, group;
        std::cin >> member >> group;
        members.emplace(member, group);
        TRACE(pair(k, member, group));
        if (!std::cin) {
            if (k + 1 < N) members.emplace("", "");  // every later pair is this same empty pair
            break;
        }
    }

    std::vector<std::string> votes;  // the votes read, in input order
    for (int k = 0; k < M; ++k) {
        std::string vote;
        if (!(std::cin >> vote)) break;
        votes.push_back(vote);
        TRACE(vote(k, vote));
    }
    const int missing_votes = M - static_cast<int>(votes.size());  // each an empty word

    std::unordered_map<std::string, int> member_tally, group_tally;
    auto count_vote = [&](const std::string& vote, int times) {
        for (const auto& [member, group] : members) {
            if (vote == member) {
                member_tally[vote] += times;  // at most M in all: members are unique
                TRACE(tally("member", vote, member_tally[vote]));
            }
            if (vote == group) {
                int& tally = group_tally[vote];
                tally = guard::checked_add(tally, times, "the tally of a group");
                TRACE(tally("group", vote, tally));
            }
        }
    };
    for (const std::string& vote : votes) count_vote(vote, 1);
    if (missing_votes > 0) count_vote("", missing_votes);

    for (const auto& [member, group] : members) std::cout << member << "\t" << group << std::endl;
    for (const auto& [member, tally] : member_tally) {
        std::cout << "r1" << std::endl;
        std::cout << member << "\t" << tally << std::endl;
    }
    for (const auto& [group, tally] : group_tally) std::cout << group << "\t" << tally << std::endl;

    int largest = 0;
    for (const auto& entry : member_tally) largest = std::max(largest, entry.second);
    std::cout << TRACE_RESULT(largest);  // no line end: the output stops at the last digit
    return 0;
}
