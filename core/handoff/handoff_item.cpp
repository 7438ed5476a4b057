/*
 * Sorts a command-line argument into a magnet link or a file, turns it into a tagged text and
 * back, and derives a registry key name from it. ClassifyHandOffArgument makes the item,
 * EncodeHandOffItem and DecodeHandOffItem are each other's inverse for a non-empty value, and
 * HandOffBaseName relies on MagnetInfoHash for links. The functions keep no state.
 */
#include "core/handoff/handoff_item.h"

#include "platform/registry/key_names.h"

namespace tandrel {
namespace {

// Folds ASCII letters only, independent of the locale, which is enough for the fixed prefixes
// compared here.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    }
    return true;
}

}  // namespace

HandOffItem ClassifyHandOffArgument(std::u16string_view argument) {
    HandOffKind kind =
        StartsWithNoCase(argument, u"magnet:") ? HandOffKind::kMagnet : HandOffKind::kFile;
    return {kind, std::u16string(argument)};
}

std::u16string EncodeHandOffItem(const HandOffItem& item) {
    // The enumerator's value is the tag letter itself, so a new kind also needs a case in
    // DecodeHandOffItem.
    std::u16string text(1, static_cast<char16_t>(item.kind));
    return text.append(item.value);
}

std::optional<HandOffItem> DecodeHandOffItem(std::u16string_view text) {
    if (text.size() < 2) return std::nullopt;
    switch (text.front()) {
        case u'F':
            return HandOffItem{HandOffKind::kFile, std::u16string(text.substr(1))};
        case u'M':
            return HandOffItem{HandOffKind::kMagnet, std::u16string(text.substr(1))};
        default:
            return std::nullopt;
    }
}

std::u16string MagnetInfoHash(std::u16string_view link) {
    size_t query = link.find(u'?');
    if (query == std::u16string_view::npos) return {};
    std::u16string_view params = link.substr(query + 1);
    while (!params.empty()) {
        size_t amp = params.find(u'&');
        std::u16string_view param = params.substr(0, amp);
        // Moves on before the parameter is examined, so the `continue` below cannot loop forever.
        // Without a further "&" the rest becomes empty and this pass is the last.
        params = amp == std::u16string_view::npos ? std::u16string_view{} : params.substr(amp + 1);
        // "xt=", "xt.1=", ...: an exact topic.
        size_t equals = param.find(u'=');
        if (equals == std::u16string_view::npos || !StartsWithNoCase(param, u"xt")) continue;
        std::u16string_view topic = param.substr(equals + 1);
        for (std::u16string_view urn :
             {std::u16string_view(u"urn:btih:"), std::u16string_view(u"urn:btmh:")}) {
            // A prefix with nothing after it does not count, and the search goes on.
            // "magnet:?dn=a&xt=urn:btih:ABC" gives "ABC", in the link's own letter case.
            if (StartsWithNoCase(topic, urn) && topic.size() > urn.size()) {
                return std::u16string(topic.substr(urn.size()));
            }
        }
    }
    return {};
}

std::u16string HandOffBaseName(const HandOffItem& item) {
    std::u16string name;
    if (item.kind == HandOffKind::kMagnet) {
        name = MagnetInfoHash(item.value);
        if (name.empty()) name = u"magnet";
    } else {
        std::u16string_view path = item.value;
        size_t slash = path.find_last_of(u'/');
        name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
        // A path ending in "/" has an empty last component.
        if (name.empty()) name = u"file";
    }
    for (char16_t& c : name) {
        if (c == u'\\') c = u'_';
    }
    if (name.size() > platform::kMaxKeyNameUnits) name.resize(platform::kMaxKeyNameUnits);
    return name;
}

}  // namespace tandrel
