// Which addresses the engine uses, and the service's settings from its environment.

#include <gtest/gtest.h>

#include <map>

#include "service/engine/local_addresses.h"
#include "service/engine/wake_on_lan.h"
#include "service/service_settings.h"
#include "tests/harborlink_support/temp_dir.h"
#include "tests/service/engine_test_support.h"

namespace tandrel::service {
namespace {

// Takes the loopback flag before the running flag, two bools the compiler will not tell apart if
// swapped.
LocalAddress Local(const char* address, const char* mask, bool loopback, bool running,
                   unsigned ifindex = 2) {
    return {Ip(address), Ip(mask), ifindex, loopback, running};
}

const LocalAddress kLo = Local("127.0.0.1", "255.0.0.0", true, true, 1);
const LocalAddress kLan = Local("192.168.1.20", "255.255.255.0", false, true, 2);
// Differs from kLan in the running flag alone, so a case that swaps one for the other tests just
// that flag.
const LocalAddress kLanDown = Local("192.168.1.20", "255.255.255.0", false, false, 2);
// The mask covers 16 bits, so an address with another third octet still belongs to this network;
// the NAS request test relies on it.
const LocalAddress kOther = Local("10.7.0.4", "255.255.0.0", false, true, 3);

TEST(LocalAddresses, TheConfiguredAddressesAreUsedInTheirOrderWhenPresent) {
    EngineSettings settings;
    // The middle address belongs to none of the local interfaces and is dropped, leaving two. The
    // result follows the order of the settings, not of the machine: kOther comes first although
    // kLo is listed first below.
    settings.addresses = {Ip("10.7.0.4"), Ip("172.16.0.1"), Ip("127.0.0.1")};
    const auto used = SelectAddresses({kLo, kLan, kOther}, settings);
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].address, kOther.address);
    EXPECT_EQ(used[1].address, kLo.address);
    // The flag overrides the configured list, which is still set: kLan was not in it and is now
    // used as well.
    settings.allAddresses = true;
    EXPECT_EQ(SelectAddresses({kLo, kLan, kOther}, settings).size(), 3u);
}

TEST(LocalAddresses, TheNetworkIsUpWhenALinkOtherThanLoopbackRuns) {
    // Being confined lets loopback count as the network, but something still has to run: an empty
    // list and a stopped link are both down.
    struct Case {
        std::vector<LocalAddress> used;
        bool confined;
        bool up;
    } cases[] = {
        {{kLo, kLan}, false, true},
        {{kLo, kLanDown}, false, false},  // cable pulled: only loopback is left
        {{kLo}, false, false},
        {{kLo}, true, true},  // a test confined to loopback has that as its network
        {{}, true, false},
        {{kLanDown}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkUp(c.used, c.confined), c.up) << c.used.size() << " " << c.confined;
    }
}

TEST(LocalAddresses, ARequestNamesTheAddressOnTheNasNetwork) {
    DiscoveredNas nas{};
    nas.interfaceCount = 2;
    // The first interface matches no local subnet and the second matches kOther, so the search has
    // to go past slot 0.
    nas.interfaces[0].address5 = Ip("172.20.0.9");
    nas.interfaces[1].address5 = Ip("10.7.3.3");
    // The cases walk down the order of preference: an address sharing a subnet with the NAS, then
    // a running address other than loopback, then loopback, then an empty string. A stopped link
    // is not used even when it is the sole entry.
    struct Case {
        std::vector<LocalAddress> used;
        std::string expected;
    } cases[] = {
        {{kLo, kLan, kOther}, "10.7.0.4"},  // same subnet as one of the NAS's interfaces
        {{kLo, kLan}, "192.168.1.20"},      // none shares one: the first real network
        {{kLo, kLanDown}, "127.0.0.1"},    {{kLanDown}, ""}, {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RequesterAddress(c.used, nas), c.expected);
}

TEST(LocalAddresses, AConfinedEngineProbesOnlyInsideItsSubnets) {
    // The subnets come from the masks in use: kLo spans everything under 127, while kLan spans 256
    // addresses, so a target that differs in the third octet is outside. Without confinement the
    // subnets do not matter.
    struct Case {
        const char* target;
        bool confined;
        bool allowed;
    } cases[] = {
        {"127.0.0.2", true, true}, {"192.168.1.77", true, true}, {"192.168.2.1", true, false},
        {"8.8.8.8", true, false},  {"8.8.8.8", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MayProbe(Ip(c.target), {kLo, kLan}, c.confined), c.allowed) << c.target;
    }
}

TEST(LocalAddresses, ThisMachineHasItsLoopbackAddress) {
    std::vector<LocalAddress> all;
    // Reads the real interfaces of the machine running the test, so it needs a loopback interface
    // that is configured.
    ASSERT_TRUE(ReadLocalAddresses(&all));
    const bool found = std::any_of(all.begin(), all.end(), [](const LocalAddress& a) {
        // Zero is never a valid interface index, so it would mean the index was not filled in.
        return a.address == Ip("127.0.0.1") && a.loopback && a.ifindex != 0;
    });
    EXPECT_TRUE(found);
}

TEST(WakeOnLan, TheMagicPacketIsSixOnesAndSixteenCopiesOfTheAddress) {
    // The accepted spellings differ in separator and letter case but must give the same bytes. The
    // refused ones have five groups, a digit that is not hexadecimal, or nothing at all.
    struct Case {
        const char* mac;
        bool ok;
    } cases[] = {
        {"00:11:32:a1:b2:c3", true}, {"00-11-32-A1-B2-C3", true},  {"00.11.32.a1.b2.c3", true},
        {"00:11:32:a1:b2", false},   {"00:11:32:a1:b2:cg", false}, {"", false},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, kMagicPacketSize> magic{};
        ASSERT_EQ(BuildMagicPacket(c.mac, &magic), c.ok) << c.mac;
        if (!c.ok) continue;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(magic[i], 0xFF);
        const uint8_t mac[6] = {0x00, 0x11, 0x32, 0xA1, 0xB2, 0xC3};
        // Copy n starts at byte 6 + 6n: the first at 6, the last at 96, ending at 101, for 102
        // bytes in all.
        for (int copy = 0; copy < 16; ++copy) {
            EXPECT_EQ(std::memcmp(&magic[6 + 6 * copy], mac, 6), 0) << c.mac << " copy " << copy;
        }
    }
}

using Env = std::map<std::string, std::string>;

// Feeds the loader from a map in place of the process environment, so the tests neither depend on
// nor change the real variables. A missing name gives a null pointer, as getenv does, which keeps
// unset apart from set but empty. The returned pointers refer to strings inside the map, which
// outlives the call.
bool Load(const Env& values, ServiceSettings* out, std::string* error) {
    return LoadServiceSettings(
        [&values](const char* name) -> const char* {
            auto it = values.find(name);
            return it == values.end() ? nullptr : it->second.c_str();
        },
        out, error);
}

TEST(ServiceSettings, ReadsTheEnvironment) {
    hltest::TempDir dir;
    ServiceSettings s;
    std::string error;
    // The address list has a space after its comma, which the loader must accept.
    ASSERT_TRUE(Load({{"VELMORA_RUNTIME_DIR", dir.File("run")},
                      {"VELMORA_REGISTRY", dir.File("r.db")},
                      {"VELMORA_DISCOVERY_ADDRESSES", "127.0.0.1, 10.0.0.2"},
                      {"VELMORA_DISCOVERY_PORT", "47001"},
                      {"VELMORA_HARBORLINK_HOUSEKEEPING_MS", "250"},
                      {"VELMORA_HARBORLINK_AGING_MS", "100"},
                      {"VELMORA_HARBORLINK_PAIRING_MS", "300"}},
                     &s, &error))
        << error;
    EXPECT_EQ(s.runtimeDir, dir.File("run"));
    EXPECT_EQ(s.registryPath, dir.File("r.db"));
    EXPECT_TRUE(s.engine.enabled);
    // Naming addresses is what confines the engine; no separate setting was given for it.
    EXPECT_TRUE(s.engine.confined());
    EXPECT_EQ(s.engine.addresses, (std::vector<uint32_t>{Ip("127.0.0.1"), Ip("10.0.0.2")}));
    EXPECT_EQ(s.engine.port, 47001);
    EXPECT_EQ(s.housekeeping, 250ms);
    EXPECT_EQ(s.engine.agingWindow, 100ms);
    EXPECT_EQ(s.pairingTimeout, 300ms);
}

TEST(ServiceSettings, DefaultsAreEveryAddressOnPort8888) {
    hltest::TempDir dir;
    ServiceSettings s;
    std::string error;
    ASSERT_TRUE(Load({{"VELMORA_RUNTIME_DIR", dir.File("run")}}, &s, &error)) << error;
    EXPECT_TRUE(s.engine.allAddresses);
    EXPECT_EQ(s.engine.port, 8888);
    EXPECT_EQ(s.housekeeping, 10000ms);
    // Turning discovery off is a valid choice, so loading succeeds and only the engine is
    // disabled.
    ASSERT_TRUE(
        Load({{"VELMORA_RUNTIME_DIR", dir.File("run")}, {"VELMORA_DISCOVERY", "off"}}, &s, &error));
    EXPECT_FALSE(s.engine.enabled);
}

TEST(ServiceSettings, AMalformedSettingStopsTheServiceInsteadOfWideningIt) {
    hltest::TempDir dir;
    // Each entry holds one bad value. The ports lie just outside 1 to 65535 or carry a trailing
    // letter, and one bad address spoils a list whose first entry is good.
    const Env cases[] = {
        {{"VELMORA_DISCOVERY_ADDRESSES", "127.0.0.1,localhost"}},
        {{"VELMORA_DISCOVERY_ADDRESSES", "127.0.0"}},
        {{"VELMORA_DISCOVERY_PORT", "0"}},
        {{"VELMORA_DISCOVERY_PORT", "65536"}},
        {{"VELMORA_DISCOVERY_PORT", "88x"}},
        {{"VELMORA_DISCOVERY", "maybe"}},
        {{"VELMORA_HARBORLINK_HOUSEKEEPING_MS", "-5"}},
        {{"VELMORA_RUNTIME_DIR", "relative/run"}},
    };
    for (Env env : cases) {
        // emplace leaves an existing key alone, so the relative directory of the last case stays
        // in place. The other cases get a usable directory, so that the bad value is what makes
        // them fail.
        env.emplace("VELMORA_RUNTIME_DIR", dir.File("run"));
        ServiceSettings s;
        std::string error;
        // A map is ordered by name and the other names sort before VELMORA_RUNTIME_DIR, so the
        // first entry printed is the bad one.
        EXPECT_FALSE(Load(env, &s, &error)) << env.begin()->second;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace tandrel::service
