/*
 * Parses one bencoded value, with everything nested in it, into a Value tree. Parse checks the
 * input size, lets a Reader descend recursively from depth 1 and then insists that no bytes are
 * left over. The Reader's methods share one cursor, and each leaves it just behind what it has
 * read, so the next can go on from there. A failure records its message and travels up as false
 * through every level, and the caller's Value is written only after complete success.
 */
#include "sim/bencode/bencode_parser.h"

#include <cstdint>
#include <set>

namespace tandrel::sim::bencode {
namespace {

// Serves for one parse: cursor, value count and error are never reset. It holds a view of the
// input and a reference to the limits, so both must outlive it.
class Reader {
  public:
    Reader(std::string_view input, const Limits& limits) : in_(input), limits_(limits) {}

    // Picks the reader by the first byte without consuming it, since for a string that byte is
    // already part of the length. The recursion through ReadList and ReadDict passes depth + 1, so
    // maxDepth bounds the use of the stack.
    bool ReadValue(int depth, Value* out) {
        if (depth > limits_.maxDepth) {
            return Fail("nested too deeply");
        }
        // Counts over the whole input, containers included, but not dictionary keys, which go
        // straight to ReadString: d1:ai1ee counts as 2, the dictionary and the integer.
        if (++values_ > limits_.maxValues) {
            return Fail("too many values");
        }
        if (pos_ >= in_.size()) {
            return Fail("unexpected end");
        }
        const std::size_t begin = pos_;
        const char c = in_[pos_];
        bool ok = false;
        if (c == 'i') {
            ok = ReadInteger(out);
        } else if (c >= '0' && c <= '9') {
            out->type = Value::Type::String;
            ok = ReadString(&out->text);
        } else if (c == 'l') {
            ok = ReadList(depth, out);
        } else if (c == 'd') {
            ok = ReadDict(depth, out);
        } else {
            return Fail("unexpected byte at " + std::to_string(pos_));
        }
        // The half-open range of bytes that the value takes up in the input, markers included: in
        // li1ee the integer has begin 1 and end 4.
        out->begin = begin;
        out->end = pos_;
        return ok;
    }

    bool AtEnd() const { return pos_ == in_.size(); }
    std::size_t position() const { return pos_; }
    const std::string& error() const { return error_; }

  private:
    // Keeps the first message, the one closest to the cause, and returns false so that callers can
    // fail in a single statement.
    bool Fail(std::string why) {
        if (error_.empty()) {
            error_ = std::move(why);
        }
        return false;
    }

    // Digits up to `stop`, no leading zero unless the number is 0, at most 19 digits.
    bool ReadDigits(char stop, std::uint64_t* value) {
        const std::size_t start = pos_;
        std::uint64_t number = 0;
        while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
            // Nineteen digits reach at most 9999999999999999999, which is below 2^64, so the
            // multiplication below cannot overflow.
            if (pos_ - start >= 19) {
                return Fail("number too long");
            }
            number = number * 10 + static_cast<std::uint64_t>(in_[pos_] - '0');
            ++pos_;
        }
        const std::size_t count = pos_ - start;
        if (count == 0) {
            return Fail("number without digits");
        }
        // A single 0 is fine, but i01e and 03:abc are refused.
        if (count > 1 && in_[start] == '0') {
            return Fail("number with a leading zero");
        }
        if (pos_ >= in_.size() || in_[pos_] != stop) {
            return Fail(std::string("number not ended by '") + stop + "'");
        }
        // Steps over the stop character, so that the cursor stands on the first byte after the
        // number.
        ++pos_;
        *value = number;
        return true;
    }

    bool ReadInteger(Value* out) {
        ++pos_;  // 'i'
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        std::uint64_t magnitude = 0;
        if (!ReadDigits('e', &magnitude)) {
            return false;
        }
        if (negative && magnitude == 0) {
            return Fail("negative zero");
        }
        // The negative range reaches one further than the positive: 9223372036854775808 is
        // accepted with a minus sign and refused without.
        const std::uint64_t limit =
            negative ? std::uint64_t{INT64_MAX} + 1 : std::uint64_t{INT64_MAX};
        if (magnitude > limit) {
            return Fail("integer outside 64 bits");
        }
        out->type = Value::Type::Integer;
        // Negates while still unsigned, because the magnitude of INT64_MIN does not fit a signed
        // 64-bit integer. For 5 the subtraction wraps to 2^64 - 5, which converts to -5.
        out->integer = negative ? static_cast<std::int64_t>(0 - magnitude)
                                : static_cast<std::int64_t>(magnitude);
        return true;
    }

    bool ReadString(std::string* out) {
        std::uint64_t length = 0;
        if (!ReadDigits(':', &length)) {
            return false;
        }
        // Compared with what remains of the input; pos_ never passes the end, so the subtraction
        // cannot wrap. After this test the length is known to fit std::size_t for the casts below.
        if (length > in_.size() - pos_) {
            return Fail("string runs past the end");
        }
        out->assign(in_.substr(pos_, static_cast<std::size_t>(length)));
        pos_ += static_cast<std::size_t>(length);
        return true;
    }

    bool ReadList(int depth, Value* out) {
        ++pos_;  // 'l'
        out->type = Value::Type::List;
        while (pos_ < in_.size() && in_[pos_] != 'e') {
            // The element is added first and filled in place. The pointer stays valid because the
            // recursive call adds to the child's own containers and not to this list.
            out->list.emplace_back();
            if (!ReadValue(depth + 1, &out->list.back())) {
                return false;
            }
        }
        if (pos_ >= in_.size()) {
            return Fail("list not ended");
        }
        ++pos_;
        return true;
    }

    bool ReadDict(int depth, Value* out) {
        ++pos_;  // 'd'
        out->type = Value::Type::Dict;
        // Used only to find repeated keys. The order of the keys is not checked, and out->dict
        // keeps them as they came.
        std::set<std::string> seen;
        while (pos_ < in_.size() && in_[pos_] != 'e') {
            // Tested here so that a key of another type gets its own message instead of
            // ReadDigits' complaint about missing digits.
            if (in_[pos_] < '0' || in_[pos_] > '9') {
                return Fail("dictionary key is not a string");
            }
            std::string key;
            if (!ReadString(&key)) {
                return false;
            }
            if (!seen.insert(key).second) {
                return Fail("dictionary key given twice");
            }
            out->dict.emplace_back(std::move(key), Value());
            if (!ReadValue(depth + 1, &out->dict.back().second)) {
                return false;
            }
        }
        if (pos_ >= in_.size()) {
            return Fail("dictionary not ended");
        }
        ++pos_;
        return true;
    }

    std::string_view in_;
    const Limits& limits_;
    std::size_t pos_ = 0;
    std::size_t values_ = 0;
    std::string error_;
};

}  // namespace

// An input of exactly maxInput bytes is still accepted. The error text is written only on failure.
bool Parse(std::string_view input, const Limits& limits, Value* out, std::string* error) {
    if (input.size() > limits.maxInput) {
        *error = "input larger than " + std::to_string(limits.maxInput) + " bytes";
        return false;
    }
    if (input.empty()) {
        *error = "empty input";
        return false;
    }
    Reader reader(input, limits);
    // Read into a local, so that a failure halfway leaves the caller's value untouched.
    Value value;
    if (!reader.ReadValue(1, &value)) {
        *error = reader.error();
        return false;
    }
    // Exactly one value is allowed: i1ei2e is refused with position 3, where the second integer
    // starts.
    if (!reader.AtEnd()) {
        *error = "bytes after the value at " + std::to_string(reader.position());
        return false;
    }
    *out = std::move(value);
    return true;
}

}  // namespace tandrel::sim::bencode
