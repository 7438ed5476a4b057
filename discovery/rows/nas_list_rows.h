#pragma once
// The rows a NAS gets in the list of discovered units (the add-NAS wizard, `tandrel-cli
// discover`): one per usable interface, chosen by the NAS's link aggregation layout.

#include <string>
#include <vector>

#include "discovery/kernel/client_nas_record.h"

namespace tandrel {

struct NasListRow {
    std::string name;     // the NAS's host name
    std::string address;  // the interface's IPv4 address, dotted
    std::string model;
    // The web service the NAS announced: its port (0: none) and whether it speaks HTTPS.
    int webPort = 0;
    bool webHttps = false;

    bool operator==(const NasListRow&) const = default;
};

// The rows of one NAS in the order they are found; the wizard inserts each at the top of its
// list and then sorts. Interfaces that are not probed (state 3), and rows without a name or an
// address, are left out.
std::vector<NasListRow> NasListRows(const ClientNasRecord& record);

// Column 0 name, 1 address, 2 model; `direction` +1 ascending, -1 descending. Texts compare
// without regard to ASCII case; equal rows keep their order.
void SortNasListRows(std::vector<NasListRow>& rows, int column, int direction);

}  // namespace tandrel
