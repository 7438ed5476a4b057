#pragma once
// What the running process costs: CPU time, resident memory, and how long ago it started.
// Read from /proc; benchmarks report these figures.

#include <cstdint>

namespace tandrel::platform {

struct ProcessFigures {
    double cpuSeconds = 0;                // user + system time of every thread so far
    std::uint64_t residentBytes = 0;      // VmRSS
    std::uint64_t peakResidentBytes = 0;  // VmHWM
    double secondsSinceStart = 0;         // wall time since the process began
};

// False when /proc could not be read; the figures read so far are kept.
bool ReadProcessFigures(ProcessFigures* figures);

}  // namespace tandrel::platform
