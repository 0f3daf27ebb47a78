/*
 * Turns option values into the limits and environment that a run of the learner's command gets.
 * Option texts are parsed and range-checked first, then check_limits compares them with each
 * other, and the remaining functions rely on those ranges without checking again. Memory options
 * are held in MiB and become bytes only in learner_limits.
 */
#include "check/limits.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "check/system/files.h"

namespace exercise_check {

std::uint64_t memory_limit_from(const std::string& text) {
    std::uint64_t mib = 0;
    // Zero passes as no limit. The upper bound also keeps the later shift to bytes far inside 64
    // bits.
    if (!parse_unsigned(text, mib) || (mib != 0 && (mib < kLeastMemoryMiB || mib > kMostMemoryMiB)))
        throw Fatal("--memory-limit takes MiB from " + std::to_string(kLeastMemoryMiB) + " to " +
                    std::to_string(kMostMemoryMiB) + ", or 0 for none");
    return mib;
}

unsigned max_processes_from(const std::string& text) {
    std::uint64_t count = 0;
    if (!parse_unsigned(text, count) || count < 1 || count > kMostProcesses)
        throw Fatal("--max-processes takes a count from 1 to " + std::to_string(kMostProcesses));
    return static_cast<unsigned>(count);
}

void check_limits(const Options& o) {
    const std::uint64_t scale_mib = o.scale_memory >> 20;
    // A memory limit of 0 is unlimited, so it must skip the comparison. With a scale memory of 256
    // MiB, 511 is refused and 512 passes.
    if (o.scale && o.memory_limit != 0 && o.memory_limit < 2 * scale_mib)
        throw Fatal("--memory-limit " + std::to_string(o.memory_limit) + " is below twice --scale-memory (" +
                    std::to_string(scale_mib) + " MiB): give at least " + std::to_string(2 * scale_mib) +
                    ", a smaller --scale-memory, or --no-scale");
}

std::chrono::milliseconds time_limit_of(const Options& o) {
    return std::chrono::milliseconds(static_cast<long long>(o.time_limit * 1000));
}

std::chrono::milliseconds case_limit(const Options& o, std::chrono::nanoseconds reference) {
    const std::chrono::milliseconds most = time_limit_of(o);
    const double ms = o.time_factor * std::chrono::duration<double, std::milli>(reference).count();
    // Written as a negation so that NaN also takes the full limit, and no value too large for the
    // integer cast gets past here.
    if (!(ms < static_cast<double>(most.count()))) return most;
    // The outer min wins over the floor. With factor 10, 20 ms gives 200 and is raised to 1000,
    // but a 300 ms time limit brings it back to 300.
    return std::min(most, std::max(kLeastCaseLimit, std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(ms)))));
}

Limits learner_limits(const Options& o, std::chrono::milliseconds cpu, std::size_t output_cap) {
    Limits limits;
    limits.cpu = cpu;
    limits.wall = kWallBackstop * cpu;
    limits.output_cap = output_cap;
    limits.memory = o.memory_limit << 20;
    limits.processes = o.max_processes;
    limits.file_size = kFileSizeLimit;
    limits.stack = (o.memory_limit ? o.memory_limit : kStackWithoutMemoryLimitMiB) << 20;
    limits.no_core_files = true;
    return limits;
}

std::string trace_module_folder(const std::string& self) {
    const std::string bin = folder_of(self);
    const auto has_module = [](const std::string& folder) {
        return is_file(path_join(folder, "exercise_trace.py"));
    };
    std::string installed = path_join(path_join(folder_of(bin), "include"), "exercise");
    if (has_module(installed)) return installed;
    std::string source, error;
    if (!read_file(path_join(bin, "exercise_check.source"), 4096, source, error)) return "";
    while (!source.empty() && (source.back() == '\n' || source.back() == '\r')) source.pop_back();
    const std::string built = path_join(path_join(source, "include"), "exercise");
    // An empty source would make the path relative to the working directory, so it is rejected.
    return !source.empty() && has_module(built) ? built : "";
}

Environment learner_environment(const Options& o) {
    const std::string module = trace_module_folder(o.self);
    if (module.empty()) return {};
    const std::string own = environment_variable("PYTHONPATH");
    // The separator is added only before a nonempty value, since Python reads an empty entry as
    // the current directory.
    return {{"PYTHONPATH", own.empty() ? module : module + path_list_separator() + own}};
}

std::string time_limit_text(const Options& o) {
    std::ostringstream seconds;
    seconds << o.time_limit << " s";
    return seconds.str();
}

}  // namespace exercise_check
