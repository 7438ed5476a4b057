// torrent-list: every task, narrowed by "filter" (a part of the name, any case) and sorted by
// "sortby" (name, size, percent, download, upload, eta, status, type or position) in "orderby"
// (asc or desc); unknown keys sort by position. Ties keep the queue order.

#include <algorithm>
#include <functional>

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/acts/task_json.h"
#include "sim/state/value_texts.h"

namespace tandrel::sim {
namespace {

// Folds only the ASCII letters, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty part is not found in an empty text, because std::search then returns the end iterator.
// ListTasks therefore tests for an empty filter itself.
bool ContainsNoCase(const std::string& text, const std::string& part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

// Three-way comparison: negative, zero or positive. When one text is the start of the other, the
// shorter comes first, so "abc" sorts before "ABCD".
int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        // Compared as unsigned bytes, so that bytes from 0x80 up sort after ASCII even where char
        // is signed.
        const auto x = static_cast<unsigned char>(Lower(a[i]));
        const auto y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Gives the same negative, zero or positive result as CompareNoCase, using nothing but the
// operator < of T.
template <typename T>
int Compare(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An ETA that cannot be told sorts after every known one.
std::int64_t EtaKey(const SimTask& task) {
    // An estimate of -1 becomes INT64_MAX here; left as it is, it would sort before 0. In
    // descending order these tasks therefore come first.
    const std::int64_t eta = task.EtaSeconds();
    return eta < 0 ? INT64_MAX : eta;
}

using TaskOrder = std::function<int(const SimTask&, const SimTask&)>;

// Maps a sort key to an ascending three-way comparison. "position" has no branch of its own: like
// an unknown key it gets an empty function, which ListTasks must test for before calling, since
// calling an empty std::function throws.
TaskOrder OrderBy(const std::string& key) {
    if (key == "name") {
        return [](const SimTask& a, const SimTask& b) { return CompareNoCase(a.name, b.name); };
    }
    if (key == "size") {
        return [](const SimTask& a, const SimTask& b) {
            return Compare(a.WantedSize(), b.WantedSize());
        };
    }
    if (key == "percent") {
        return [](const SimTask& a, const SimTask& b) { return Compare(a.Percent(), b.Percent()); };
    }
    if (key == "download") {
        return [](const SimTask& a, const SimTask& b) {
            return Compare(a.downloadRate, b.downloadRate);
        };
    }
    if (key == "upload") {
        return
            [](const SimTask& a, const SimTask& b) { return Compare(a.uploadRate, b.uploadRate); };
    }
    if (key == "eta") {
        return [](const SimTask& a, const SimTask& b) { return Compare(EtaKey(a), EtaKey(b)); };
    }
    if (key == "status") {
        return [](const SimTask& a, const SimTask& b) {
            // Sorts by the text shown to the client and not by the enum's numeric order. The
            // std::string objects make this a comparison of characters.
            return Compare(std::string(StatusText(a.status)), std::string(StatusText(b.status)));
        };
    }
    if (key == "type") {
        return [](const SimTask& a, const SimTask& b) {
            return Compare(std::string(KindText(a.kind)), std::string(KindText(b.kind)));
        };
    }
    return nullptr;  // the queue order
}

SimReply ListTasks(const HaulbayCall& call, HaulbayWorld& world) {
    const std::string filter = call.fields.Get("filter");
    // Only the exact text "desc" reverses the order; "DESC" or a missing field sorts ascending.
    const bool descending = call.fields.Get("orderby") == "desc";
    const TaskOrder order = OrderBy(call.fields.Get("sortby"));

    // Holds pointers to the tasks in world, so the task list must not change before the reply has
    // been built.
    std::vector<const SimTask*> listed;
    std::uint64_t totalDown = 0, totalUp = 0;
    for (const SimTask& task : world.tasks.tasks()) {
        // The speeds are summed before the filter is applied, so the two totals cover tasks that
        // the reply leaves out, while "total" counts only the listed ones.
        totalDown += task.downloadRate;
        totalUp += task.uploadRate;
        if (filter.empty() || ContainsNoCase(task.name, filter)) {
            listed.push_back(&task);
        }
    }
    // Descending order tests for result > 0 instead of negating the ascending answer, which would
    // call equal tasks "less" both ways and break the strict ordering that the sort needs. Ties go
    // by ascending position in both directions: two tasks of equal size at positions 2 and 5 stay
    // in that order under "desc" too. Without an order function the position itself is the key and
    // does reverse.
    std::stable_sort(listed.begin(), listed.end(), [&](const SimTask* a, const SimTask* b) {
        if (!order) {
            return descending ? a->position > b->position : a->position < b->position;
        }
        const int result = order(*a, *b);
        if (result != 0) {
            return descending ? result > 0 : result < 0;
        }
        return a->position < b->position;
    });
    Json::Value reply = SuccessObject();
    reply["total"] = static_cast<Json::UInt>(listed.size());
    reply["total_download_speed"] = SpeedText(totalDown);
    reply["total_upload_speed"] = SpeedText(totalUp);
    Json::Value files(Json::arrayValue);
    for (const SimTask* task : listed) {
        files.append(TaskListEntry(*task));
    }
    reply["files"] = std::move(files);
    return SendJson(reply);
}

}  // namespace

void AddTaskListAct(ActRouter& router, HaulbayContext context) {
    AddHaulbayAct(router, context, {cgi::kDownloads, "torrent-list", "GET", BodyCoding::Utf8},
                  ListTasks);
}

}  // namespace tandrel::sim
