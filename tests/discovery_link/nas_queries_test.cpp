// Property queries, interface labels and the list rows of one NAS.

#include "discovery/kernel/nas_queries.h"

#include <gtest/gtest.h>

#include "discovery/rows/nas_list_rows.h"
#include "tests/discovery_link/test_records.h"

namespace tandrel {
namespace {

using test::Iface;
using test::Record;

// Checks the lookups on one client-side NAS record without a service or a socket. Record builds a
// unit from a key, a name, an aggregation mode and a list of interfaces, and the tests put further
// fields in by hand. The queries pick a field by a property number and answer an unknown number
// with an empty text or -1. The later tests pass the same kind of record to NasListRows, which
// turns it into address rows, and then sort such rows.
TEST(NasQueries, TextAndNumberPropertiesNameTheirFields) {
    ClientNasRecord r = Record("K1", "nas-one", 2, {});
    test::Put(r.nas.param9, "p9");
    test::Put(r.nas.text7, "t7");
    test::Put(r.nas.text22, "t22");
    r.nas.ipv4A = test::Address("192.168.1.10");
    r.nas.webPort = 8080;
    r.nas.webHttps = 1;
    r.nas.pair7[1] = 9;
    // A negative number shows that the field comes back as it is: property 30 must give -3, while
    // -1 is also the answer for a property without a number.
    r.nas.value23 = -3;
    struct Text {
        int property;
        const char* expected;
    } texts[] = {
        {0, "p9"},       {3, "nas-one"}, {5, "K1"}, {6, "t7"}, {8, "VN-4200"}, {9, "192.168.1.10"},
        {10, "0.0.0.0"}, {18, "t22"},    {2, ""},   {15, ""},  {99, ""}};
    for (const Text& t : texts)
        EXPECT_EQ(NasText(r, t.property), t.expected) << t.property;
    struct Value {
        int property;
        int expected;
    } values[] = {{19, 2}, {24, 9}, {28, 8080}, {29, 1}, {30, -3}, {2, -1}, {3, -1}, {31, -1}};
    for (const Value& v : values)
        EXPECT_EQ(NasValue(r, v.property), v.expected) << v.property;
}

// With kind 0 the index is a slot in the order of the record; with another kind it is the
// interface number within that kind. So index 0 finds lan2 by slot, but lan1 when asked for LAN.
TEST(NasQueries, InterfacesAreFoundBySlotOrByKindAndNumber) {
    const ClientNasRecord r = Record("K", "n", 0,
                                     {{0, 1, "lan2", "10.0.0.2", "00:00:00:00:00:02"},
                                      {0, 0, "lan1", "10.0.0.1", "00:00:00:00:00:01"},
                                      {1, 0, "lagg1", "10.0.0.9", "00:00:00:00:00:09"},
                                      {0, 2, "lan3", "10.0.0.3", ""}});
    EXPECT_EQ(InterfaceCount(r, 0), 4);
    EXPECT_EQ(InterfaceCount(r, NETIF_LAN), 2) << "a LAN interface without a MAC is not counted";
    EXPECT_EQ(InterfaceCount(r, NETIF_LAGG), 1);
    EXPECT_EQ(InterfaceCount(r, NETIF_EXTRA), 0);
    EXPECT_EQ(InterfaceCount(r, 9), 0);

    EXPECT_EQ(InterfaceText(r, 0, 3, 0), "10.0.0.2") << "kind 0: slot 0";
    EXPECT_EQ(InterfaceText(r, 0, 3, NETIF_LAN), "10.0.0.1") << "LAN number 0";
    // lan3 has no MAC and is left out of the LAN count, yet its address can still be asked for by
    // its number.
    EXPECT_EQ(InterfaceText(r, 2, 3, NETIF_LAN), "10.0.0.3");
    EXPECT_EQ(InterfaceText(r, 0, 5, NETIF_LAGG), "00:00:00:00:00:09");
    EXPECT_EQ(InterfaceText(r, 0, 6, NETIF_LAGG), "lagg1");
    EXPECT_EQ(InterfaceText(r, 4, 3, 0), "") << "slot beyond interfaceCount";
    EXPECT_EQ(InterfaceText(r, 1, 3, NETIF_LAGG), "");
    EXPECT_EQ(InterfaceText(r, 0, 8, NETIF_LAN), "");

    EXPECT_EQ(InterfaceValue(r, 0, 9, NETIF_LAGG), 1);
    EXPECT_EQ(InterfaceValue(r, 0, 10, NETIF_LAGG), 0);
    EXPECT_EQ(InterfaceValue(r, 1, 10, 0), 0) << "slot 1 is LAN number 0";
    EXPECT_EQ(InterfaceValue(r, 0, 12, NETIF_LAN), static_cast<int>(ReachState::Unreachable));
    // Property 7 is the label, a text, so asking for it as a number gives -1, the same as for an
    // interface that does not exist.
    EXPECT_EQ(InterfaceValue(r, 0, 7, NETIF_LAN), -1);
    EXPECT_EQ(InterfaceValue(r, 5, 12, NETIF_LAN), -1);
}

// An aggregate numbered N covers ports 2N-1 and 2N, so lagg2 becomes LAN 3 + LAN 4. A missing or
// unreadable number counts as 0, which gives LAN -1 + LAN 0. Names of other kinds are just put in
// capitals.
TEST(NasQueries, DisplayLabelsNameLanPortsAndTheirAggregates) {
    struct Case {
        const char* name;
        const char* label;
    } cases[] = {
        {"lan1", "LAN 1"},          {"Lan2", "LAN 2"},           {"lagg1", "LAN 1 + LAN 2"},
        {"LAGG2", "LAN 3 + LAN 4"}, {"wlan0", "WLAN0"},          {"eth0", "ETH0"},
        {"lagg", "LAN -1 + LAN 0"}, {"laggx", "LAN -1 + LAN 0"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(InterfaceLabel(c.name), c.label) << c.name;
    const ClientNasRecord r = Record("K", "n", 0, {{1, 0, "lagg1", "10.0.0.9", "m"}});
    EXPECT_EQ(InterfaceText(r, 0, 7, NETIF_LAGG), "LAN 1 + LAN 2");
}

// Keeps the order of the rows, so comparing the result checks the order as well as the choice of
// interfaces.
std::vector<std::string> Addresses(const std::vector<NasListRow>& rows) {
    std::vector<std::string> out;
    for (const NasListRow& row : rows)
        out.push_back(row.address);
    return out;
}

TEST(NasListRows, TheAggregationLayoutChoosesTheInterfacesListed) {
    // Four LAN ports, one aggregate of LAN 1 + LAN 2, and a port of the third kind.
    auto nas = [](int mode) {
        return Record("K", "nas", mode,
                      {{0, 0, "lan1", "10.0.0.1", "m1"},
                       {0, 1, "lan2", "10.0.0.2", "m2"},
                       {0, 2, "lan3", "10.0.0.3", "m3"},
                       {0, 3, "lan4", "10.0.0.4", "m4"},
                       {1, 0, "lagg1", "10.0.0.9", "m9"},
                       {2, 0, "usb1", "10.0.0.7", "m7"}});
    };
    // In mode 1 the aggregate stands where LAN 1 and 2 were, in mode 2 it follows them, and in
    // mode 3 it replaces the four ports. Mode 4 gives no row, not even for the usb1 port.
    struct Case {
        int mode;
        std::vector<std::string> addresses;
    } cases[] = {
        {0, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.7"}},
        {1, {"10.0.0.9", "10.0.0.3", "10.0.0.4", "10.0.0.7"}},  // LAN 1 and 2 are in the LAGG
        {2, {"10.0.0.1", "10.0.0.2", "10.0.0.9", "10.0.0.7"}},  // LAN 3 and 4 are in the LAGG
        {3, {"10.0.0.9", "10.0.0.7"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Addresses(NasListRows(nas(c.mode))), c.addresses) << "mode " << c.mode;
    }
    const auto rows = NasListRows(nas(3));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (NasListRow{"nas", "10.0.0.9", "VN-4200"}));
    // Every row carries the web service its NAS announced.
    ClientNasRecord announced = nas(1);
    announced.nas.webPort = 40180;
    announced.nas.webHttps = 1;
    for (const NasListRow& row : NasListRows(announced)) {
        EXPECT_EQ(row.webPort, 40180) << row.address;
        EXPECT_TRUE(row.webHttps) << row.address;
    }
}

// The last field of an interface is false for one that was not probed; leaving it out gives a row.
// The same interface without that false still gets no row when the unit has no name.
TEST(NasListRows, UnprobedInterfacesAndNamelessUnitsGetNoRow) {
    EXPECT_EQ(Addresses(NasListRows(Record(
                  "K", "nas", 0,
                  {{0, 0, "lan1", "10.0.0.1", "m1", false}, {0, 1, "lan2", "10.0.0.2", "m2"}}))),
              (std::vector<std::string>{"10.0.0.2"}));
    EXPECT_TRUE(
        NasListRows(Record("K", "nas", 0, {{0, 0, "lan1", "10.0.0.1", "m1", false}})).empty());
    EXPECT_TRUE(NasListRows(Record("K", "", 0, {{0, 0, "lan1", "10.0.0.1", "m1"}})).empty());
    EXPECT_TRUE(NasListRows(Record("K", "nas", 0, {})).empty());
}

TEST(NasListRows, SortingComparesWithoutCaseAndKeepsTheOrderOfEqualRows) {
    std::vector<NasListRow> rows = {{"beta", "10.0.0.2", "X"},
                                    {"Alpha", "10.0.0.3", "Y"},
                                    {"alpha", "10.0.0.1", "Z"},
                                    {"Gamma", "10.0.0.4", "A"}};
    SortNasListRows(rows, 0, +1);
    EXPECT_EQ(Addresses(rows),
              (std::vector<std::string>{"10.0.0.3", "10.0.0.1", "10.0.0.2", "10.0.0.4"}));
    SortNasListRows(rows, 0, -1);
    EXPECT_EQ(rows.front().name, "Gamma");
    SortNasListRows(rows, 2, +1);
    EXPECT_EQ(rows.front().model, "A");
}

}  // namespace
}  // namespace tandrel
