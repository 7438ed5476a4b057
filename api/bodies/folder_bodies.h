#pragma once
// Bodies of the NAS folder acts: the get_tree node text and createdir.

#include <string>

namespace tandrel {

// The node text of a folder path for get_tree: "share_folders" for the top ("" or "/"), else the
// path with a leading "/" added when missing.
std::u16string FolderNodeText(const std::u16string& path);

// createdir: "dest_path=<parent>" (a leading "/" added when missing) and "dest_folder=<name>",
// each pair escaped whole, "/" in the parent included.
std::u16string CreateDirBody(const std::u16string& parentPath, const std::u16string& name);

}  // namespace tandrel
