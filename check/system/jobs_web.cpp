// The checker's jobs in the practice page: none. The page checks one solution
// at a time and a job would be another instance of the judge, which the host
// does not start; a folder or a class is checked by the native judge. Every
// job asked for is answered as one that could not be started.

#include "check/system/jobs.h"

namespace exercise_check {

bool run_side_by_side(const std::vector<std::vector<std::string>>& commands, unsigned,
                      const std::function<void(std::size_t, const JobEnd&)>& ended) {
    for (std::size_t k = 0; k < commands.size(); ++k)
        ended(k, JobEnd{-1, "could not be started: the page checks one solution at a time (a folder is checked natively)"});
    return true;
}

unsigned processor_count() { return 1; }

unsigned most_jobs_at_once() { return 1; }

}  // namespace exercise_check
