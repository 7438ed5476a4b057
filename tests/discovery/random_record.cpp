/*
 * Fills a DiscoveredNas with random values drawn from the caller's generator, shaped by the
 * command number. Gen turns raw draws into bounded integers, fixed-width bit patterns and
 * terminated texts, and it keeps only a reference, so its draws advance the caller's generator.
 * RandomRecord draws each count before the array it bounds, fills the shared fields first and the
 * command-dependent ones last. Changing the order or number of draws changes the records a given
 * seed yields.
 */
#include "tests/discovery/random_record.h"

#include <cstring>

namespace tandrel::test {
namespace {

class Gen {
  public:
    explicit Gen(std::mt19937& rng) : rng_(rng) {}

    // n runs from 0 to 32. The full width has its own branch because shifting a 32-bit value by 32
    // is undefined; Bits(7) masks with 0x7F.
    uint32_t Bits(int n) { return n == 32 ? rng_() : rng_() & ((1u << n) - 1); }
    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    uint8_t Byte() { return static_cast<uint8_t>(Bits(8)); }
    int8_t NonNegative() { return static_cast<int8_t>(Bits(7)); }
    // Setting one randomly chosen bit rules out zero even if the 32 drawn bits are all clear.
    uint32_t NonZero() { return Bits(32) | (1u << Range(0, 31)); }

    // 0..N-1 characters, so the NUL always fits.
    template <size_t N>
    void Text(char (&field)[N], int min_len = 0) {
        std::memset(field, 0, N);
        // min_len must not exceed N - 1, or the distribution gets an inverted range. A 16-byte
        // field takes up to 15 characters, and the memset supplies the NUL.
        const int len = Range(min_len, static_cast<int>(N) - 1);
        for (int i = 0; i < len; ++i) {
            field[i] = static_cast<char>(Range(0x20, 0x7E));
        }
    }

  private:
    std::mt19937& rng_;
};

}  // namespace

DiscoveredNas RandomRecord(std::mt19937& rng, uint8_t command) {
    Gen g(rng);
    DiscoveredNas n{};
    n.command = command;
    n.summaryByte = g.Byte();
    n.entryCount = static_cast<uint8_t>(g.Range(0, kDiscMaxEntries));
    n.interfaceCount = static_cast<uint8_t>(g.Range(0, kDiscMaxInterfaces));
    n.aggregationMode = static_cast<uint8_t>(g.Range(0, 3));
    n.pair7[0] = g.Byte();
    n.pair7[1] = g.Byte();
    n.pair8[0] = g.Byte();
    n.pair8[1] = g.Byte();
    n.value9 = g.NonNegative();
    n.value23 = g.NonNegative();
    n.value12 = g.NonNegative();
    n.byteListCount = static_cast<uint8_t>(g.Range(0, kDiscMaxByteList));
    for (int i = 0; i < n.byteListCount; ++i) {
        n.byteList[i] = g.Byte();
    }
    n.value11 = g.Byte();
    g.Text(n.nasKey);
    g.Text(n.text16);
    g.Text(n.text21);
    for (int i = 0; i < n.interfaceCount; ++i) {
        NasInterface& nif = n.interfaces[i];
        // Kinds 0..2 only; memory bits 30-31 have no place on the wire.
        nif.flags = (g.Bits(30) & ~0xFu) | static_cast<uint32_t>(g.Range(0, 2));
        // About half the time the address is zero, so both cases turn up; address5 has no such
        // switch.
        nif.address2 = g.Range(0, 1) ? g.Bits(32) : 0;
        nif.address3 = g.Range(0, 1) ? g.Bits(32) : 0;
        nif.address4 = g.Range(0, 1) ? g.Bits(32) : 0;
        nif.address5 = g.Bits(32);
        nif.address6 = g.Range(0, 1) ? g.Bits(32) : 0;
        g.Text(nif.text13);
        g.Text(nif.name);
        g.Text(nif.mac);
    }
    n.ipv4A = g.Range(0, 1) ? g.Bits(32) : 0;
    n.ipv4B = g.Range(0, 1) ? g.Bits(32) : 0;
    g.Text(n.text12);
    g.Text(n.text3);
    g.Text(n.hostName);
    g.Text(n.text6);
    g.Text(n.text8);
    g.Text(n.text7);
    if (command == 3) {
        n.requestFlags = g.NonZero();
        g.Text(n.param9);
        g.Text(n.param10);
        g.Text(n.param11);
        g.Text(n.requesterIp);
    }
    // For other commands entryCount may be above zero while the entries keep their zeros.
    if (command == 2 || command == 4) {
        n.webPort = g.Bits(24);
        n.webHttps = g.Byte();
        if (command == 4) {
            n.requestFlags = g.Range(0, 1) ? g.Bits(32) : 0;
            n.resultCode = static_cast<int32_t>(g.Bits(32));
        }
        for (int i = 0; i < n.entryCount; ++i) {
            DiscEntry& e = n.entries[i];
            e.entryByte0 = g.Byte();
            e.entryByte1 = g.Byte();
            e.entryValue = g.NonZero();
            // The minimum of 1 means an entry never has an empty text.
            g.Text(e.entryText, 1);
        }
        g.Text(n.model);
        g.Text(n.text4);
        g.Text(n.text18);
        n.value10 = g.Bits(32);
        g.Text(n.text19);
        g.Text(n.text22);
    }
    return n;
}

}  // namespace tandrel::test
