#pragma once
// Records of the folder-tree act: the sub-folders of the node last listed.

#include <string>
#include <vector>

namespace tandrel {

struct FolderNode {
    std::u16string name;

    bool operator==(const FolderNode&) const = default;
};

struct FolderState {
    std::u16string node;  // the node the list belongs to
    std::vector<FolderNode> folders;
};

}  // namespace tandrel
