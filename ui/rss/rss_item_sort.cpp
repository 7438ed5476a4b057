/*
 * Orders a feed's items by one column and works out the sort state after a header click. Sizes and
 * ages are compared straight from the records; names and links are compared through folded keys
 * made once per item. In both paths the comparison is multiplied by the direction.
 */
#include "ui/rss/rss_item_sort.h"

#include <QChar>
#include <algorithm>
#include <numeric>

#include "core/values/value_compare.h"

namespace tandrel {
namespace {

// The text with each character case-folded as Qt's case-insensitive comparison folds it, so
// that comparing two folded texts unit by unit orders them as that comparison does. Folded once
// per item rather than in each comparison: 100,000 items sort by name in under 0.1 s, not 0.3 s
// (bench/rss/rss_lists_bench).
std::u16string Folded(const std::u16string& text) {
    std::u16string folded;
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t code = text[i];
        size_t length = 1;
        // Only a full pair is joined into one character and skipped by two units; a surrogate
        // without its partner is folded alone.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1])) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        const char32_t fold = QChar::toCaseFolded(code);
        if (QChar::requiresSurrogates(fold)) {
            folded.push_back(QChar::highSurrogate(fold));
            folded.push_back(QChar::lowSurrogate(fold));
        } else {
            folded.push_back(static_cast<char16_t>(fold));
        }
        i += length;
    }
    return folded;
}

// compare may return any int. Cutting it to -1, 0 or 1 keeps the product with the direction from
// overflowing.
int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int Compare(const RssItemRecord& a, const RssItemRecord& b, RssItemColumn column) {
    switch (column) {
        case RssItemColumn::Size:
            return CompareSizeText(a.size, b.size);
        case RssItemColumn::Age:
            return a.age < b.age ? -1 : (a.age > b.age ? 1 : 0);
        case RssItemColumn::Name:
        case RssItemColumn::Download:
            break;  // by their folded texts
    }
    return 0;
}

}  // namespace

void SortRssItems(std::vector<RssItemRecord>& items, RssItemColumn column, int direction) {
    if (column != RssItemColumn::Name && column != RssItemColumn::Download) {
        std::stable_sort(items.begin(), items.end(),
                         [column, direction](const RssItemRecord& a, const RssItemRecord& b) {
                             // "Greater than zero" puts the larger first for +1: ages 5 and 9 come
                             // out as 9, 5, and with -1 as 5, 9. Equal items give false both ways,
                             // as stable_sort needs.
                             return direction * Compare(a, b, column) > 0;
                         });
        return;
    }
    std::vector<std::u16string> keys;
    keys.reserve(items.size());
    for (const RssItemRecord& item : items)
        keys.push_back(Folded(column == RssItemColumn::Name ? item.title : item.link));
    // Indexes are sorted instead of records, so keys[i] keeps belonging to items[i]. Keys b, c, a
    // with +1 give the order 1, 0, 2.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys, direction](size_t a, size_t b) {
        return direction * Sign(keys[a].compare(keys[b])) > 0;
    });
    // Each index occurs once in `order`, so no record is moved from twice.
    std::vector<RssItemRecord> sorted;
    sorted.reserve(items.size());
    for (const size_t i : order)
        sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}

// From column 0 with +1, a click on 0 gives -1, and a click on 2 then gives column 2 with +1. Both
// pointers must be valid.
void ClickRssItemSort(int clicked, int* column, int* direction) {
    if (clicked == *column) {
        *direction = -*direction;
    } else {
        *column = clicked;
        *direction = 1;
    }
}

}  // namespace tandrel
