/*
 * Collects the CPU time, memory and age of the calling process. CPU time comes from getrusage, the
 * memory sizes from /proc/self/status, and the age from the boot clock minus the start time in
 * /proc/self/stat. The steps run in that order and the first failure ends the call, so later
 * figures keep their previous values.
 */
#include "platform/process/process_figures.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tandrel::platform {
namespace {

double Seconds(const timeval& value) {
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

// "VmRSS:     1234 kB" -> bytes.
bool ReadStatusSizes(std::uint64_t* resident, std::uint64_t* peak) {
    std::ifstream status("/proc/self/status");
    if (!status) return false;
    std::string line;
    while (std::getline(status, line)) {
        std::uint64_t* target = nullptr;
        if (line.rfind("VmRSS:", 0) == 0) target = resident;
        if (line.rfind("VmHWM:", 0) == 0) target = peak;
        // A line with neither label is passed over; if a label never appears, its figure stays as
        // the caller had it.
        if (!target) continue;
        // Both labels are six characters long, and the extraction skips the padding: 1234 kB
        // becomes 1234 * 1024 = 1263616 bytes.
        std::istringstream fields(line.substr(6));
        std::uint64_t kilobytes = 0;
        fields >> kilobytes;
        *target = kilobytes * 1024;
    }
    return true;
}

// The start time in /proc/self/stat is the 22nd field, in clock ticks after boot; the command
// name before it may hold spaces, so counting starts after its closing parenthesis.
bool ReadStartSeconds(double* secondsAfterBoot) {
    std::ifstream stat("/proc/self/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    // Searched from the end, because the command name may itself contain a closing parenthesis.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    // Skips the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields 3..21 come before the start time.
    for (int i = 3; i <= 21 && (fields >> field); ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return false;
    *secondsAfterBoot = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

}  // namespace

bool ReadProcessFigures(ProcessFigures* figures) {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return false;
    figures->cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    if (!ReadStatusSizes(&figures->residentBytes, &figures->peakResidentBytes)) return false;
    double started = 0;
    timespec now{};
    // The boot clock counts time spent suspended, as the start time does, so the two can be
    // subtracted.
    if (!ReadStartSeconds(&started) || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return false;
    figures->secondsSinceStart =
        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - started;
    return true;
}

}  // namespace tandrel::platform
