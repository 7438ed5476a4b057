#pragma once
// What a second start hands to the running instance: a .torrent file or a magnet link. The
// queued text is a one-letter kind tag followed by the item ("F/home/u/x.torrent",
// "Mmagnet:?xt=..."); the receiver drops the tag before it uses the item.

#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

enum class HandOffKind : char16_t {
    kFile = u'F',
    kMagnet = u'M',
};

struct HandOffItem {
    HandOffKind kind = HandOffKind::kFile;
    std::u16string value;  // an absolute file path, or the whole magnet link

    bool operator==(const HandOffItem&) const = default;
};

// A command-line argument: a magnet link when it starts with "magnet:" (any case), else a file.
// File paths are taken as given; the caller makes them absolute.
HandOffItem ClassifyHandOffArgument(std::u16string_view argument);

// The queued text: tag and item.
std::u16string EncodeHandOffItem(const HandOffItem& item);
// Back from the queued text; nullopt for an empty text, an unknown tag or an empty item.
std::optional<HandOffItem> DecodeHandOffItem(std::u16string_view text);

// The info-hash of a magnet link (the "xt=urn:btih:" or "urn:btmh:" parameter); empty when it
// has none.
std::u16string MagnetInfoHash(std::u16string_view link);

// The name an item is queued under: a file's last path component, a magnet link's info-hash
// ("magnet" when it has none). "\" cannot be part of a key name and becomes "_"; the name is
// cut to fit a key name. Never empty.
std::u16string HandOffBaseName(const HandOffItem& item);

}  // namespace tandrel
