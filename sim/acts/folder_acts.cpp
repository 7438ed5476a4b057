// The file explorer's folder tree: get_tree lists a node ("share_folders" for the shares, a
// folder path otherwise; "/" lists the shares as well), createdir makes one folder in an
// existing one. Folders have cls 2 and files cls 1; folders come first, names in any-case order.

#include <algorithm>

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"

namespace tandrel::sim {
namespace {

constexpr int kFolderClass = 2;
constexpr int kFileClass = 1;

// Changes ASCII letters only, whatever the locale. Bytes of multi-byte UTF-8 characters pass
// unchanged, so an accented capital is not folded.
std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool HasSubfolder(const FolderEntry& folder) {
    return std::any_of(folder.children.begin(), folder.children.end(),
                       [](const auto& child) { return child.second->folder; });
}

Json::Value Element(const std::string& parent, const std::string& name, const FolderEntry& entry) {
    Json::Value element(Json::objectValue);
    element["text"] = name;
    // The root is the one parent that already ends in a slash: "/" and "Public" give "/Public",
    // while "/Public" and "a" give "/Public/a".
    element["id"] = (parent == "/" ? "" : parent) + "/" + name;
    element["cls"] = entry.folder ? kFolderClass : kFileClass;
    // A folder holding only files is a leaf too, so this member does not tell files from folders;
    // cls does.
    element["leaf"] = entry.folder ? !HasSubfolder(entry) : true;
    if (!entry.folder) {
        element["size"] = static_cast<Json::UInt64>(entry.size);
    }
    return element;
}

Json::Value ShareList(const FolderTree& folders) {
    Json::Value list(Json::arrayValue);
    for (const ShareFolder& share : folders.shares()) {
        list.append(Element("/", share.name, share.root));
    }
    return list;
}

SimReply GetTree(const HaulbayCall& call, HaulbayWorld& world) {
    const std::optional<std::string> node = call.fields.Find("node");
    if (!node || node->empty()) {
        return FailureReply(error_code::kBadParameter);
    }
    Json::Value reply = SuccessObject();
    // The two share listings differ in the member that holds them: "share_folders" for this node
    // name, "datas" for the root path.
    if (*node == "share_folders") {
        reply["share_folders"] = ShareList(world.folders);
        return SendJson(reply);
    }
    std::vector<std::string> parts;
    if (!SplitFolderPath(*node, &parts)) {
        return FailureReply(error_code::kBadParameter);
    }
    if (parts.empty()) {
        reply["datas"] = ShareList(world.folders);
        return SendJson(reply);
    }
    const FolderEntry* folder = world.folders.FindFolder(*node);
    if (folder == nullptr) {
        return FailureReply(error_code::kNoSuchFolder);
    }
    // Pointers to the entries are sorted, not copies; this handler changes nothing in the tree
    // before the reply is built.
    std::vector<std::pair<std::string, const FolderEntry*>> entries;
    for (const auto& [name, entry] : folder->children) {
        entries.emplace_back(name, entry.get());
    }
    // Names that differ only in case compare equal, and the stable sort leaves them in the order
    // of children. With a folder "b" and files "A" and "c" the result is b, A, c.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.second->folder != b.second->folder) {
            return a.second->folder;
        }
        return Lowered(a.first) < Lowered(b.first);
    });
    // Ids start from the split and rejoined path, not from the client's own spelling of it.
    const std::string parent = JoinFolderPath(parts);
    Json::Value datas(Json::arrayValue);
    for (const auto& [name, entry] : entries) {
        datas.append(Element(parent, name, *entry));
    }
    reply["datas"] = std::move(datas);
    return SendJson(reply);
}

// The order of the conditions matters: the path is split only once both fields are known to be
// there, and parts is looked at only after a successful split. Empty parts mean the root, where
// this act makes no folder.
SimReply CreateFolder(const HaulbayCall& call, HaulbayWorld& world) {
    const std::optional<std::string> parent = call.fields.Find("dest_path");
    const std::optional<std::string> name = call.fields.Find("dest_folder");
    std::vector<std::string> parts;
    // Shares are made in the NAS's own settings, not here.
    if (!parent || !name || !SplitFolderPath(*parent, &parts) || parts.empty()) {
        return FailureReply(error_code::kBadParameter);
    }
    switch (world.folders.MakeFolder(*parent, *name)) {
        case FolderTree::MakeResult::Made:
            return SendJson(SuccessObject());
        case FolderTree::MakeResult::NoParent:
            return FailureReply(error_code::kNoSuchFolder);
        case FolderTree::MakeResult::Exists:
            return FailureReply(error_code::kFolderExists);
        case FolderTree::MakeResult::BadName:
            return FailureReply(error_code::kBadFolderName);
        case FolderTree::MakeResult::TooMany:
            // Leaves the switch for the final return, which also gives a result for a value that
            // has no case.
            break;
    }
    return FailureReply(error_code::kTooMany);
}

}  // namespace

void AddFolderActs(ActRouter& router, HaulbayContext context) {
    HaulbayActInfo tree{cgi::kFileExplorer, "get_tree", "GET", BodyCoding::Utf8};
    // Both acts turn off the application and rights checks of AddHaulbayAct, so they answer even
    // when Haulbay is not installed.
    tree.needsApp = false;
    AddHaulbayAct(router, context, tree, GetTree);
    HaulbayActInfo create{cgi::kFileExplorer, "createdir", "POST", BodyCoding::Utf8};
    create.needsApp = false;
    AddHaulbayAct(router, context, create, CreateFolder);
}

}  // namespace tandrel::sim
