/*
 * Builds replies that strain a client: huge bodies, a slow trickle, broken JSON and a redirect. A
 * large body is described by a PatternBody, and Streamed wraps it in a callback that works out the
 * bytes at any offset, so a call holds about one block however long the body is. The length is
 * announced before the first byte, so the pieces written must add up to exactly that number.
 * DripReply uses the same kind of callback to send one byte per call.
 */
#include "sim/router/hostile_replies.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace tandrel::sim {
namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr std::size_t kManyValuesBytes = 60'000'000;
constexpr std::size_t kOversizeBytes = std::size_t{65} << 20;
constexpr std::size_t kDripBytes = std::size_t{1} << 20;
constexpr std::size_t kWriteBlock = 64 * 1024;

// head + unit × count + tail, written from any offset without holding the whole body. `vary`,
// when set, rewrites the unit for its index (keeping its length).
struct PatternBody {
    std::string head, unit, tail;
    std::size_t count = 0;
    std::function<void(std::size_t index, std::string& unit)> vary = {};

    std::size_t Length() const { return head.size() + unit.size() * count + tail.size(); }

    bool Write(std::size_t offset, const BodyWriter& write) const {
        if (offset < head.size()) return write(head.data() + offset, head.size() - offset);
        offset -= head.size();
        const std::size_t middle = unit.size() * count;
        if (offset >= middle) {
            offset -= middle;
            return offset < tail.size() && write(tail.data() + offset, tail.size() - offset);
        }
        std::string block;
        block.reserve(kWriteBlock + unit.size());
        std::string one = unit;
        // With the unit "0," an offset of 5 gives index 2 and at 1, so the block starts with that
        // unit's comma; later units are copied from their start.
        for (std::size_t index = offset / unit.size(), at = offset % unit.size();
             block.size() < kWriteBlock && index < count; ++index, at = 0) {
            if (vary) vary(index, one);
            block.append(one, at, std::string::npos);
        }
        block.resize(std::min(block.size(), middle - offset));
        return write(block.data(), block.size());
    }
};

SimReply Streamed(PatternBody pattern) {
    SimReply reply{200, kJsonType, "", {}, pattern.Length(), {}};
    auto shared = std::make_shared<const PatternBody>(std::move(pattern));
    reply.stream = [shared](std::size_t offset, const BodyWriter& write) {
        return shared->Write(offset, write);
    };
    return reply;
}

// A size that leaves room for the head and the tail.
std::size_t UnitsFor(std::size_t bytes, const PatternBody& pattern) {
    const std::size_t fixed = pattern.head.size() + pattern.tail.size();
    // Rounds down, so the body stays within `bytes`: for OversizeReply(100), 46 bytes are fixed
    // and 54 / 8 gives 6 units, 94 bytes in all. The comparison keeps the unsigned subtraction
    // from wrapping.
    return bytes > fixed ? (bytes - fixed) / pattern.unit.size() : 1;
}

}  // namespace

SimReply ManyValuesReply(std::size_t bytes, bool tolerant) {
    PatternBody pattern;
    if (tolerant) {
        pattern = {
            "/* a comment keeps the strict reader out */{\"success\":true,\"total\":0,"
            "\"files\":[",
            "{},", "{}]}", 0};
    } else {
        // The unit ends in a comma, so the tail brings one last value without one and the array
        // stays valid JSON.
        pattern = {"{\"success\":true,\"total\":0,\"files\":[", "0,", "0]}", 0};
    }
    pattern.count = UnitsFor(bytes == 0 ? kManyValuesBytes : bytes, pattern);
    return Streamed(std::move(pattern));
}

SimReply LongNamesReply(std::size_t bytes) {
    constexpr std::size_t kTasks = 100000;
    const std::string before = "{\"id\":\"00000000\",\"name\":\"";
    const std::string after =
        "\",\"position\":1,\"size\":\"1 GB\",\"percent\":\"1.0\",\"download\":\"0 KB/s\","
        "\"upload\":\"0 KB/s\",\"eta\":\"--\",\"status\":\"Paused\",\"owner\":\"alice\","
        "\"type\":\"BT\"},";
    PatternBody pattern{
        "{\"success\":true,\"total\":100000,\"total_download_speed\":\"0 KB/s\","
        "\"total_upload_speed\":\"0 KB/s\",\"files\":[",
        "", "{\"id\":\"last\"}]}", kTasks - 1};
    // By default this is 600 bytes per task, of which 166 are fixed text, so the name gets 434. A
    // size too small for the fixed text still leaves a name of one letter.
    const std::size_t per = (bytes == 0 ? kManyValuesBytes : bytes) / kTasks;
    const std::size_t name =
        per > before.size() + after.size() ? per - before.size() - after.size() : 1;
    pattern.unit = before + std::string(name, 'n') + after;
    // Ids of eight digits keep every task the same length.
    pattern.vary = [](std::size_t index, std::string& unit) {
        // Index 41 gives "42", written at 7 + 8 - 2 = 13, so the id reads 00000042. `unit` still
        // holds the previous id, which works because indexes rise within a block and a number
        // never has fewer digits than the one before.
        const std::string digits = std::to_string(index + 1);
        unit.replace(7 + 8 - digits.size(), digits.size(), digits);
    };
    return Streamed(std::move(pattern));
}

SimReply OversizeReply(std::size_t bytes) {
    PatternBody pattern{"{\"success\":true,\"total\":0,\"files\":[],\"pad\":\"", "padding-", "\"}",
                        0};
    pattern.count = UnitsFor(bytes == 0 ? kOversizeBytes : bytes, pattern);
    return Streamed(std::move(pattern));
}

SimReply DripReply(std::chrono::milliseconds interval, const ReplyPause& pause) {
    if (interval.count() <= 0) interval = std::chrono::seconds(1);
    const std::string head = "{\"success\":true,\"total\":0,\"files\":[";
    SimReply reply{200, kJsonType, "", {}, kDripBytes, {}};
    reply.stream = [head, interval, pause](std::size_t offset, const BodyWriter& write) {
        const char byte = offset < head.size() ? head[offset] : ' ';
        // The byte goes out before the pause, so the first is sent at once. An empty `pause` means
        // no waiting; a false from it ends the reply.
        if (!write(&byte, 1)) return false;
        return !pause || pause(interval);
    };
    return reply;
}

// The HTTP body is complete, so the fault shows only when the JSON is parsed: the text ends where
// the value of "size" would start.
SimReply MalformedReply() {
    return {200,
            kJsonType,
            "{\"success\":true,\"total\":2,\"files\":[{\"id\":\"1\",\"name\":\"orbital\",\"size\":",
            {},
            0,
            {}};
}

SimReply HugeNumberReply() {
    return {200, kJsonType, "{\"success\":true,\"total\":1e999,\"files\":[]}", {}, 0, {}};
}

SimReply RedirectReply() {
    return {302,
            "text/html; charset=utf-8",
            "<html><head><title>302 Found</title></head><body><p>The document has moved "
            "<a href=\"http://127.0.0.1:9/\">here</a>.</p></body></html>\n",
            {{"Location", "http://127.0.0.1:9/"}},
            0,
            {}};
}

}  // namespace tandrel::sim
