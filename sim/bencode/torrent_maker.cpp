/*
 * Turns a layout into the bytes of a .torrent file. The sizes are summed first, because the total
 * fixes the piece length and that fixes the number of hashes. The info dictionary is then built,
 * put into the root and encoded. Members are added in any order, as Encode sorts them.
 */
#include "sim/bencode/torrent_maker.h"

#include <openssl/sha.h>

#include "sim/bencode/bencode_writer.h"

namespace tandrel::sim {
namespace {

using bencode::Value;

// Big enough that even a large sample keeps its piece table small.
std::uint64_t PieceLengthFor(std::uint64_t total) {
    // Doubles until at most 2048 whole pieces remain or a piece reaches 1 GiB. A total of 1 GiB
    // gives 4096 at 256 KiB, then 2048 at 512 KiB, and stops there.
    std::uint64_t piece = 256 * 1024;
    while (piece < (std::uint64_t{1} << 30) && total / piece > 2048) {
        piece *= 2;
    }
    return piece;
}

// Each entry hashes the seed, '#' and the index, so the same name and count give the same table
// every time.
std::string PieceTable(const std::string& seed, std::uint64_t pieces) {
    std::string table;
    table.reserve(pieces * SHA_DIGEST_LENGTH);
    unsigned char digest[SHA_DIGEST_LENGTH];
    for (std::uint64_t i = 0; i < pieces; ++i) {
        const std::string input = seed + '#' + std::to_string(i);
        SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
        table.append(reinterpret_cast<const char*>(digest), sizeof digest);
    }
    return table;
}

Value PathList(const std::string& path) {
    Value list = Value::List();
    std::size_t start = 0;
    // With <= an empty path still yields one empty component, and so does a trailing slash. For
    // "a/b" start goes 0, 2, 4 and the loop ends.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        list.list.push_back(Value::String(path.substr(start, slash - start)));
        start = slash + 1;
    }
    return list;
}

}  // namespace

std::string MakeTorrentFile(const TorrentLayout& layout) {
    std::uint64_t total = 0;
    for (const TorrentFile& file : layout.files) {
        total += file.size;
    }
    const std::uint64_t pieceLength = PieceLengthFor(total);
    Value info = Value::Dict();
    info.dict.emplace_back("name", Value::String(layout.name));
    info.dict.emplace_back("piece length", Value::Integer(static_cast<std::int64_t>(pieceLength)));
    // Rounded up so a partial last piece gets its hash; PiecesFit in the reader counts the same
    // way.
    info.dict.emplace_back(
        "pieces", Value::String(PieceTable(layout.name, (total + pieceLength - 1) / pieceLength)));
    if (layout.multiFile) {
        Value files = Value::List();
        for (const TorrentFile& file : layout.files) {
            Value entry = Value::Dict();
            entry.dict.emplace_back("length", Value::Integer(static_cast<std::int64_t>(file.size)));
            entry.dict.emplace_back("path", PathList(file.path));
            files.list.push_back(std::move(entry));
        }
        info.dict.emplace_back("files", std::move(files));
    } else {
        info.dict.emplace_back("length", Value::Integer(static_cast<std::int64_t>(total)));
    }
    Value root = Value::Dict();
    root.dict.emplace_back("announce", Value::String(layout.announce));
    root.dict.emplace_back("created by", Value::String("nas-sim"));
    root.dict.emplace_back("info", std::move(info));
    return bencode::Encode(root);
}

}  // namespace tandrel::sim
