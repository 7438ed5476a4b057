/*
 * Fills a HaulbayWorld with contents, either a small hand-written set or long generated lists. The
 * sample tasks pass through the intake calls and then have their progress set by hand, while the
 * generated records are built directly and appended to the world's stores. Made-up values are
 * drawn with Mix from fixed numbers and a running index, so names and sizes come out the same
 * again, but dates are counted from world.now. The clock therefore has to be set before these
 * functions run, and ActivateQueue comes once the tasks are in place.
 */
#include "sim/state/sample_data.h"

#include <cstdio>

#include "sim/bencode/torrent_meta.h"
#include "sim/state/magnet_link.h"
#include "sim/state/name_words.h"
#include "sim/state/sim_random.h"
#include "sim/state/task_intake.h"
#include "sim/state/task_progress.h"

namespace tandrel::sim {
namespace {

constexpr std::uint64_t kGB = 1000000000;
constexpr const char* kOwner = "admin";

// Runs a task forward: `fraction` of its wanted bytes done, `uploaded` bytes sent.
void SetProgress(SimTask* task, double fraction, std::uint64_t uploaded, TaskStatus status) {
    // Callers pass the result of tasks.Find straight in, so a null pointer has to be accepted.
    if (task == nullptr) {
        return;
    }
    // The done bytes are dealt out in file order: a wanted file is filled before the next one gets
    // a share, and unwanted files get 0. With wanted files of 100 and 200 bytes and a fraction of
    // 0.5, left starts at 150, the first file takes 100 and the second 50. As take is at most
    // left, the unsigned subtraction cannot wrap.
    std::uint64_t left =
        static_cast<std::uint64_t>(static_cast<double>(task->WantedSize()) * fraction);
    for (TaskFileState& file : task->files) {
        const std::uint64_t take = file.wanted ? std::min(left, file.size) : 0;
        file.done = take;
        left -= take;
    }
    task->uploaded = uploaded;
    task->status = status;
    // Active time follows progress up to five hours, so a fraction of 0.5 gives 9000 seconds.
    task->activeSeconds = static_cast<std::int64_t>(fraction * 3600 * 5);
}

// AddTasks and AddFeeds name several of these folders, so this runs before them. The Japanese
// folder name is written as UTF-8 bytes here and again in AddTasks, and the two spellings must
// stay alike.
void AddFolders(HaulbayWorld& world) {
    FolderTree& folders = world.folders;
    for (const char* path :
         {"/Download/Movies", "/Download/TV", "/Download/Music", "/Download/Software",
          "/Download/\xE3\x82\xA2\xE3\x83\x8B\xE3\x83\xA1", "/Multimedia/Photos/2023",
          "/Multimedia/Videos", "/Public/Shared Docs", "/Public/Films 2014"}) {
        folders.MakeFolders(path);
    }
    folders.PutFile("/Public/Shared Docs", "manual.pdf", 2400000);
    folders.PutFile("/Multimedia/Photos/2023", "beach.jpg", 3100000);
    // The share needs the number of the volume, and the Backup path lies inside the share, so
    // these three steps keep their order.
    const int usb = folders.AddVolume("USB Disk 1", 2 * kGB);
    folders.AddShare("USBDisk1", usb);
    folders.MakeFolders("/USBDisk1/Backup");
}

// Adds one torrent task from a named sample. A sample that is absent, cannot be parsed or is
// refused by the intake adds nothing and reports nothing, so later code cannot count on the task
// being there.
void AddTorrent(HaulbayWorld& world, const char* sample, const char* folder, double fraction,
                std::uint64_t uploaded, TaskStatus status) {
    const std::optional<std::string> bytes = world.torrents.FileBytes(sample);
    TorrentMeta meta;
    std::string error;
    int id = 0;
    if (!bytes || !ReadTorrentMeta(*bytes, &meta, &error)) {
        return;
    }
    TorrentTaskRequest request;
    // The request keeps a pointer, so meta has to live until AddTorrentTask returns.
    request.meta = &meta;
    request.folder = folder;
    request.owner = kOwner;
    if (AddTorrentTask(world, request, &id) == Intake::Done) {
        SetProgress(world.tasks.Find(IdSpace::BitTorrent, id), fraction, uploaded, status);
    }
}

// The link counterpart of AddTorrent. Its id belongs to the HttpFtp space, so looking it up in the
// BitTorrent space would miss the task or hit another one.
void AddLink(HaulbayWorld& world, const char* link, double fraction, TaskStatus status) {
    LinkTaskRequest request;
    request.link = link;
    request.owner = kOwner;
    request.folder = "/Download";
    int id = 0;
    if (AddLinkTask(world, request, &id) == Intake::Done) {
        SetProgress(world.tasks.Find(IdSpace::HttpFtp, id), fraction, 0, status);
    }
}

void AddTasks(HaulbayWorld& world) {
    AddTorrent(world, "open-movie-collection", "/Download/Movies", 0.42, 310000000,
               TaskStatus::Downloading);
    AddTorrent(world, "umi-no-monogatari", "/Download/\xE3\x82\xA2\xE3\x83\x8B\xE3\x83\xA1", 0.08,
               5000000, TaskStatus::Downloading);
    AddTorrent(world, "orbital-linux-dvd", "/Download/Software", 1.0, 2100000000,
               TaskStatus::Seeding);
    AddTorrent(world, "field-recordings", "/Download/Music", 1.0, 900000000, TaskStatus::Finished);
    AddLink(world, "http://mirror.example.org/pub/tools/toolkit-3.1.tar.gz", 0.65,
            TaskStatus::Downloading);
    AddLink(world, "ftp://ftp.example.org/pub/docs/handbook.pdf", 1.0, TaskStatus::Finished);
    AddLink(world, "https://files.example.com/media/interview.mp4", 0.3, TaskStatus::Paused);
    AddLink(world, "http://downloads.unreachable.invalid/archive.zip", 0.0, TaskStatus::Error);
    // Tasks beyond the active limit wait in the queue.
    MagnetLink magnet;
    for (const char* link :
         {"magnet:?xt=urn:btih:3b245504cf5f11bbdbe1201cea6a6bf45aee1bc0&dn=Harbor+Lights+S01E01",
          "magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a&dn=Winter+Orchard"}) {
        if (!ParseMagnetLink(link, &magnet)) {
            continue;
        }
        // No SetProgress call follows for the magnets: they keep the state the intake gave them
        // until ActivateQueue looks at the queue.
        const TorrentMeta meta = MetaFromMagnet(magnet);
        TorrentTaskRequest request;
        request.meta = &meta;
        request.folder = "/Download/TV";
        request.owner = kOwner;
        int id = 0;
        AddTorrentTask(world, request, &id);
    }
    // The number rests on the order above: with the four torrents as 1 to 4, the first magnet is
    // 5. Adding or removing a torrent before it moves the pause to another task, and the check
    // covers the case that there is no such task.
    SimTask* paused = world.tasks.Find(IdSpace::BitTorrent, 5);
    if (paused != nullptr) {
        paused->status = TaskStatus::Paused;
    }
}

void AddFeeds(HaulbayWorld& world) {
    // The calls overwrite id and nobody reads it; the filters name feeds 2 and 1 by number
    // instead. That fits a world without earlier feeds, where numbering starts at 1, so the order
    // of the AddFeed calls matters.
    int id = 0;
    // Added a while ago, so they have items and have been read a few times.
    const std::int64_t earlier = world.now - 4 * 3600;
    // Four hours are 14400 seconds, or sixteen refresh periods of 900 seconds.
    world.rss.AddFeed("Open Film Releases", "http://feeds.example.org/films.rss", earlier, &id);
    world.rss.AddFeed("Series Tracker", "https://series.example.net/rss?quality=720p", earlier,
                      &id);
    world.rss.AddFeed("Retired Mirror", "http://feeds.gone.invalid/rss", earlier, &id);
    RssFilter filter;
    filter.name = "Series in 720p";
    filter.feedId = 2;
    filter.include = {"720p"};
    filter.exclude = {"DVDScr"};
    filter.quality[2] = true;  // 720p
    filter.tvEnabled = true;
    filter.seasonStart = 1;
    filter.seasonEnd = 3;
    filter.episodeStart = 1;
    filter.episodeEnd = 12;
    filter.intervalEnabled = true;
    filter.interval = 1;
    filter.saveAsEnabled = true;
    filter.saveAs = "/Download/TV";
    world.rss.AddFilter(filter, &id);
    RssFilter films;
    films.name = "Films";
    films.feedId = 1;
    films.include = {"1080p", "WebRip"};
    films.quality[0] = films.quality[3] = true;  // 1080p, WebRip
    world.rss.AddFilter(films, &id);
}

// Makes a name `bytes` long with more made-up words; a longer one stays as it is.
void FillUp(std::string* name, std::uint64_t seed, std::size_t bytes) {
    // Returning here keeps the resize below from cutting a longer name, and makes a size of 0 mean
    // no filling.
    if (name->size() >= bytes) {
        return;
    }
    // Each turn adds at least the space, so the loop ends. Counting from 100 keeps these draws
    // apart from the small numbers AddGeneratedTasks passes to Mix with the same seed.
    for (std::uint64_t word = 0; name->size() < bytes; ++word) {
        *name += ' ' + MadeUpTitle(Mix(seed, 100 + word), -1);
    }
    // The last turn began with a name shorter than the limit, so the cut falls within the words
    // just added and cannot split a multi-byte character of the original name.
    name->resize(bytes);  // the words are ASCII
}

}  // namespace

void AddSampleData(HaulbayWorld& world) {
    AddFolders(world);
    AddTasks(world);
    AddFeeds(world);
    int id = 0;
    // Started two minutes back: with three sites asked, a search ends within nine seconds of its
    // start, so this one is over by now. Refresh then records its final total, so the next Refresh
    // finds nothing new in it.
    world.search.Start("documentary", world.now - 120, &id);
    world.search.Refresh(world.now);
    ActivateQueue(world.tasks, world.settings);
}

void AddGeneratedTasks(HaulbayWorld& world, std::size_t count, GeneratedMotion motion,
                       std::size_t nameBytes) {
    const bool allMove = motion == GeneratedMotion::AllMove;
    world.folders.MakeFolders("/Download/Bench");
    // Set before ActivateQueue reads the settings at the end; the world keeps this setting
    // afterwards.
    if (allMove) world.settings.unlimitedQueue = true;
    // Moving tasks are a few hundred MB, so their percent changes from poll to poll.
    const std::uint64_t smallest = allMove ? 150000000 : 1000000;
    const std::uint64_t largest = allMove ? 400000000 : 1000000000;
    static constexpr const char* kScripts[] = {
        "\xE4\xB8\xAD\xE6\x96\x87",                                  // Chinese
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",                      // Japanese
        "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9",  // Russian
    };
    // Built directly rather than through the intake checks, which look at every listed task
    // and would make a large count slow.
    for (std::size_t i = 0; i < count; ++i) {
        // The seed depends on the index alone, so a short list equals the beginning of a longer
        // one. The second argument of Mix selects the draw, for example 1 for link or torrent, 2
        // for the state and 3 for the progress.
        const std::uint64_t seed = Mix(0x5EED, i);
        char number[32];
        std::snprintf(number, sizeof number, " #%05zu", i + 1);
        SimTask task;
        task.name = MadeUpTitle(seed, -1) + number;
        // One task in seven gets a word in another script, and i % 3 rotates them: index 3 takes
        // the first, 10 the second, 17 the third.
        if (i % 7 == 3) {
            task.name += std::string(" ") + kScripts[i % 3];
        }
        task.owner = kOwner;
        task.downloadDir = "/Download/Bench";
        task.createdAt = world.now - static_cast<std::int64_t>(Mix(seed, 8) % (90 * 86400));
        const bool link = Mix(seed, 1) % 20 == 0;
        if (link) {
            task.kind = Mix(seed, 4) % 2 ? TaskKind::Http : TaskKind::Ftp;
            task.source = (task.kind == TaskKind::Http ? "http://mirror.example.org/bench/"
                                                       : "ftp://ftp.example.org/bench/") +
                          std::to_string(i + 1) + ".bin";
            // Replaces the made-up title, including a word in another script, so that the name
            // matches the last part of the source address.
            task.name = std::to_string(i + 1) + ".bin";
            task.files.push_back({task.name, Pick(Mix(seed, 6), smallest, largest), 0, true});
        } else {
            task.source = "bench-" + std::to_string(i + 1);
            const std::uint64_t files = Pick(Mix(seed, 5), 1, 3);
            task.multiFile = files > 1;
            for (std::uint64_t f = 0; f < files; ++f) {
                task.files.push_back(
                    {files > 1 ? "part" + std::to_string(f + 1) + ".bin" : task.name,
                     Pick(Mix(seed, 6 + f), smallest, largest), 0, true});
            }
        }
        // Copied before filling, because the paths given to PutFile below use the short name. A
        // single file's path was also taken from the name before this point.
        const std::string shortName = task.name;
        FillUp(&task.name, seed, nameBytes);
        // Out of 100, 0 to 54 is finished, 55 to 69 seeding, 70 to 89 paused and 90 to 99 queued.
        // A link that draws 60 matches no branch and stays finished, since links do not seed.
        const std::uint64_t state = Mix(seed, 2) % 100;
        TaskStatus status = TaskStatus::Finished;
        double fraction = 1.0;
        if (state >= 55 && state < 70 && !link) {
            status = TaskStatus::Seeding;
        } else if (state >= 70 && state < 90) {
            status = TaskStatus::Paused;
            fraction = static_cast<double>(Mix(seed, 3) % 100) / 100.0;
        } else if (state >= 90) {
            status = TaskStatus::Queued;
            fraction = static_cast<double>(Mix(seed, 3) % 50) / 100.0;
        }
        // The motion overrides the drawn state. AllMove starts below 30 percent, which leaves
        // bytes to fetch; Still turns seeding into finished and queued into paused, so that
        // ActivateQueue finds no queued task from this list.
        if (allMove) {
            status = TaskStatus::Downloading;
            fraction = static_cast<double>(Mix(seed, 3) % 30) / 100.0;
        } else if (motion == GeneratedMotion::Still && status == TaskStatus::Seeding) {
            status = TaskStatus::Finished;
        } else if (motion == GeneratedMotion::Still && status == TaskStatus::Queued) {
            status = TaskStatus::Paused;
        }
        SetProgress(&task, fraction, link ? 0 : Mix(seed, 9) % 2000000000, status);
        int id = 0;
        // A refused task ends the whole loop, but those already added stay and the queue is still
        // activated. Files are put in the folder tree after this check, so a refused task leaves
        // none behind.
        if (!world.tasks.Add(task, false, &id)) {
            break;
        }
        // Files are entered at their full size, even for a task that is partly done. Those of a
        // multi-file torrent go below a folder with its short name.
        for (const TaskFileState& file : task.files) {
            world.folders.PutFile(task.downloadDir,
                                  task.multiFile ? shortName + "/" + file.path : file.path,
                                  file.size);
        }
    }
    ActivateQueue(world.tasks, world.settings);
}

void AddGeneratedFeeds(HaulbayWorld& world, std::size_t count, std::size_t titleBytes) {
    for (std::size_t i = 0; i < count; ++i) {
        RssFeed feed;
        // The number is added before filling, so it survives in a filled title.
        feed.title = MadeUpTitle(Mix(0xFEED, i), -1) + " #" + std::to_string(i + 1);
        FillUp(&feed.title, Mix(0xFEED, i), titleBytes);
        // AppendFeed does not compare URLs; the number keeps them apart within one call, but a
        // second call on the same world would repeat them. The seed comes from the URL, so a
        // feed's items follow from its number.
        feed.url = "http://feeds.example.org/bench/" + std::to_string(i + 1) + ".rss";
        feed.addedAt = world.now - 86400;
        feed.seed = HashText(feed.url);
        world.rss.AppendFeed(std::move(feed));
    }
}

// The end times repeat after 300 searches: index 0 ends at now, 299 at now + 299, and 300 at now
// again. The closing Refresh records those already finished, so that they do not move the counter
// at the next one.
void AddGeneratedSearches(HaulbayWorld& world, std::size_t count) {
    constexpr std::size_t kSearchSeconds = 300;
    for (std::size_t i = 0; i < count; ++i) {
        // One after another for five minutes, so the index changes every second meanwhile.
        world.search.AppendSearch(MadeUpTitle(Mix(0x5EA5C4, i), -1) + " #" + std::to_string(i + 1),
                                  world.now - 60,
                                  world.now + static_cast<std::int64_t>(i % kSearchSeconds));
    }
    world.search.Refresh(world.now);
}

}  // namespace tandrel::sim
