#pragma once
// Bodies of the task acts: start, pause, remove and queue, for BitTorrent and HTTP/FTP tasks.

#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// Task ids as the task list holds them: an id that begins with a digit is a BitTorrent id
// ("12"); every other id is an HTTP/FTP id, "HF" and the task number ("HF12").
bool IsBitTorrentId(std::u16string_view id);

struct TaskIds {
    std::vector<std::u16string> bitTorrent;
    std::vector<std::u16string> httpFtp;
};

// Splits ids by kind, keeping their order.
TaskIds SplitIds(const std::vector<std::u16string>& ids);

// "id=" and the ids joined with "," (no trailing comma). An HTTP/FTP id (one that does not begin
// with a digit) loses its first two characters, whatever they are: the kind is told by the first
// character alone, so "HF3" and "xy3" both give 3. BitTorrent ids go as they stand. The body of
// start and pause.
std::u16string IdList(const std::vector<std::u16string>& ids);

// IdList + "&mode=<mode>": 0 removes the job only, 1 the job and its data.
std::u16string RemoveBody(const std::vector<std::u16string>& ids, int mode);

enum class QueueDirection { Up, Down };
// IdList + "&direction=up" or "&direction=down".
std::u16string QueueBody(const std::vector<std::u16string>& ids, QueueDirection direction);

}  // namespace tandrel
