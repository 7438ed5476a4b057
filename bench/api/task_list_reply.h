/*
 * Builds the benchmark's JSON reply by plain string appending, with no JSON library. One small
 * generator, seeded by the caller, supplies the varied fields, so adding, removing or moving a
 * draw changes the values that follow it. Texts go in unescaped, so the name, status and type
 * tables must stay free of quotes and backslashes.
 */
#pragma once
// A torrent-list reply of the shape a NAS sends, with `count` tasks: mostly BitTorrent tasks,
// some HTTP and FTP ones, a share of names with CJK and accented characters, ETAs as texts and
// as numbers. The same arguments always give the same text.

#include <cstdint>
#include <string>

namespace tandrel::bench {

inline std::string MakeTaskListReply(int count, std::uint32_t seed = 1) {
    std::uint32_t state = seed;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped; `bound` must not be zero.
        return (state >> 8) % bound;
    };
    static constexpr const char* kStatus[] = {"Downloading", "Seeding", "Finished", "Paused",
                                              "Queued"};
    static constexpr const char* kType[] = {"BT", "BT", "BT", "BT", "HTTP", "FTP"};
    // A hex escape takes in every hex digit after it, so the character following one must not be
    // 0-9 or a-f.
    static constexpr const char* kName[] = {
        "debian-12.5.0-amd64-netinst.iso", "\xe4\xb8\xad\xe6\x96\x87\xe8\xb5\x84\xe6\x96\x99.zip",
        "Big.Buck.Bunny.1080p.x264.mkv",   "caf\xc3\xa9 music collection",
        "archlinux-2024.05.01-x86_64.iso", "report-final.pdf"};
    std::string text;
    text.reserve(static_cast<size_t>(count) * 330 + 128);
    text +=
        R"({"success":true,"total_download_speed":"12.4 MB/s","total_upload_speed":"850 KB/s","files":[)";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const char* type = kType[next(6)];
        const std::string percent = std::to_string(next(100)) + "." + std::to_string(next(10));
        text += i ? ",{" : "{";
        text += R"("id":)" + std::to_string(1000 + i);
        text += R"(,"name":")" + std::string(kName[next(6)]) + " " + n + '"';
        text += R"(,"position":)" + std::to_string(i + 1);
        text += R"(,"size":")" + std::to_string(1 + next(999)) + "." + std::to_string(next(10)) +
                (next(2) ? " MB\"" : " GB\"");
        // The percent sign occurs nowhere else in the reply; the refresh benchmark swaps it for
        // '#' to get a changed reply of equal length.
        text += R"(,"percent":")" + percent + "%\"";
        text += R"(,"download":")" + std::to_string(next(2000)) + " KB/s\"";
        text += R"(,"upload":")" + std::to_string(next(500)) + " KB/s\"";
        if (next(4) == 0) {
            text += R"(,"eta":)" + std::to_string(next(90000));
        } else {
            // Adding 10 keeps minutes and seconds at two digits without padding: draws of 7, 5 and
            // 49 give "7:15:59".
            text += R"(,"eta":")" + std::to_string(next(24)) + ":" + std::to_string(10 + next(50)) +
                    ":" + std::to_string(10 + next(50)) + '"';
        }
        text += R"(,"status":")" + std::string(kStatus[next(5)]) + '"';
        text += R"(,"owner":"admin","type":")" + std::string(type) + "\"}";
    }
    text += "]}";
    return text;
}

}  // namespace tandrel::bench
