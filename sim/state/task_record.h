#pragma once
// One download task of Haulbay: a torrent, or an HTTP or FTP link.

#include <cstdint>
#include <string>
#include <vector>

namespace tandrel::sim {

enum class TaskKind { BitTorrent, Http, Ftp };

// What the task is doing. The texts are what the task list shows.
enum class TaskStatus { Queued, Downloading, Seeding, Finished, Paused, Error };
const char* StatusText(TaskStatus status);
const char* KindText(TaskKind kind);  // "BT", "HTTP", "FTP"

struct TaskFileState {
    std::string path;  // relative to the task's folder (multi-file) or the file's name
    std::uint64_t size = 0;
    std::uint64_t done = 0;
    bool wanted = true;
};

struct SimTask {
    int id = 0;  // numbered per kind: BitTorrent ids and HTTP/FTP ids are separate
    TaskKind kind = TaskKind::BitTorrent;
    std::string name;         // UTF-8
    std::string owner;        // the account that added it
    std::string downloadDir;  // NAS path, e.g. "/Download"
    std::string source;       // info hash (BitTorrent) or the link (HTTP/FTP)
    bool multiFile = false;   // the files lie in a folder named after the task
    std::vector<TaskFileState> files;
    TaskStatus status = TaskStatus::Queued;
    int position = 0;            // 1 = first in the queue
    std::int64_t createdAt = 0;  // Unix time
    std::int64_t activeSeconds = 0;
    std::uint64_t uploaded = 0;
    // Set by each tick: what the task moved in the last second.
    std::uint64_t downloadRate = 0, uploadRate = 0;
    int seeds = 0, peers = 0;
    bool seedPastRatio = false;  // started again after it finished: seeds until stopped
    std::string account;         // HTTP/FTP credentials given with the link (never sent back)

    std::uint64_t WantedSize() const;
    std::uint64_t DoneWanted() const;
    double Percent() const;
    bool Complete() const { return DoneWanted() >= WantedSize(); }
    // Seconds to finish at the last rate; -1 when it cannot be told.
    std::int64_t EtaSeconds() const;
};

}  // namespace tandrel::sim
