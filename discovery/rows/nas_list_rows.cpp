/*
 * Turns one NAS record into list rows and sorts such rows. The aggregation mode selects an ordered
 * list of passes over interface kinds, and each usable interface found adds a row carrying the
 * unit's shared name, model and web data. The order of the passes is therefore the order of the
 * rows until they are sorted.
 */
#include "discovery/rows/nas_list_rows.h"

#include <algorithm>
#include <cctype>

#include "discovery/kernel/nas_queries.h"

namespace tandrel {
namespace {

constexpr int kPropertyName = 3;
constexpr int kPropertyModel = 8;
constexpr int kPropertyAggregation = 19;
constexpr int kPropertyWebPort = 28;
constexpr int kPropertyWebHttps = 29;
constexpr int kInterfaceAddress = 3;
constexpr int kInterfaceReach = 12;

struct KindPass {
    int kind;
    int skipFirst;  // LAN interfaces numbered skipFirst and skipFirst + 1 are part of the LAGG
};

// Skips -10 and -9, which no interface number, counted from 0, can match.
constexpr int kNoSkip = -10;

// In mode 2, for example, LAN 2 and 3 are skipped and the LAGG rows follow the remaining LAN rows.
// An unknown mode has no passes and so gives no rows.
std::vector<KindPass> PassesFor(int aggregationMode) {
    switch (aggregationMode) {
        case 0:
            return {{NETIF_LAN, kNoSkip}, {NETIF_EXTRA, kNoSkip}};
        case 1:
            return {{NETIF_LAGG, kNoSkip}, {NETIF_LAN, 0}, {NETIF_EXTRA, kNoSkip}};
        case 2:
            return {{NETIF_LAN, 2}, {NETIF_LAGG, kNoSkip}, {NETIF_EXTRA, kNoSkip}};
        case 3:
            return {{NETIF_LAGG, kNoSkip}, {NETIF_EXTRA, kNoSkip}};
        default:
            return {};
    }
}

// The casts matter because tolower is undefined for negative char values. When one text is a
// prefix of the other, the shorter comes first: "nas" before "NAS2".
int CompareFolded(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Any column other than 1 or 2 sorts by name.
const std::string& Column(const NasListRow& row, int column) {
    return column == 1 ? row.address : column == 2 ? row.model : row.name;
}

}  // namespace

std::vector<NasListRow> NasListRows(const ClientNasRecord& record) {
    std::vector<NasListRow> rows;
    const std::string name = NasText(record, kPropertyName);
    const std::string model = NasText(record, kPropertyModel);
    const int webPort = std::max(0, NasValue(record, kPropertyWebPort));
    const bool webHttps = NasValue(record, kPropertyWebHttps) > 0;
    for (const KindPass& pass : PassesFor(NasValue(record, kPropertyAggregation))) {
        const int count = InterfaceCount(record, pass.kind);
        for (int number = 0; number < count; ++number) {
            if (number == pass.skipFirst || number == pass.skipFirst + 1) continue;
            const int state = InterfaceValue(record, number, kInterfaceReach, pass.kind);
            const std::string address = InterfaceText(record, number, kInterfaceAddress, pass.kind);
            if (state == static_cast<int>(ReachState::NotProbed) || name.empty() ||
                address.empty()) {
                continue;
            }
            rows.push_back({name, address, model, webPort, webHttps});
        }
    }
    return rows;
}

void SortNasListRows(std::vector<NasListRow>& rows, int column, int direction) {
    std::stable_sort(rows.begin(), rows.end(), [&](const NasListRow& a, const NasListRow& b) {
        return CompareFolded(Column(a, column), Column(b, column)) * direction < 0;
    });
}

}  // namespace tandrel
