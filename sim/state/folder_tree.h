#pragma once
// The NAS's share folders, their sub-folders and the files downloads put there, kept in memory
// only. Each share lies on a volume of a fixed size; the files on it are what fills it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::sim {

struct FolderEntry {
    bool folder = true;
    std::uint64_t size = 0;                                        // files only
    std::map<std::string, std::unique_ptr<FolderEntry>> children;  // by name, case-sensitive
};

struct Volume {
    std::string name;
    std::uint64_t capacity = 0;
};

struct ShareFolder {
    std::string name;
    int volume = 0;
    FolderEntry root;
};

// A name that may become a folder: not empty, not "." or "..", at most 255 bytes, no '/', '\\',
// control characters or the characters other systems refuse in names (":*?\"<>|").
bool IsValidEntryName(std::string_view name);
// "/Share/a/b" into {"Share","a","b"}. Refused: no leading '/', empty, "." or ".." components,
// more than 32 levels. A trailing '/' is allowed. "/" alone gives no components.
bool SplitFolderPath(std::string_view path, std::vector<std::string>* parts);
std::string JoinFolderPath(const std::vector<std::string>& parts);

class FolderTree {
  public:
    static constexpr std::size_t kMaxEntries = 400000;

    int AddVolume(std::string name, std::uint64_t capacity);
    bool AddShare(const std::string& name, int volume);

    const std::vector<ShareFolder>& shares() const { return shares_; }
    const std::vector<Volume>& volumes() const { return volumes_; }

    // A folder by its path; null when it does not exist or is a file. "/" has no folder.
    const FolderEntry* FindFolder(std::string_view path) const;
    bool FolderExists(std::string_view path) const { return FindFolder(path) != nullptr; }
    // The volume a path lies on, -1 when the path names no share.
    int VolumeOf(std::string_view path) const;
    std::uint64_t UsedBytes(int volume) const;
    std::uint64_t FreeBytes(int volume) const;

    enum class MakeResult { Made, NoParent, Exists, BadName, TooMany };
    MakeResult MakeFolder(std::string_view parentPath, std::string_view name);
    // The folder and its missing parents, inside an existing share.
    bool MakeFolders(std::string_view path);
    // A file at `relative` ("a/b.iso") below the folder `folderPath`, with the folders between;
    // an existing file of that name takes the new size. False when the way is blocked by a file
    // or the tree is full.
    bool PutFile(std::string_view folderPath, std::string_view relative, std::uint64_t size);
    // Removes the file or folder `name` in `folderPath`; false when there is none.
    bool RemoveEntry(std::string_view folderPath, std::string_view name);

    std::size_t entryCount() const { return entries_; }

  private:
    FolderEntry* FindFolderMutable(const std::vector<std::string>& parts);
    const ShareFolder* FindShare(std::string_view name) const;

    std::vector<Volume> volumes_;
    std::vector<ShareFolder> shares_;
    std::size_t entries_ = 0;
};

}  // namespace tandrel::sim
