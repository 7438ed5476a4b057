/*
 * Turns requests to add, change or remove tasks into changes of the world's task table and folder
 * tree. The checks come first and each failure returns its own Intake code, so a refused request
 * leaves the world as it was. A task that was added or changed then has its wanted files set aside
 * on the volume. Successful calls end with ActivateQueue, so a slot that came free or a task that
 * was just queued is dealt with at once rather than at the next tick.
 */
#include "sim/state/task_intake.h"

#include <algorithm>

#include "sim/state/sim_random.h"
#include "sim/state/task_progress.h"
#include "sim/state/utf8_text.h"
#include "sim/text/form_fields.h"

namespace tandrel::sim {
namespace {

// Where a task's data lies: its own folder (multi-file torrents) or its single file.
std::string DataEntry(const SimTask& task) {
    return task.multiFile ? task.name : task.files.empty() ? task.name : task.files.front().path;
}

// Unwanted files get no entry, which matches Fits being asked about WantedSize only.
void Preallocate(FolderTree& folders, const SimTask& task) {
    for (const TaskFileState& file : task.files) {
        if (!file.wanted) {
            continue;
        }
        const std::string relative = task.multiFile ? task.name + "/" + file.path : file.path;
        folders.PutFile(task.downloadDir, relative, file.size);
    }
}

bool Fits(const HaulbayWorld& world, const std::string& folder, std::uint64_t bytes) {
    return bytes <= world.folders.FreeBytes(world.folders.VolumeOf(folder));
}

// The name of a link's file: its last path segment, decoded, or "index.html".
std::string LinkFileName(const std::string& link) {
    // The link must contain "://", as the offset is taken from where it is found. The query is cut
    // before the last slash is sought, so a slash inside it can't be taken for a path separator:
    // "/a/b%20c.zip?x=/y" gives "b c.zip".
    std::string path = link.substr(link.find("://") + 3);
    path = path.substr(0, path.find_first_of("?#"));
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? "" : PercentDecode(path.substr(slash + 1));
    name = TruncateUtf8(MakeValidUtf8(name), 200);
    // Checked last, because decoding can bring in characters that the split did not see, such as a
    // slash from "%2F".
    return IsValidEntryName(name) ? name : "index.html";
}

}  // namespace

// `request.meta` must be set; it is read without a check. `id` is written only when the result is
// Done.
Intake AddTorrentTask(HaulbayWorld& world, const TorrentTaskRequest& request, int* id) {
    const TorrentMeta& meta = *request.meta;
    const std::string folder = request.folder.empty() ? world.settings.defaultDir : request.folder;
    for (const SimTask& task : world.tasks.tasks()) {
        if (task.kind == TaskKind::BitTorrent && task.source == meta.infoHash) {
            return Intake::AlreadyListed;
        }
    }
    if (!world.folders.FolderExists(folder)) {
        return Intake::NoFolder;
    }
    SimTask task;
    task.kind = TaskKind::BitTorrent;
    task.name = meta.name;
    task.owner = request.owner;
    task.downloadDir = folder;
    task.source = meta.infoHash;
    task.multiFile = meta.multiFile;
    task.createdAt = world.now;
    for (std::size_t i = 0; i < meta.files.size(); ++i) {
        task.files.push_back(
            {meta.files[i].path, meta.files[i].size, 0, request.unwanted.count(i) == 0});
    }
    // The set is ordered, so its last element is the largest index and one comparison covers them
    // all. With 3 files, index 2 passes and 3 is refused.
    if (!request.unwanted.empty() && *request.unwanted.rbegin() >= meta.files.size()) {
        return Intake::BadFileIndex;
    }
    if (!Fits(world, folder, task.WantedSize())) {
        return Intake::VolumeFull;
    }
    // The table takes its own copy and may still refuse when full, so files are set aside only
    // after it accepts.
    if (!world.tasks.Add(task, request.top, id)) {
        return Intake::Full;
    }
    Preallocate(world.folders, task);
    ActivateQueue(world.tasks, world.settings);
    return Intake::Done;
}

Intake AddLinkTask(HaulbayWorld& world, const LinkTaskRequest& request, int* id) {
    const std::string folder = request.folder.empty() ? world.settings.defaultDir : request.folder;
    if (!world.folders.FolderExists(folder)) {
        return Intake::NoFolder;
    }
    SimTask task;
    // The search is pinned to position 0, making it a prefix test; https links count as Http too.
    task.kind = request.link.rfind("ftp://", 0) == 0 ? TaskKind::Ftp : TaskKind::Http;
    task.name = LinkFileName(request.link);
    task.owner = request.owner;
    task.downloadDir = folder;
    task.source = request.link;
    task.account = request.account;
    task.createdAt = world.now;
    // Nothing is fetched: the size is derived from the link's hash, so the same link gets the same
    // size on each run.
    task.files.push_back({task.name, Pick(HashText(request.link), 1000000, 2000000000), 0, true});
    if (!Fits(world, folder, task.WantedSize())) {
        return Intake::VolumeFull;
    }
    if (!world.tasks.Add(task, false, id)) {
        return Intake::Full;
    }
    Preallocate(world.folders, task);
    ActivateQueue(world.tasks, world.settings);
    return Intake::Done;
}

Intake SetTaskFiles(HaulbayWorld& world, int id, const std::string* folder,
                    const std::set<std::size_t>& wanted, const std::set<std::size_t>& unwanted) {
    SimTask* task = world.tasks.Find(IdSpace::BitTorrent, id);
    if (task == nullptr) {
        return Intake::NotFound;
    }
    const std::size_t count = task->files.size();
    if ((!wanted.empty() && *wanted.rbegin() >= count) ||
        (!unwanted.empty() && *unwanted.rbegin() >= count)) {
        return Intake::BadFileIndex;
    }
    const bool moving = folder != nullptr && !folder->empty() && *folder != task->downloadDir;
    if (moving && !world.folders.FolderExists(*folder)) {
        return Intake::NoFolder;
    }
    // Edits go to a copy, so a later refusal for lack of room leaves the listed task untouched. An
    // index in both sets ends up unwanted, as that loop runs second.
    SimTask changed = *task;
    for (const std::size_t index : wanted) {
        changed.files[index].wanted = true;
    }
    for (const std::size_t index : unwanted) {
        changed.files[index].wanted = false;
    }
    const std::uint64_t before = task->WantedSize();
    const std::uint64_t after = changed.WantedSize();
    const std::string target = moving ? *folder : task->downloadDir;
    const bool sameVolume =
        world.folders.VolumeOf(target) == world.folders.VolumeOf(task->downloadDir);
    // On the same volume only the growth needs room: going from 3 GB to 5 GB asks for 2 GB, while
    // a move to another volume asks for all 5. The comparison keeps the unsigned subtraction from
    // wrapping when the selection shrinks.
    const std::uint64_t needed = sameVolume ? (after > before ? after - before : 0) : after;
    if (!Fits(world, target, needed)) {
        return Intake::VolumeFull;
    }
    if (moving) {
        // Must run before downloadDir changes, since the entry is looked up in the old folder.
        world.folders.RemoveEntry(changed.downloadDir, DataEntry(changed));
        changed.downloadDir = *folder;
    }
    // A file wanted again is downloaded again: it goes back to the queue if it was done.
    if (after > before && changed.status == TaskStatus::Seeding) {
        changed.status = TaskStatus::Queued;
    }
    if (after > before && changed.status == TaskStatus::Finished) {
        changed.status = TaskStatus::Queued;
    }
    *task = changed;
    Preallocate(world.folders, *task);
    ActivateQueue(world.tasks, world.settings);
    return Intake::Done;
}

Intake RemoveTask(HaulbayWorld& world, IdSpace space, int id, bool withData) {
    const SimTask* task = world.tasks.Find(space, id);
    if (task == nullptr) {
        return Intake::NotFound;
    }
    if (withData) {
        // The data goes first because `task` points into the table and is no longer valid after
        // Remove.
        world.folders.RemoveEntry(task->downloadDir, DataEntry(*task));
    }
    world.tasks.Remove(space, id);
    ActivateQueue(world.tasks, world.settings);
    return Intake::Done;
}

}  // namespace tandrel::sim
