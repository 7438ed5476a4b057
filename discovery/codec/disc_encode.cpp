// Building the packet for a DiscoveredNas, items in the fixed wire order.

#include <cstring>

#include "discovery/codec/disc_items.h"
#include "discovery/codec/disc_packet.h"

namespace tandrel {
namespace {

using namespace disc_item;

// Appends items until the first failure, which then becomes the result.
class ItemWriter {
  public:
    explicit ItemWriter(uint8_t** pkt) : pkt_(pkt) {}

    // Negative after a failure; otherwise just the code of the last append, not a length.
    int result() const { return rc_; }

    void U32(int type, int index, uint32_t value) {
        // Once rc_ is negative every later append does nothing, so a long run of calls needs only
        // one test at its end.
        if (rc_ >= 0) {
            rc_ = disc_pkt_add_u32(pkt_, type, index, value);
        }
    }
    void Ipv4(int type, int index, DiscIpv4 address) {
        if (rc_ >= 0) {
            rc_ = disc_pkt_add_ipv4(pkt_, type, index, address);
        }
    }
    template <size_t N>
    void Text(int type, int index, const char (&field)[N]) {
        if (rc_ >= 0) {
            rc_ = AddText(pkt_, type, index, field);
        }
    }
    template <size_t N>
    void TextIfSet(int type, int index, const char (&field)[N]) {
        // An empty text yields no item here, whereas Text still sends one that holds just the NUL.
        if (field[0] != '\0') {
            Text(type, index, field);
        }
    }

    // A field filled to its last byte has no terminator: it could never decode back into the
    // same field, so it is refused rather than read past.
    template <size_t N>
    static int AddText(uint8_t** pkt, int type, int index, const char (&field)[N]) {
        // The search is bounded by N: a 16-byte field passes with 15 characters and is refused
        // with 16.
        if (std::memchr(field, '\0', N) == nullptr) {
            return DISC_E_TOOBIG;
        }
        return disc_pkt_add_string(pkt, type, index, field);
    }

  private:
    // Address of the caller's reference, not of the buffer, because an append may have to grow a
    // builder-owned buffer and move it.
    uint8_t** pkt_;
    int rc_ = DISC_OK;
};

void WriteInterface(uint8_t** pkt, int i, const NasInterface& nif) {
    // Only the flags item decides; the rest of an interface is best effort.
    const DiscIpv4 addresses[] = {nif.address2, nif.address3, nif.address4, nif.address5,
                                  nif.address6};
    // Array order gives the item type, so a = 0 is type 2 (address2) and a = 4 is type 6
    // (address6). Zero addresses are left out.
    for (int a = 0; a < 5; ++a) {
        if (addresses[a] != 0) {
            (void)disc_pkt_add_ipv4(pkt, A_IF_FIRST + a, i, addresses[a]);
        }
    }
    (void)ItemWriter::AddText(pkt, S_IF_TEXT13, i, nif.text13);
    (void)ItemWriter::AddText(pkt, S_IF_NAME, i, nif.name);
    (void)ItemWriter::AddText(pkt, S_IF_MAC, i, nif.mac);
}

}  // namespace

int disc_pkt_encode(uint8_t** pkt, int capacity, const DiscoveredNas* nas) {
    // Refused before disc_pkt_init, so no buffer has been allocated yet. The count limits keep the
    // loops below inside the fixed arrays.
    if (pkt == nullptr || nas == nullptr || capacity < 0 || nas->entryCount > kDiscMaxEntries ||
        nas->interfaceCount > kDiscMaxInterfaces || nas->byteListCount > kDiscMaxByteList ||
        (nas->command == DISC_REQUEST && nas->requestFlags == 0)) {
        return DISC_E_INVAL;
    }
    const int rc = disc_pkt_init(pkt, capacity, nas->command);
    if (rc < 0) {
        return rc;
    }
    const DiscoveredNas& n = *nas;
    ItemWriter w(pkt);
    w.Text(S_NAS_KEY, 0, n.nasKey);
    // Counts 2 and 3 with summaryByte 1 and aggregationMode 4 give 0x04030201. aggregationMode is
    // widened first, as a value of 128 or more shifted by 24 would not fit a signed int.
    w.U32(U_SUMMARY, 0,
          n.summaryByte | (n.entryCount << 8) | (n.interfaceCount << 16) |
              (uint32_t{n.aggregationMode} << 24));
    if (n.pair7[0] != 0 || n.pair7[1] != 0) {
        w.U32(U_PAIR7, 0, n.pair7[0] | (n.pair7[1] << 8));
    }
    if (n.pair8[0] != 0 || n.pair8[1] != 0) {
        w.U32(U_PAIR8, 0, n.pair8[0] | (n.pair8[1] << 8));
    }
    // Negative means no item; 0 is a real value and is sent.
    if (n.value9 >= 0) {
        w.U32(U_VALUE9, 0, static_cast<uint32_t>(n.value9));
    }
    if (n.value23 >= 0) {
        w.U32(U_VALUE23, 0, static_cast<uint32_t>(n.value23));
    }
    // The byte list depends on value12: when that is negative, neither the count nor the list is
    // sent. With value12 3 and two list bytes the number is 0x0203.
    if (n.value12 >= 0) {
        w.U32(U_VALUE12, 0, static_cast<uint32_t>(n.value12) | (n.byteListCount << 8));
        for (int i = 0; i < n.byteListCount; ++i) {
            w.U32(U_BYTE_LIST, i, n.byteList[i]);
        }
    }
    if (n.value11 != 0) {
        w.U32(U_VALUE11, 0, n.value11);
    }
    if (n.command == DISC_REQUEST) {
        w.U32(U_REQUEST_FLAGS, 0, n.requestFlags);
        w.Text(S_PARAM9, 0, n.param9);
        w.Text(S_PARAM10, 0, n.param10);
        w.TextIfSet(S_PARAM11, 0, n.param11);
        w.Text(S_REQUESTER_IP, 0, n.requesterIp);
    }
    if (n.command == DISC_ANNOUNCE || n.command == DISC_REPLY) {
        w.U32(U_WEB, 0, (uint32_t{n.webHttps} << 24) | (n.webPort & 0xFFFFFFu));
        if (n.command == DISC_REPLY) {
            // Optional in a reply, while a request always carries the flags because zero was
            // refused at the start.
            if (n.requestFlags != 0) {
                w.U32(U_REQUEST_FLAGS, 0, n.requestFlags);
            }
            if (n.resultCode != 0) {
                w.U32(U_RESULT_CODE, 0, static_cast<uint32_t>(n.resultCode));
            }
        }
        for (int i = 0; i < n.entryCount; ++i) {
            const DiscEntry& e = n.entries[i];
            // An entry lacking its value or its text is skipped, but the others keep their index i
            // and entryCount still includes it, so the receiver sees an empty slot.
            if (e.entryValue != 0 && e.entryText[0] != '\0') {
                w.U32(U_ENTRY_BYTES, i, e.entryByte0 | (e.entryByte1 << 8));
                w.U32(U_ENTRY_VALUE, i, e.entryValue);
                w.Text(S_ENTRY_TEXT, i, e.entryText);
            }
        }
        w.Text(S_MODEL, 0, n.model);
        w.Text(S_TEXT4, 0, n.text4);
        w.TextIfSet(S_TEXT18, 0, n.text18);
        if (n.value10 != 0) {
            w.U32(U_VALUE10, 0, n.value10);
        }
        w.Text(S_TEXT19, 0, n.text19);
        w.TextIfSet(S_TEXT22, 0, n.text22);
    }
    w.TextIfSet(S_TEXT16, 0, n.text16);
    w.TextIfSet(S_TEXT21, 0, n.text21);
    for (int i = 0; i < n.interfaceCount; ++i) {
        const NasInterface& nif = n.interfaces[i];
        if (nif.kind() > 2) {
            continue;  // never sent; the count still includes it
        }
        // The two bits at 12-13 move to the top and those above them close the gap: memory 0x1000
        // becomes wire 0x10000000, and memory 0x4000 becomes wire 0x1000.
        w.U32(U_IF_FLAGS, i, disc_item::PackIfFlags(nif.flags));
        // WriteInterface appends without consulting the writer's result, so the loop must stop
        // here or items would still be added after a failure.
        if (w.result() < 0) {
            break;
        }
        WriteInterface(pkt, i, nif);
    }
    if (n.ipv4A != 0) {
        w.Ipv4(A_CARRIED, 0, n.ipv4A);
    }
    if (n.ipv4B != 0) {
        w.Ipv4(A_CARRIED, 1, n.ipv4B);
    }
    w.TextIfSet(S_TEXT12, 0, n.text12);
    w.TextIfSet(S_TEXT3, 0, n.text3);
    w.TextIfSet(S_HOST_NAME, 0, n.hostName);
    w.TextIfSet(S_TEXT6, 0, n.text6);
    w.TextIfSet(S_TEXT8, 0, n.text8);
    w.TextIfSet(S_TEXT7, 0, n.text7);
    // The single test for all writer calls above; the partly built packet stays in *pkt for the
    // caller to free.
    if (w.result() < 0) {
        return w.result();
    }
    return disc_pkt_total_length(*pkt);
}

}  // namespace tandrel
