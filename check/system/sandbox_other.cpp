// The sandbox where there is none (sandbox.h): every run goes straight to
// run_command, and the report's first line says why it is not isolated. On
// Windows each run is in a job object (process_windows.cpp): its processes,
// memory and time are bounded, but it sees the network and the files its user
// may reach. In the page's module a run is the page's (process_web.cpp).

#include "check/system/sandbox.h"

#include "check/options.h"
#include "check/system/files.h"

namespace exercise_check {

struct Sandbox::State {
    std::string line;
};

Sandbox::Sandbox(const SandboxSetup& setup) : state_(new State) {
#if defined(_WIN32)
    const std::string why = "Windows runs each solution in a job object only";
#elif defined(__EMSCRIPTEN__)
    // The page: each run is a worker of the page's own, whose runtime has no
    // network or file system of the machine to give the learner's code.
    const std::string why = "the page runs your solution in a worker of its own, which has no network or files";
#else
    const std::string why = "this system has no sandbox of the judge's (Linux only)";
#endif
    state_->line = "not isolated: " + (setup.mode == SandboxMode::off ? std::string("--sandbox off") : why);
    if (setup.mode == SandboxMode::on) throw Fatal("--sandbox on, but the runs cannot be isolated: " + why);
}

Sandbox::~Sandbox() = default;

bool Sandbox::isolated() const { return false; }

const std::string& Sandbox::line() const { return state_->line; }

Outcome Sandbox::run(const std::vector<std::string>& argv, const std::string& input, const Limits& limits,
                     const Environment& environment) {
    return run_command(argv, input, limits, environment);
}

std::string Sandbox::new_run_file(const std::string& prefix) { return save_temporary(prefix, ""); }

int serve_runs(int, char**) { return 2; }

}  // namespace exercise_check
