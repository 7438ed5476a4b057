#include "api/families/strip_bold.h"

namespace tandrel {

std::u16string StripBold(std::u16string_view title) {
    // One pass: a tag completed at the end of the output is dropped at once, so tags that only
    // form once inner ones are gone are caught too, in linear time.
    std::u16string out;
    out.reserve(title.size());
    for (char16_t c : title) {
        out.push_back(c);
        if (c != u'>') continue;
        const std::u16string_view tail(out);
        if (tail.ends_with(u"<b>")) {
            out.erase(out.size() - 3);
        } else if (tail.ends_with(u"</b>")) {
            out.erase(out.size() - 4);
        }
    }
    return out;
}

}  // namespace tandrel
