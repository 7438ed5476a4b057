/*
 * Orders value texts by parsing both sides and comparing the parts. Sizes and percentages go
 * through Decimal, which compares digits as text; integers go through LeadingInt, which clamps to
 * the int range. Each comparison settles invalid texts first, so they gather at one end of a list
 * and count as equal among themselves.
 */
#include "core/values/value_compare.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace tandrel {
namespace {

int Sign(int value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A number text of digits with at most one '.', split at the point. Compared exactly as
// decimal text, so no length of digits can overflow or lose precision.
struct Decimal {
    std::u16string_view whole;
    std::u16string_view fraction;
};

std::optional<Decimal> ParseDecimal(std::u16string_view text) {
    if (text.empty()) return std::nullopt;
    size_t point = std::u16string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'.') {
            // A second point makes the text invalid. One point may stand at either end, or even
            // alone, which reads as zero.
            if (point != std::u16string_view::npos) return std::nullopt;
            point = i;
        } else if (!IsDigit(text[i])) {
            return std::nullopt;
        }
    }
    Decimal d;
    d.whole = text.substr(0, point);
    if (point != std::u16string_view::npos) d.fraction = text.substr(point + 1);
    // Dropping zeros that carry no value gives equal numbers equal parts: "007.50" and "7.5" both
    // become "7" and "5". CompareDecimal relies on this.
    while (!d.whole.empty() && d.whole.front() == u'0')
        d.whole.remove_prefix(1);
    while (!d.fraction.empty() && d.fraction.back() == u'0')
        d.fraction.remove_suffix(1);
    return d;
}

int CompareDecimal(const Decimal& a, const Decimal& b) {
    // Without leading zeros the longer whole part is the larger number ("1000" over "999"); at
    // equal length, character order is number order.
    if (a.whole.size() != b.whole.size()) return a.whole.size() > b.whole.size() ? 1 : -1;
    const int whole = Sign(a.whole.compare(b.whole));
    if (whole != 0) return whole;
    // Fractions compare from the point onwards, so length does not decide: "5" is above "45", as
    // 0.5 is above 0.45, while "4" is below "45" as its prefix.
    return Sign(a.fraction.compare(b.fraction));
}

struct SizeText {
    Decimal number;
    int unitRank = 0;
};

std::optional<SizeText> ParseSize(std::u16string_view text) {
    const size_t space = text.find(u' ');
    if (space == std::u16string_view::npos) return std::nullopt;
    const std::optional<Decimal> number = ParseDecimal(text.substr(0, space));
    if (!number) return std::nullopt;
    // Everything behind the first space must be the unit exactly; lower case or a trailing space
    // makes the text invalid.
    const std::u16string_view unit = text.substr(space + 1);
    int rank = 0;
    if (unit == u"KB") {
        rank = 1;
    } else if (unit == u"MB") {
        rank = 2;
    } else if (unit == u"GB") {
        rank = 3;
    } else {
        return std::nullopt;
    }
    return SizeText{*number, rank};
}

// atoi: leading white space, an optional sign, then digits up to the first other character;
// a value beyond the int range sticks at its end.
std::int64_t LeadingInt(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    // One above the largest int, so that "-2147483648" keeps its value; the positive side is cut
    // to 2147483647 at the end. Clamping after each digit also keeps the 64-bit sum from
    // overflowing.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) return -value;
    return value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : value;
}

}  // namespace

int CompareSizeText(std::u16string_view a, std::u16string_view b) {
    const std::optional<SizeText> sa = ParseSize(a);
    const std::optional<SizeText> sb = ParseSize(b);
    if (!sa && !sb) return 0;
    if (!sb) return 1;
    if (!sa) return -1;
    // Units are ranked, not converted, so "2000 KB" orders below "1 MB".
    if (sa->unitRank != sb->unitRank) return sa->unitRank > sb->unitRank ? 1 : -1;
    return CompareDecimal(sa->number, sb->number);
}

int ComparePercentText(std::u16string_view a, std::u16string_view b) {
    // Reads up to the first '%' and ignores what follows it; without one, find gives npos and the
    // whole text is taken.
    const std::optional<Decimal> pa = ParseDecimal(a.substr(0, a.find(u'%')));
    const std::optional<Decimal> pb = ParseDecimal(b.substr(0, b.find(u'%')));
    if (!pa && !pb) return 0;
    if (!pb) return -1;
    if (!pa) return 1;
    return CompareDecimal(*pa, *pb);
}

int CompareNumberText(std::u16string_view a, std::u16string_view b) {
    const std::int64_t va = LeadingInt(a);
    const std::int64_t vb = LeadingInt(b);
    // A zero value also comes from text without digits, so only the exact "0" counts as a real
    // zero: "00" and "abc" are invalid, "12abc" is a valid 12.
    const bool validA = va != 0 || a == u"0";
    const bool validB = vb != 0 || b == u"0";
    if (!validA && !validB) return 0;
    if (!validB) return 1;
    if (!validA) return -1;
    return CompareInt(va, vb);
}

int CompareInt(std::int64_t a, std::int64_t b) {
    return a > b ? 1 : a == b ? 0 : -1;
}

}  // namespace tandrel
