// libFuzzer entry: arbitrary bytes as a task-list reply, read by both readers.

#include <cstdio>
#include <cstdlib>

#include "fuzz/replies/reply_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fault = tandrel::fuzz::RunReplyPipeline(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "reply readers: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
