#include "sim/state/magnet_link.h"

#include "sim/state/folder_tree.h"
#include "sim/state/sim_random.h"
#include "sim/state/utf8_text.h"
#include "sim/text/form_fields.h"

namespace tandrel::sim {

bool ParseMagnetLink(std::string_view url, MagnetLink* out) {
    constexpr std::string_view kPrefix = "magnet:?";
    if (url.substr(0, kPrefix.size()) != kPrefix || url.size() > 8192) {
        return false;
    }
    MagnetLink link;
    const FormFields fields = FormFields::Parse(url.substr(kPrefix.size()));
    for (const auto& [name, value] : fields.pairs()) {
        constexpr std::string_view kBtih = "urn:btih:";
        // The first btih hash counts and later ones are ignored, as are other kinds of xt. A
        // malformed hash refuses the link at once, without trying the next xt.
        if (name == "xt" && link.infoHash.empty() && value.rfind(kBtih, 0) == 0) {
            if (!InfoHashFromBtih(std::string_view(value).substr(kBtih.size()), &link.infoHash)) {
                return false;
            }
        } else if (name == "dn" && link.name.empty()) {
            link.name = MakeValidUtf8(value);
        }
    }
    if (link.infoHash.empty()) {
        return false;
    }
    *out = std::move(link);
    return true;
}

TorrentMeta MetaFromMagnet(const MagnetLink& link) {
    TorrentMeta meta;
    meta.infoHash = link.infoHash;
    // The name becomes a file name, so an absent one or one with a '/' gives way to "magnet-" and
    // the hash's first 12 digits.
    meta.name = IsValidEntryName(link.name) ? link.name : "magnet-" + link.infoHash.substr(0, 12);
    const std::uint64_t size = Pick(HashText(link.infoHash), 50000000, 4000000000);
    meta.files.push_back({meta.name, size});
    meta.totalSize = size;
    return meta;
}

}  // namespace tandrel::sim
