/*
 * Formats task ids for the task acts. RemoveBody and QueueBody extend the list that IdList builds,
 * and IsBitTorrentId decides the kind for both splitting and formatting.
 */
#include "api/bodies/task_bodies.h"

#include "core/values/value_format.h"

namespace tandrel {

bool IsBitTorrentId(std::u16string_view id) {
    return !id.empty() && id.front() >= u'0' && id.front() <= u'9';
}

TaskIds SplitIds(const std::vector<std::u16string>& ids) {
    TaskIds split;
    for (const std::u16string& id : ids) {
        (IsBitTorrentId(id) ? split.bitTorrent : split.httpFtp).push_back(id);
    }
    return split;
}

// {"12", "HF7"} gives "id=12,7". The kind is lost here: "12" and "HF12" both become 12, so
// SplitIds has to separate the kinds beforehand.
std::u16string IdList(const std::vector<std::u16string>& ids) {
    std::u16string body = u"id=";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) body += u',';
        const std::u16string_view id = ids[i];
        if (IsBitTorrentId(id)) {
            body += id;
        } else if (id.size() > 2) {
            body += id.substr(2);
        }
    }
    return body;
}

std::u16string RemoveBody(const std::vector<std::u16string>& ids, int mode) {
    return IdList(ids) + u"&mode=" + IntText(mode);
}

std::u16string QueueBody(const std::vector<std::u16string>& ids, QueueDirection direction) {
    return IdList(ids) + u"&direction=" + (direction == QueueDirection::Up ? u"up" : u"down");
}

}  // namespace tandrel
