#pragma once
// Starting another program so that it outlives this one: no shell, no zombie, no inherited
// descriptors, and its own session (a terminal's hang-up does not reach it). Or running one and
// waiting for its end.

#include <string>
#include <vector>

namespace tandrel::platform {

// Runs `program` (an absolute path; never searched, never through a shell) with `args` (without
// the program name) detached: double fork with setsid, so the started program is adopted by
// init and this process never has to reap it. Standard input and output go to /dev/null,
// standard error stays this process's; every other descriptor is closed at exec. Returns true
// once the program has been executed; false with `error` when it could not be (missing, not
// executable, out of processes).
bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                   std::string* error = nullptr);

// Runs `program` the same way (no shell, standard input and output on /dev/null, nothing else
// inherited but standard error) as a child of this process, and waits for it to end. Its exit
// code; -1 with `error` when it could not be executed or was ended by a signal. Blocks: call it
// off the UI thread.
int RunAndWait(const std::string& program, const std::vector<std::string>& args,
               std::string* error = nullptr);

// RunAndWait with the program's standard output read into `output`: its first `maxBytes`
// bytes (the rest is read and dropped, so the program never waits on a full pipe). Null
// `output`: no output, as RunAndWait.
int RunAndRead(const std::string& program, const std::vector<std::string>& args,
               std::string* output, size_t maxBytes, std::string* error = nullptr);

}  // namespace tandrel::platform
