/*
 * Keeps the tasks in queue order, with a separate id counter and id set for each IdSpace. The
 * vector order is the queue; each position is the index plus one and must be renewed after any
 * insert at the front, removal or swap. The id sets mirror the listed tasks, so they have to
 * change together with the vector.
 */
#include "sim/state/task_table.h"

#include <algorithm>

namespace tandrel::sim {

IdSpace SpaceOf(TaskKind kind) {
    return kind == TaskKind::BitTorrent ? IdSpace::BitTorrent : IdSpace::HttpFtp;
}

bool TaskTable::Add(SimTask task, bool top, int* id) {
    if (tasks_.size() >= kMaxTasks) {
        return false;
    }
    int& next = SpaceOf(task.kind) == IdSpace::BitTorrent ? nextBitTorrent_ : nextHttpFtp_;
    // The counter isn't lowered by Remove, so a removed task's id isn't given out again until
    // Clear.
    task.id = next++;
    *id = task.id;
    IdsOf(SpaceOf(task.kind)).insert(task.id);
    if (top) {
        tasks_.insert(tasks_.begin(), std::move(task));
        Renumber();
    } else {
        task.position = static_cast<int>(tasks_.size()) + 1;
        tasks_.push_back(std::move(task));
    }
    return true;
}

bool TaskTable::Restore(SimTask task) {
    // The insert stands last so that a task refused for the other reasons leaves no id behind; it
    // fails itself on a duplicate.
    if (tasks_.size() >= kMaxTasks || task.id <= 0 ||
        !IdsOf(SpaceOf(task.kind)).insert(task.id).second) {
        return false;
    }
    int& next = SpaceOf(task.kind) == IdSpace::BitTorrent ? nextBitTorrent_ : nextHttpFtp_;
    // Restoring id 5 makes the next new id at least 6. Positions follow the order of the calls,
    // not the value in the task.
    next = std::max(next, task.id + 1);
    task.position = static_cast<int>(tasks_.size()) + 1;
    tasks_.push_back(std::move(task));
    return true;
}

std::ptrdiff_t TaskTable::IndexOf(IdSpace space, int id) const {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        // Both must match, as a torrent and a link can have the same id.
        if (tasks_[i].id == id && SpaceOf(tasks_[i].kind) == space) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

// The pointer leads into the vector: adding, removing or moving tasks can leave it invalid or on
// another task.
SimTask* TaskTable::Find(IdSpace space, int id) {
    const std::ptrdiff_t index = IndexOf(space, id);
    return index < 0 ? nullptr : &tasks_[static_cast<std::size_t>(index)];
}

const SimTask* TaskTable::Find(IdSpace space, int id) const {
    const std::ptrdiff_t index = IndexOf(space, id);
    return index < 0 ? nullptr : &tasks_[static_cast<std::size_t>(index)];
}

bool TaskTable::Remove(IdSpace space, int id) {
    const std::ptrdiff_t index = IndexOf(space, id);
    if (index < 0) {
        return false;
    }
    IdsOf(space).erase(id);
    tasks_.erase(tasks_.begin() + index);
    Renumber();
    return true;
}

bool TaskTable::Move(IdSpace space, int id, bool up) {
    const std::ptrdiff_t index = IndexOf(space, id);
    if (index < 0) {
        return false;
    }
    const std::ptrdiff_t other = up ? index - 1 : index + 1;
    // The first task can't go up nor the last down; that returns false, just like an unknown id.
    if (other < 0 || other >= static_cast<std::ptrdiff_t>(tasks_.size())) {
        return false;
    }
    std::swap(tasks_[static_cast<std::size_t>(index)], tasks_[static_cast<std::size_t>(other)]);
    Renumber();
    return true;
}

void TaskTable::Clear() {
    tasks_.clear();
    bitTorrentIds_.clear();
    httpFtpIds_.clear();
    nextBitTorrent_ = nextHttpFtp_ = 1;
}

int TaskTable::nextId(IdSpace space) const {
    return space == IdSpace::BitTorrent ? nextBitTorrent_ : nextHttpFtp_;
}

void TaskTable::SetNextId(IdSpace space, int next) {
    int& counter = space == IdSpace::BitTorrent ? nextBitTorrent_ : nextHttpFtp_;
    // Only raises the counter, so ids of listed tasks can't come up again: with 6 reached, a call
    // with 3 changes nothing.
    counter = std::max(counter, next);
}

std::set<int>& TaskTable::IdsOf(IdSpace space) {
    return space == IdSpace::BitTorrent ? bitTorrentIds_ : httpFtpIds_;
}

void TaskTable::Renumber() {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        tasks_[i].position = static_cast<int>(i) + 1;
    }
}

}  // namespace tandrel::sim
