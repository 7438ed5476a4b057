#pragma once
// All tasks in queue order: the first task is position 1. BitTorrent tasks and HTTP/FTP tasks
// share the queue but are numbered separately.

#include <cstddef>
#include <set>
#include <vector>

#include "sim/state/task_record.h"

namespace tandrel::sim {

// Which numbering an id belongs to.
enum class IdSpace { BitTorrent, HttpFtp };
IdSpace SpaceOf(TaskKind kind);

class TaskTable {
  public:
    static constexpr std::size_t kMaxTasks = 200000;

    const std::vector<SimTask>& tasks() const { return tasks_; }
    std::vector<SimTask>& tasks() { return tasks_; }
    std::size_t size() const { return tasks_.size(); }

    // Gives the task the next id of its space and a queue place at the end or at the top.
    // False when the table is full.
    bool Add(SimTask task, bool top, int* id);
    // Keeps the task's id (state files); the id counter moves past it.
    bool Restore(SimTask task);
    SimTask* Find(IdSpace space, int id);
    const SimTask* Find(IdSpace space, int id) const;
    bool Remove(IdSpace space, int id);
    // One place towards the top (up) or the end of the queue; false at the edge.
    bool Move(IdSpace space, int id, bool up);
    void Clear();

    int nextId(IdSpace space) const;
    void SetNextId(IdSpace space, int next);

  private:
    std::ptrdiff_t IndexOf(IdSpace space, int id) const;
    void Renumber();
    std::set<int>& IdsOf(IdSpace space);

    std::vector<SimTask> tasks_;
    std::set<int> bitTorrentIds_, httpFtpIds_;
    int nextBitTorrent_ = 1;
    int nextHttpFtp_ = 1;
};

}  // namespace tandrel::sim
