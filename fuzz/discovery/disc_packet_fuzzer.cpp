// libFuzzer entry: arbitrary datagrams through the receiving side of the codec.

#include <cstdio>
#include <cstdlib>

#include "fuzz/discovery/disc_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fault = tandrel::fuzz::RunDiscPipeline(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "discovery codec: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
