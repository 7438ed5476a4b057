/*
 * Shares are kept as trees of owned entries. A path is split into components, the first picks the
 * share and the rest are walked through the child maps. Adding and removing use the same split and
 * walk, and both adjust entries_, so kMaxEntries limits the sub-folders and files of all shares
 * together, share roots not counted. Used space is not stored but summed from the file sizes at
 * each call, so it cannot drift from the tree.
 */
#include "sim/state/folder_tree.h"

namespace tandrel::sim {
namespace {

// The share name counts as one level, which leaves 31 below it. MakeFolder and PutFile keep to
// this too, so it also bounds the recursion of SizeOf and CountEntries.
constexpr std::size_t kMaxLevels = 32;

// Recurses through the children and ignores a folder's own size field, so an empty folder counts
// as 0.
std::uint64_t SizeOf(const FolderEntry& entry) {
    if (!entry.folder) {
        return entry.size;
    }
    std::uint64_t total = 0;
    for (const auto& [name, child] : entry.children) {
        total += SizeOf(*child);
    }
    return total;
}

// Counts what lies below the entry, not the entry itself; RemoveEntry adds that one. A folder with
// a file and a sub-folder of two files gives 2 + 0 + 2 = 4.
std::size_t CountEntries(const FolderEntry& entry) {
    std::size_t count = entry.children.size();
    for (const auto& [name, child] : entry.children) {
        count += CountEntries(*child);
    }
    return count;
}

}  // namespace

bool IsValidEntryName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) {
        return false;
    }
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// `parts` is written on success alone, so a refused path leaves the caller's vector as it was.
// Characters in the components are not checked here; that is left to IsValidEntryName.
bool SplitFolderPath(std::string_view path, std::vector<std::string>* parts) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    std::vector<std::string> out;
    std::size_t start = 1;
    // "/Share/a/" ends the loop after "a", since start is then 9, the length of the path.
    // "/Share//a" finds a slash at start, which makes an empty component and a refusal.
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            slash = path.size();
        }
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || out.size() >= kMaxLevels) {
            return false;
        }
        out.emplace_back(part);
        start = slash + 1;
    }
    *parts = std::move(out);
    return true;
}

// The inverse of SplitFolderPath: no components give "/" again, and a trailing '/' does not come
// back.
std::string JoinFolderPath(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts) {
        path += "/" + part;
    }
    return path.empty() ? "/" : path;
}

// The returned index is the volume's number in the other calls. Volumes are not removed, so it
// stays valid.
int FolderTree::AddVolume(std::string name, std::uint64_t capacity) {
    volumes_.push_back({std::move(name), capacity});
    return static_cast<int>(volumes_.size()) - 1;
}

bool FolderTree::AddShare(const std::string& name, int volume) {
    if (!IsValidEntryName(name) || FindShare(name) != nullptr || volume < 0 ||
        volume >= static_cast<int>(volumes_.size())) {
        return false;
    }
    // Growing the vector can move the share roots, so a root pointer from FindFolder holds only
    // until the next share is added.
    shares_.push_back(ShareFolder{name, volume, FolderEntry{}});
    return true;
}

const ShareFolder* FolderTree::FindShare(std::string_view name) const {
    for (const ShareFolder& share : shares_) {
        if (share.name == name) {
            return &share;
        }
    }
    return nullptr;
}

// The shared walk behind lookups and changes. It gives null for no components, an unknown share, a
// missing child or a file on the way, so a non-null result is a folder.
FolderEntry* FolderTree::FindFolderMutable(const std::vector<std::string>& parts) {
    if (parts.empty()) {
        return nullptr;
    }
    auto* share = const_cast<ShareFolder*>(FindShare(parts[0]));
    if (share == nullptr) {
        return nullptr;
    }
    FolderEntry* folder = &share->root;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const auto child = folder->children.find(parts[i]);
        if (child == folder->children.end() || !child->second->folder) {
            return nullptr;
        }
        folder = child->second.get();
    }
    return folder;
}

const FolderEntry* FolderTree::FindFolder(std::string_view path) const {
    std::vector<std::string> parts;
    if (!SplitFolderPath(path, &parts)) {
        return nullptr;
    }
    // Casting const away is sound because the walk changes nothing and the result goes out as
    // const again.
    return const_cast<FolderTree*>(this)->FindFolderMutable(parts);
}

// Looks at the first component alone: "/Public/none" gives the volume of Public even if that
// sub-folder does not exist.
int FolderTree::VolumeOf(std::string_view path) const {
    std::vector<std::string> parts;
    if (!SplitFolderPath(path, &parts) || parts.empty()) {
        return -1;
    }
    const ShareFolder* share = FindShare(parts[0]);
    return share != nullptr ? share->volume : -1;
}

std::uint64_t FolderTree::UsedBytes(int volume) const {
    std::uint64_t used = 0;
    for (const ShareFolder& share : shares_) {
        if (share.volume == volume) {
            used += SizeOf(share.root);
        }
    }
    return used;
}

std::uint64_t FolderTree::FreeBytes(int volume) const {
    if (volume < 0 || volume >= static_cast<int>(volumes_.size())) {
        return 0;
    }
    const std::uint64_t used = UsedBytes(volume);
    const std::uint64_t capacity = volumes_[static_cast<std::size_t>(volume)].capacity;
    // PutFile does not compare sizes with the capacity, so more can be used than the volume holds.
    // With capacity 100 and 120 used, the unsigned subtraction would wrap to a huge number; this
    // gives 0.
    return used >= capacity ? 0 : capacity - used;
}

// The order of the checks decides which result is reported when several apply. "/" as parent gives
// NoParent, so shares come from AddShare alone.
FolderTree::MakeResult FolderTree::MakeFolder(std::string_view parentPath, std::string_view name) {
    std::vector<std::string> parts;
    if (!SplitFolderPath(parentPath, &parts)) {
        return MakeResult::NoParent;
    }
    FolderEntry* parent = FindFolderMutable(parts);
    if (parent == nullptr) {
        return MakeResult::NoParent;
    }
    if (!IsValidEntryName(name)) {
        return MakeResult::BadName;
    }
    // A child of a 32-level parent would be on level 33, which SplitFolderPath refuses, so no path
    // could reach it.
    if (parts.size() >= kMaxLevels) {
        return MakeResult::TooMany;
    }
    // A file of that name also counts as Exists; MakeFolders tells the two apart by looking the
    // path up afterwards.
    if (parent->children.count(std::string(name)) != 0) {
        return MakeResult::Exists;
    }
    if (entries_ >= kMaxEntries) {
        return MakeResult::TooMany;
    }
    parent->children.emplace(std::string(name), std::make_unique<FolderEntry>());
    ++entries_;
    return MakeResult::Made;
}

// Makes one level at a time from the share down. Levels made before a failure stay.
bool FolderTree::MakeFolders(std::string_view path) {
    std::vector<std::string> parts;
    if (!SplitFolderPath(path, &parts) || parts.empty() || FindShare(parts[0]) == nullptr) {
        return false;
    }
    std::vector<std::string> current = {parts[0]};
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const MakeResult made = MakeFolder(JoinFolderPath(current), parts[i]);
        if (made != MakeResult::Made && made != MakeResult::Exists) {
            return false;
        }
        current.push_back(parts[i]);
        if (FindFolderMutable(current) == nullptr) {
            return false;  // a file of that name is in the way
        }
    }
    return true;
}

// Gives `relative` a leading '/' so that it passes the same component checks as a full path.
// Folders made on the way stay if a later component is refused.
bool FolderTree::PutFile(std::string_view folderPath, std::string_view relative,
                         std::uint64_t size) {
    std::vector<std::string> parts;
    std::vector<std::string> inside;
    if (!SplitFolderPath(folderPath, &parts) ||
        !SplitFolderPath("/" + std::string(relative), &inside) || inside.empty() ||
        parts.size() + inside.size() > kMaxLevels) {
        return false;
    }
    FolderEntry* folder = FindFolderMutable(parts);
    if (folder == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < inside.size(); ++i) {
        const bool last = i + 1 == inside.size();
        if (!IsValidEntryName(inside[i])) {
            return false;
        }
        auto found = folder->children.find(inside[i]);
        if (found == folder->children.end()) {
            // Checked for new entries alone, so an existing file can still change its size when
            // the tree is full.
            if (entries_ >= kMaxEntries) {
                return false;
            }
            auto entry = std::make_unique<FolderEntry>();
            // For "a/b.iso", "a" becomes a folder and "b.iso", the last component, a file.
            entry->folder = !last;
            found = folder->children.emplace(inside[i], std::move(entry)).first;
            ++entries_;
        }
        FolderEntry& entry = *found->second;
        if (last) {
            if (entry.folder) {
                return false;
            }
            entry.size = size;
            return true;
        }
        if (!entry.folder) {
            return false;
        }
        folder = &entry;
    }
    return false;
}

bool FolderTree::RemoveEntry(std::string_view folderPath, std::string_view name) {
    std::vector<std::string> parts;
    if (!SplitFolderPath(folderPath, &parts)) {
        return false;
    }
    FolderEntry* folder = FindFolderMutable(parts);
    if (folder == nullptr) {
        return false;
    }
    const auto found = folder->children.find(std::string(name));
    if (found == folder->children.end()) {
        return false;
    }
    // Must come before the erase, which destroys the whole subtree and leaves nothing to count.
    entries_ -= 1 + CountEntries(*found->second);
    folder->children.erase(found);
    return true;
}

}  // namespace tandrel::sim
