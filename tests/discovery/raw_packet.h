#pragma once
// Hand-assembled packets for tests, built byte by byte without the codec's own builder.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tandrel::test {

class RawPacket {
  public:
    explicit RawPacket(uint8_t command = 2, uint8_t state = 1) {
        bytes_ = {'@', 'V', 'e', 'l', 'M', 'o', 'r', 'a', 0, 36, 36, state, command};
        bytes_.resize(36, 0);
    }

    // An item with the given header; the value is padded to a multiple of 4.
    RawPacket& Item(uint8_t cls, uint8_t type, uint8_t index, std::vector<uint8_t> value) {
        return ItemWithLength(cls, type, index, value, static_cast<uint8_t>(value.size()));
    }
    // An item whose length byte says `declared` whatever the value holds.
    RawPacket& ItemWithLength(uint8_t cls, uint8_t type, uint8_t index,
                              const std::vector<uint8_t>& value, uint8_t declared) {
        bytes_.insert(bytes_.end(), {cls, type, index, declared});
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        bytes_.resize((bytes_.size() + 3) & ~size_t{3}, 0);
        return SetTotal(bytes_.size());
    }
    RawPacket& U32(uint8_t type, uint8_t index, uint32_t v) {
        return Item(1, type, index,
                    {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    // A string item holding `text` and, unless told otherwise, its NUL.
    RawPacket& Str(uint8_t type, uint8_t index, const std::string& text, bool nul = true) {
        std::vector<uint8_t> value(text.begin(), text.end());
        if (nul) {
            value.push_back(0);
        }
        return Item(4, type, index, value);
    }
    RawPacket& SetTotal(size_t total) {
        bytes_[8] = static_cast<uint8_t>(total >> 8);
        bytes_[9] = static_cast<uint8_t>(total);
        return *this;
    }
    RawPacket& Set(size_t offset, uint8_t value) {
        bytes_[offset] = value;
        return *this;
    }
    // Makes all bytes XOR to zero through byte 15.
    RawPacket& Seal() {
        bytes_[15] = 0;
        uint8_t x = 0;
        for (uint8_t b : bytes_) {
            x ^= b;
        }
        bytes_[15] = x;
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// The (class, type, index) of every item of a plain packet, walked without the codec.
struct ItemId {
    int cls, type, index;
    bool operator==(const ItemId&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ItemId& id) {
    return os << id.cls << '/' << id.type << '#' << id.index;
}
inline std::vector<ItemId> ItemIds(const uint8_t* pkt) {
    std::vector<ItemId> ids;
    const size_t total = (size_t{pkt[8]} << 8) | pkt[9];
    for (size_t at = 36; at + 4 <= total; at += 4 + ((pkt[at + 3] + 3u) & ~3u)) {
        ids.push_back({pkt[at], pkt[at + 1], pkt[at + 2]});
    }
    return ids;
}

}  // namespace tandrel::test
