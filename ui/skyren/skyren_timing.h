#pragma once
// The updater's pauses and time limits; tests shorten them.

#include <chrono>

namespace tandrel::skyren {

struct SkyrenTiming {
    // Before and after each download, so a quick answer does not flash the window.
    std::chrono::milliseconds checkPause{1000};
    std::chrono::milliseconds downloadPause{500};
    // The desktop alert closes by itself after this long; 0 keeps it open.
    std::chrono::milliseconds alertAutoClose{3000};
    // How long the product may take to close before the installer starts anyway.
    std::chrono::milliseconds productCloseWait{10000};
};

}  // namespace tandrel::skyren
