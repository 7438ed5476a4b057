/*
 * Reads torrent metadata from raw bytes and brings magnet hashes into the same form.
 * ReadTorrentMeta parses the input, then checks the name, the files and the piece table in turn,
 * and hashes the info dictionary last. The helpers share a running total size, which bounds the
 * whole torrent rather than one file. Both ways to an info hash end in lower-case hex, so their
 * results can be compared as strings.
 */
#include "sim/bencode/torrent_meta.h"

#include <openssl/sha.h>

#include <array>

#include "sim/bencode/bencode_parser.h"
#include "sim/state/utf8_text.h"
#include "sim/text/windows1252.h"

namespace tandrel::sim {
namespace {

constexpr std::uint64_t kLargestTotal = std::uint64_t{1} << 50;  // a petabyte
constexpr std::int64_t kLargestPiece = std::int64_t{1} << 30;

// Returns false so a caller can refuse in one statement. `error` is written without a test and
// must not be null.
bool Fail(std::string* error, const char* why) {
    *error = why;
    return false;
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return out;
}

// Decided for each string by itself, so one torrent may mix both encodings.
std::string AsUtf8(const std::string& bytes) {
    return IsValidUtf8(bytes) ? bytes : Windows1252ToUtf8(bytes);
}

// One name or path component that can be placed into a folder without leaving it.
bool IsSafeComponent(const std::string& text) {
    // The 255 limit counts bytes of the converted UTF-8 text, not characters.
    if (text.empty() || text == "." || text == ".." || text.size() > 255) {
        return false;
    }
    for (const char c : text) {
        // Without the cast, a signed char holding a byte from 0x80 up would be negative, pass as a
        // control byte and get every non-ASCII name refused.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// The ".utf-8" variant wins when it is a string.
const bencode::Value* TextMember(const bencode::Value& dict, const std::string& key) {
    const bencode::Value* utf8 = dict.Find(key + ".utf-8");
    if (utf8 != nullptr && utf8->isString()) {
        return utf8;
    }
    const bencode::Value* plain = dict.Find(key);
    return plain != nullptr && plain->isString() ? plain : nullptr;
}

// Same preference as TextMember: a ".utf-8" member of the wrong type is passed over and the plain
// key is tried.
const bencode::Value* ListMember(const bencode::Value& dict, const std::string& key) {
    const bencode::Value* utf8 = dict.Find(key + ".utf-8");
    if (utf8 != nullptr && utf8->isList()) {
        return utf8;
    }
    const bencode::Value* plain = dict.Find(key);
    return plain != nullptr && plain->isList() ? plain : nullptr;
}

// Adds the length to *total only when it is accepted; a refused one leaves the total as it was.
bool ReadSize(const bencode::Value* length, std::uint64_t* total, std::uint64_t* size) {
    if (length == nullptr || !length->isInteger() || length->integer < 0) {
        return false;
    }
    *size = static_cast<std::uint64_t>(length->integer);
    // Compared by subtraction so nothing can wrap. It relies on *total starting at 0 and never
    // passing kLargestTotal, which this very check keeps true.
    if (*size > kLargestTotal - *total) {
        return false;
    }
    *total += *size;
    return true;
}

// The caller has checked that `files` is a list. Entries go into meta as they are read, so a
// refusal leaves it half filled; ReadTorrentMeta then drops its local copy.
bool ReadFileList(const bencode::Value& files, TorrentMeta* meta, std::string* error) {
    if (files.list.empty()) {
        return Fail(error, "the file list is empty");
    }
    if (files.list.size() > kMaxTorrentFiles) {
        return Fail(error, "too many files");
    }
    for (const bencode::Value& entry : files.list) {
        if (!entry.isDict()) {
            return Fail(error, "a file entry is not a dictionary");
        }
        TorrentFile file;
        if (!ReadSize(entry.Find("length"), &meta->totalSize, &file.size)) {
            return Fail(error, "a file has no valid length");
        }
        const bencode::Value* path = ListMember(entry, "path");
        if (path == nullptr || path->list.empty() || path->list.size() > 64) {
            return Fail(error, "a file has no valid path");
        }
        for (const bencode::Value& part : path->list) {
            if (!part.isString()) {
                return Fail(error, "a path component is not a string");
            }
            // Converted before it is checked, because the converted text is what ends up in the
            // path.
            const std::string component = AsUtf8(part.text);
            if (!IsSafeComponent(component)) {
                return Fail(error, "a path component is not allowed");
            }
            // No component can contain '/', so the joined path splits back into the same parts:
            // "a" and "b" give "a/b".
            file.path += (file.path.empty() ? "" : "/") + component;
        }
        meta->files.push_back(std::move(file));
    }
    return true;
}

// The piece table must cover the data exactly, as every client checks before it downloads.
bool PiecesFit(const bencode::Value& info, std::uint64_t total) {
    const bencode::Value* length = info.Find("piece length");
    const bencode::Value* pieces = info.Find("pieces");
    if (length == nullptr || !length->isInteger() || length->integer <= 0 ||
        length->integer > kLargestPiece || pieces == nullptr || !pieces->isString() ||
        pieces->text.size() % 20 != 0) {
        return false;
    }
    const auto pieceLength = static_cast<std::uint64_t>(length->integer);
    // Rounded up: 600000 bytes in pieces of 262144 need 3 hashes, a table of 60 bytes. The limits
    // of 2^50 and 2^30 keep the sum far from overflow, and a total of 0 expects an empty table.
    const std::uint64_t expected = (total + pieceLength - 1) / pieceLength;
    return pieces->text.size() / 20 == expected;
}

// Letters of either case give 0 to 25 and '2' to '7' give 26 to 31; anything else is -1.
int Base32Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '2' && c <= '7') return c - '2' + 26;
    return -1;
}

}  // namespace

bool ReadTorrentMeta(std::string_view bytes, TorrentMeta* out, std::string* error) {
    bencode::Value root;
    std::string why;
    if (!bencode::Parse(bytes, bencode::Limits{}, &root, &why)) {
        *error = "not a torrent file: " + why;
        return false;
    }
    if (!root.isDict()) {
        return Fail(error, "not a torrent file: no dictionary");
    }
    const bencode::Value* info = root.Find("info");
    if (info == nullptr || !info->isDict()) {
        return Fail(error, "not a torrent file: no info dictionary");
    }
    // Filled locally and moved to `out` after the last check, so a refusal leaves `out` untouched.
    TorrentMeta meta;
    const bencode::Value* name = TextMember(*info, "name");
    if (name == nullptr) {
        return Fail(error, "the torrent has no name");
    }
    meta.name = AsUtf8(name->text);
    if (!IsSafeComponent(meta.name)) {
        return Fail(error, "the torrent's name is not allowed");
    }
    // The presence of "files" decides the kind of torrent; a "length" beside it is not looked at.
    const bencode::Value* files = info->Find("files");
    if (files != nullptr) {
        if (!files->isList()) {
            return Fail(error, "the file list is not a list");
        }
        meta.multiFile = true;
        if (!ReadFileList(*files, &meta, error)) {
            return false;
        }
    } else {
        TorrentFile file;
        if (!ReadSize(info->Find("length"), &meta.totalSize, &file.size)) {
            return Fail(error, "the torrent has no valid length");
        }
        // A single file has no path of its own, so it takes the torrent's name, already checked
        // above.
        file.path = meta.name;
        meta.files.push_back(std::move(file));
    }
    if (!PiecesFit(*info, meta.totalSize)) {
        return Fail(error, "the piece table does not fit the files");
    }
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    // Hashes the info bytes as they stand in the input. Encoding the parsed value again would sort
    // its keys and could give another hash.
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data() + info->begin),
         info->end - info->begin, digest.data());
    meta.infoHash = Hex(digest.data(), digest.size());
    *out = std::move(meta);
    return true;
}

// The length alone tells hex from base32. *hexHash is written only on success.
bool InfoHashFromBtih(std::string_view btih, std::string* hexHash) {
    if (btih.size() == 40) {
        std::string hex;
        for (const char c : btih) {
            const bool digit = (c >= '0' && c <= '9');
            const bool lower = (c >= 'a' && c <= 'f');
            const bool upper = (c >= 'A' && c <= 'F');
            if (!digit && !lower && !upper) {
                return false;
            }
            hex.push_back(upper ? static_cast<char>(c - 'A' + 'a') : c);
        }
        *hexHash = hex;
        return true;
    }
    if (btih.size() == 32) {
        // 32 characters of 5 bits make 160 bits, exactly these 20 bytes, so count cannot run past
        // the end.
        std::array<unsigned char, 20> bytes{};
        std::uint64_t buffer = 0;
        int bits = 0;
        std::size_t count = 0;
        for (const char c : btih) {
            const int value = Base32Value(c);
            if (value < 0) {
                return false;
            }
            // Gathers 5 bits at a time and takes a byte once 8 are there. "MF" is 12 and 5: the
            // buffer holds 389 with 10 bits, 389 >> 2 gives 0x61, and 2 bits wait for the next
            // character. Older bits stay above and are masked off.
            buffer = (buffer << 5) | static_cast<std::uint64_t>(value);
            bits += 5;
            if (bits >= 8) {
                bits -= 8;
                bytes[count++] = static_cast<unsigned char>((buffer >> bits) & 0xFF);
            }
        }
        *hexHash = Hex(bytes.data(), bytes.size());
        return true;
    }
    return false;
}

}  // namespace tandrel::sim
