/*
 * Orders RSS items in place by one column and works out the sort state after a header click.
 * Compare gives a three-way result, whose sign SortRssItems turns with the direction.
 */
#include "ui/rss/rss_item_sort.h"

#include <QString>
#include <algorithm>

#include "core/values/value_compare.h"

namespace tandrel {
namespace {

int CompareText(const std::u16string& a, const std::u16string& b) {
    return QString::compare(QString::fromStdU16String(a), QString::fromStdU16String(b),
                            Qt::CaseInsensitive);
}

int Compare(const RssItemRecord& a, const RssItemRecord& b, RssItemColumn column) {
    switch (column) {
        case RssItemColumn::Name:
            return CompareText(a.title, b.title);
        case RssItemColumn::Size:
            return CompareSizeText(a.size, b.size);
        case RssItemColumn::Age:
            // Compared, not subtracted, so a large difference cannot overflow.
            return a.age < b.age ? -1 : (a.age > b.age ? 1 : 0);
        case RssItemColumn::Download:
            return CompareText(a.link, b.link);
    }
    return 0;
}

}  // namespace

void SortRssItems(std::vector<RssItemRecord>& items, RssItemColumn column, int direction) {
    std::stable_sort(items.begin(), items.end(),
                     [column, direction](const RssItemRecord& a, const RssItemRecord& b) {
                         // Strictly greater, as the sort requires: equal items must not come
                         // before each other. With direction 1, ages 3 and 9 end up as 9, 3; with
                         // -1 as 3, 9.
                         return direction * Compare(a, b, column) > 0;
                     });
}

void ClickRssItemSort(int clicked, int* column, int* direction) {
    if (clicked == *column) {
        *direction = -*direction;
    } else {
        *column = clicked;
        *direction = 1;
    }
}

}  // namespace tandrel
