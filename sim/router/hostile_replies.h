#pragma once
// Replies of a broken or hostile NAS: bodies that are too large or cost much to read, that never
// end, or that are no reply at all. Large bodies are made while they are sent, never held.

#include <chrono>
#include <cstddef>

#include "sim/router/sim_reply.h"

namespace tandrel::sim {

// About `bytes` of a torrent-list reply whose task array holds millions of tiny values: "0,"
// repeated (strict JSON), or `tolerant`: "{}," repeated after a comment, which the strict reader
// refuses. 0: 60 MB.
SimReply ManyValuesReply(std::size_t bytes, bool tolerant);
// A task list of 100,000 tasks (all the client keeps) whose names fill about `bytes` (0: 60 MB):
// large, but within every limit.
SimReply LongNamesReply(std::size_t bytes);
// A reply of `bytes` (0: 65 MiB, above the client's cap) whose length is announced.
SimReply OversizeReply(std::size_t bytes);
// The start of a reply, then spaces, one byte per `interval` (0: a second), far longer than any
// wait; ends when the peer hangs up or `pause` says the simulator stops.
SimReply DripReply(std::chrono::milliseconds interval, const ReplyPause& pause);
SimReply MalformedReply();   // JSON cut off in the middle of a task
SimReply HugeNumberReply();  // a total of 1e999, beyond any number type
SimReply RedirectReply();    // 302 to another address, as a web server answers a moved page

}  // namespace tandrel::sim
