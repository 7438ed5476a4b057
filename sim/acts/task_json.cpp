/*
 * Turns task records and parsed torrents into the JSON objects that the acts send. Sizes, speeds,
 * durations and percentages become display text, while ids, counts, flags, the creation time and
 * the share ratio keep their JSON types. None of the three builders sets a success flag, so an act
 * that sends such an object as its whole reply has to add it. They only read their argument and
 * keep no state between calls.
 */
#include "sim/acts/task_json.h"

#include <cmath>

#include "sim/state/value_texts.h"

namespace tandrel::sim {
namespace {

// A negative estimate means that no time can be told. Zero is a real estimate and goes through
// DurationText.
std::string EtaText(const SimTask& task) {
    const std::int64_t eta = task.EtaSeconds();
    return eta < 0 ? "--" : DurationText(eta);
}

// The part of a file that is on the disk, in percent.
std::string FilePercent(const TaskFileState& file) {
    // An empty file has nothing left to fetch and counts as complete; without this case the
    // division below would be 0 by 0.
    if (file.size == 0) {
        return PercentText(100.0);
    }
    const double percent = 100.0 * static_cast<double>(file.done) / static_cast<double>(file.size);
    // An unfinished file is held at 99.9: with 9999 of 10000 bytes done the quotient is 99.99, and
    // 99.9 is passed on, so that rounding cannot make it look finished.
    return PercentText(file.done < file.size && percent > 99.9 ? 99.9 : percent);
}

}  // namespace

// The size is that of the wanted files, so it can be smaller than the total_size that TaskDetails
// gives for the same task.
Json::Value TaskListEntry(const SimTask& task) {
    Json::Value entry(Json::objectValue);
    entry["id"] = task.id;
    entry["name"] = task.name;
    entry["position"] = task.position;
    entry["size"] = SizeText(task.WantedSize());
    entry["percent"] = PercentText(task.Percent());
    entry["download"] = SpeedText(task.downloadRate);
    entry["upload"] = SpeedText(task.uploadRate);
    entry["eta"] = EtaText(task);
    entry["status"] = StatusText(task.status);
    entry["owner"] = task.owner;
    entry["type"] = KindText(task.kind);
    return entry;
}

Json::Value TaskDetails(const SimTask& task) {
    Json::Value reply(Json::objectValue);
    reply["id"] = task.id;
    reply["name"] = task.name;
    reply["status"] = StatusText(task.status);
    reply["download_dir"] = task.downloadDir;
    // Adds up every file, wanted or not, unlike the downloaded figure and the share ratio below,
    // which go by the wanted files.
    std::uint64_t total = 0;
    for (const TaskFileState& file : task.files) {
        total += file.size;
    }
    reply["total_size"] = SizeText(total);
    reply["create_date"] = static_cast<Json::Int64>(task.createdAt);
    reply["time_elapsed"] = DurationText(task.activeSeconds);
    reply["remaining_time"] = EtaText(task);
    reply["downloaded"] = SizeText(task.DoneWanted());
    reply["uploaded"] = SizeText(task.uploaded);
    reply["download_speed"] = SpeedText(task.downloadRate);
    reply["upload_speed"] = SpeedText(task.uploadRate);
    reply["seeds"] = task.seeds;
    reply["peers"] = task.peers;
    // The ratio is upload divided by the wanted size, and 0 when nothing is wanted, which avoids a
    // division by zero. It is rounded to two decimals: 500 bytes sent of 1500 wanted give 0.333,
    // then 33 after scaling and rounding, and 0.33 in the reply.
    const std::uint64_t size = task.WantedSize();
    const double ratio =
        size == 0 ? 0.0 : static_cast<double>(task.uploaded) / static_cast<double>(size);
    reply["share_ratio"] = std::round(ratio * 100.0) / 100.0;
    Json::Value files(Json::arrayValue);
    for (std::size_t i = 0; i < task.files.size(); ++i) {
        const TaskFileState& file = task.files[i];
        Json::Value entry(Json::objectValue);
        // The id of a file is its position in task.files, so reordering that vector would renumber
        // the files for clients.
        entry["file_id"] = static_cast<Json::UInt>(i);
        entry["file_name"] = file.path;
        entry["file_size"] = SizeText(file.size);
        entry["file_downloaded"] = SizeText(file.done);
        entry["file_percent"] = FilePercent(file);
        entry["file_wanted"] = file.wanted;
        files.append(entry);
    }
    reply["files"] = files;
    return reply;
}

Json::Value TorrentSummary(const TorrentMeta& meta) {
    Json::Value reply(Json::objectValue);
    reply["name"] = meta.name;
    reply["total_size"] = SizeText(meta.totalSize);
    Json::Value files(Json::arrayValue);
    for (std::size_t i = 0; i < meta.files.size(); ++i) {
        Json::Value entry(Json::objectValue);
        // Files are numbered by position from 0, the same way as in TaskDetails.
        entry["file_id"] = static_cast<Json::UInt>(i);
        entry["file_name"] = meta.files[i].path;
        entry["file_size"] = SizeText(meta.files[i].size);
        files.append(entry);
    }
    reply["files"] = files;
    return reply;
}

}  // namespace tandrel::sim
