#pragma once
// Value types, results and raw values of the registry store.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::platform {

// The registry's value type numbers (stored as they are, so exports keep their meaning).
enum class RegType : std::uint32_t {
    kNone = 0,
    kSz = 1,
    kExpandSz = 2,
    kBinary = 3,
    kDword = 4,
    kDwordBigEndian = 5,
    kMultiSz = 7,
    kQword = 11,
};

enum class RegStatus {
    kOk,
    kNotFound,         // the key or value does not exist (a missing key cannot be opened)
    kNoMoreItems,      // an enumeration index past the last item
    kWrongType,        // the value exists with another type, or a size its type cannot have
    kInvalidArgument,  // an empty or over-long name, a text of odd byte length, the root itself
    kBusy,             // other processes held the store for longer than the busy time-out
    kDamaged,          // the database file turned out to be damaged while in use
    kIoError,          // any other failure of the file or the database
};

// A short English description for messages and logs.
const char* StatusText(RegStatus status);

// A value as stored: its type and its bytes. REG_SZ data are the text's UTF-16LE code units
// without a terminator; REG_DWORD data are four little-endian bytes.
struct RegValue {
    RegType type = RegType::kNone;
    std::vector<std::uint8_t> data;
};

struct RegNamedValue {
    std::u16string name;
    RegValue value;
};

// Little-endian byte forms of the two common value types.
std::vector<std::uint8_t> TextBytes(std::u16string_view text);
bool BytesToText(const std::vector<std::uint8_t>& bytes, std::u16string& text);
std::vector<std::uint8_t> DwordBytes(std::uint32_t value);

}  // namespace tandrel::platform
