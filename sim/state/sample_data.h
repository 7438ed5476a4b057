#pragma once
// Contents for demos and benchmarks.

#include <cstddef>

#include "sim/state/haulbay_world.h"

namespace tandrel::sim {

// A NAS in use: folders (one with a Japanese name, a small USB disk), tasks of both kinds in
// every state, three feeds (one on an unreachable host) with two filters, a finished search.
void AddSampleData(HaulbayWorld& world);

// `count` made-up tasks for benchmarks, under /Download/Bench: mostly finished, seeding and
// paused torrents with a few HTTP and FTP links, some names in other scripts. They are added
// as they are; the queue decides which of them download.
// How the generated tasks behave: a mix (the queue's head downloads, some seed), every task
// downloading from the start, or none moving at all (finished or paused), so that every list
// reply is the same as the last.
// `nameBytes`: each name is filled up with words to that many bytes (a NAS that lists very long
// names); their folders and files keep the short names.
enum class GeneratedMotion { Mixed, AllMove, Still };
void AddGeneratedTasks(HaulbayWorld& world, std::size_t count,
                       GeneratedMotion motion = GeneratedMotion::Mixed, std::size_t nameBytes = 0);

// `count` made-up feeds past the NAS's limit (benchmarks), added a day ago, numbered in their
// titles and URLs; `titleBytes` as `nameBytes` above.
void AddGeneratedFeeds(HaulbayWorld& world, std::size_t count, std::size_t titleBytes = 0);
// `count` made-up searches past the NAS's limit (benchmarks): numbered queries that asked no
// site, so they find nothing; they finish one after another over five minutes.
void AddGeneratedSearches(HaulbayWorld& world, std::size_t count);

}  // namespace tandrel::sim
