/*
 * Matches status words against one fixed table, either straight to a string-table id or through
 * word and text pairs that the constructor loads once, so later lookups load nothing.
 */
#include "ui/downloads/task_status_text.h"

#include "core/strings/string_table.h"
#include "ui/downloads/downloads_texts.h"

namespace tandrel {
namespace {

struct KnownStatus {
    std::u16string_view word;
    int id;
};
constexpr KnownStatus kKnownStatuses[] = {
    {u"Downloading", downloads_text::kStatusDownloading},
    {u"Seeding", downloads_text::kStatusSeeding},
    {u"Paused", downloads_text::kStatusPaused},
    {u"Queued", downloads_text::kStatusQueued},
    {u"Finished", downloads_text::kStatusFinished},
    {u"Error", downloads_text::kStatusError},
};

}  // namespace

int TaskStatusTextId(std::u16string_view status) {
    // The match is case-sensitive: "Paused" gives kStatusPaused, while "paused" falls through to
    // 0.
    for (const KnownStatus& known : kKnownStatuses) {
        if (known.word == status) return known.id;
    }
    return 0;
}

TaskStatusTexts::TaskStatusTexts() {
    entries_.reserve(std::size(kKnownStatuses));
    for (const KnownStatus& known : kKnownStatuses) {
        // The word is stored as a QString so that Shown compares without converting;
        // fromStdU16String takes a std::u16string, hence the temporary made from the view.
        entries_.push_back({QString::fromStdU16String(std::u16string(known.word)),
                            QString::fromStdU16String(LoadText(known.id))});
    }
}

QString TaskStatusTexts::Shown(const QString& status) const {
    for (const Entry& entry : entries_) {
        if (entry.word == status) return entry.shown;
    }
    return status;
}

// The texts come in the order of kKnownStatuses.
std::vector<QString> TaskStatusTexts::ShownTexts() const {
    std::vector<QString> texts;
    texts.reserve(entries_.size());
    for (const Entry& entry : entries_)
        texts.push_back(entry.shown);
    return texts;
}

}  // namespace tandrel
