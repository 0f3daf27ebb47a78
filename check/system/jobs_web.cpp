// The page's judge has no processes of its own to start: a folder or a class is
// checked one deliverable at a time, in the judge's own instance (batch.cpp
// clamps -j to most_jobs_at_once()).

#include "check/system/jobs.h"

namespace exercise_check {

bool run_side_by_side(const std::vector<std::vector<std::string>>& commands, unsigned,
                      const std::function<void(std::size_t, const JobEnd&)>& ended) {
    for (std::size_t k = 0; k < commands.size(); ++k) {
        JobEnd end;
        end.how = "could not be started: the page starts no jobs";
        ended(k, end);
    }
    return true;
}

unsigned processor_count() { return 1; }

unsigned most_jobs_at_once() { return 1; }

}  // namespace exercise_check
