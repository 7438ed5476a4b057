// Start, pause, queue moves and removal. The torrent acts take BitTorrent ids, the download acts
// HTTP/FTP ids (the number after "HF"); a list with an id the NAS does not have changes nothing.

#include <algorithm>

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/acts/id_lists.h"
#include "sim/state/task_intake.h"
#include "sim/state/task_progress.h"

namespace tandrel::sim {
namespace {

// The tasks of the body's "id" list; a failure reply when the list is bad or names an unknown id.
std::optional<SimReply> FindTasks(const HaulbayCall& call, HaulbayWorld& world, IdSpace space,
                                  std::vector<SimTask*>* tasks) {
    const std::optional<std::vector<int>> ids = ReadIdList(call.fields.Get("id"));
    if (!ids) {
        return FailureReply(error_code::kBadParameter);
    }
    for (const int id : *ids) {
        SimTask* task = world.tasks.Find(space, id);
        if (task == nullptr) {
            return FailureReply(error_code::kNotFound);
        }
        tasks->push_back(task);
    }
    return std::nullopt;
}

void Start(SimTask& task) {
    switch (task.status) {
        case TaskStatus::Paused:
        case TaskStatus::Error:
            task.status = TaskStatus::Queued;
            break;
        case TaskStatus::Finished:
            // A finished torrent is shared again, now past its share ratio; a finished link
            // has nothing left to do.
            if (task.kind == TaskKind::BitTorrent) {
                task.status = TaskStatus::Seeding;
                task.seedPastRatio = true;
            }
            break;
        default:
            break;
    }
}

void Stop(SimTask& task) {
    if (task.status == TaskStatus::Downloading || task.status == TaskStatus::Queued ||
        task.status == TaskStatus::Seeding) {
        task.status = TaskStatus::Paused;
        task.downloadRate = task.uploadRate = 0;
        task.seeds = task.peers = 0;
    }
}

HaulbayHandler Switch(IdSpace space, bool start) {
    return [space, start](const HaulbayCall& call, HaulbayWorld& world) {
        std::vector<SimTask*> tasks;
        if (const std::optional<SimReply> refused = FindTasks(call, world, space, &tasks)) {
            return *refused;
        }
        for (SimTask* task : tasks) {
            start ? Start(*task) : Stop(*task);
        }
        ActivateQueue(world.tasks, world.settings);
        return SendJson(SuccessObject());
    };
}

HaulbayHandler Remove(IdSpace space) {
    return [space](const HaulbayCall& call, HaulbayWorld& world) {
        const std::string mode = call.fields.Find("mode").value_or("0");
        if (mode != "0" && mode != "1") {
            return FailureReply(error_code::kBadParameter);
        }
        std::vector<SimTask*> tasks;
        if (const std::optional<SimReply> refused = FindTasks(call, world, space, &tasks)) {
            return *refused;
        }
        std::vector<int> ids;
        for (const SimTask* task : tasks) {
            ids.push_back(task->id);
        }
        for (const int id : ids) {
            RemoveTask(world, space, id, mode == "1");
        }
        return SendJson(SuccessObject());
    };
}

// Moves each task one place; a block of neighbours moves together, and a task already at the
// edge stays.
SimReply Queue(const HaulbayCall& call, HaulbayWorld& world) {
    const std::string direction = call.fields.Get("direction");
    if (direction != "up" && direction != "down") {
        return FailureReply(error_code::kBadParameter);
    }
    std::vector<SimTask*> tasks;
    if (const std::optional<SimReply> refused =
            FindTasks(call, world, IdSpace::BitTorrent, &tasks)) {
        return *refused;
    }
    const bool up = direction == "up";
    std::vector<std::pair<int, int>> order;  // position, id
    for (const SimTask* task : tasks) {
        order.emplace_back(task->position, task->id);
    }
    std::sort(order.begin(), order.end());
    if (!up) {
        std::reverse(order.begin(), order.end());
    }
    int edge = up ? 1 : static_cast<int>(world.tasks.size());
    for (const auto& [position, id] : order) {
        if (position == edge) {
            edge += up ? 1 : -1;  // the next of the block is stuck behind it
            continue;
        }
        world.tasks.Move(IdSpace::BitTorrent, id, up);
    }
    ActivateQueue(world.tasks, world.settings);
    return SendJson(SuccessObject());
}

}  // namespace

void AddTaskControlActs(ActRouter& router, HaulbayContext context) {
    const auto add = [&](const char* act, HaulbayHandler handler) {
        AddHaulbayAct(router, context, {cgi::kDownloads, act, "POST", BodyCoding::Ansi},
                      std::move(handler));
    };
    add("torrent-start", Switch(IdSpace::BitTorrent, true));
    add("torrent-stop", Switch(IdSpace::BitTorrent, false));
    add("torrent-remove", Remove(IdSpace::BitTorrent));
    add("torrent-queue", Queue);
    add("download-start", Switch(IdSpace::HttpFtp, true));
    add("download-stop", Switch(IdSpace::HttpFtp, false));
    add("download-delete", Remove(IdSpace::HttpFtp));
}

}  // namespace tandrel::sim
