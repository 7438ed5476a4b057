#pragma once
// The act families of Haulbay and of the file explorer. Each adds its acts to the router.

#include "sim/acts/haulbay_route.h"

namespace tandrel::sim {

// torrent-list with its filter and server-side sort.
void AddTaskListAct(ActRouter& router, HaulbayContext context);
// torrent-start, -stop, -queue, -remove; download-start, -stop, -delete.
void AddTaskControlActs(ActRouter& router, HaulbayContext context);
// torrent-info, torrent-set.
void AddTaskDetailActs(ActRouter& router, HaulbayContext context);
// torrent-upload, torrent-add-url, torrent-add.
void AddTorrentIntakeActs(ActRouter& router, HaulbayContext context);
// download-add.
void AddLinkActs(ActRouter& router, HaulbayContext context);
// rss-feed-list, -add, -edit, -delete, -update; rss-item-list.
void AddRssFeedActs(ActRouter& router, HaulbayContext context);
// rss-filter-list, -add, -edit, -delete.
void AddRssFilterActs(ActRouter& router, HaulbayContext context);
// torrent-search-site-list, -site-enable, -request, -index, -response, -category, -delete.
void AddSearchActs(ActRouter& router, HaulbayContext context);
// get-pref, set-pref, torrent-scheduler-get, torrent-scheduler-set.
void AddPreferenceActs(ActRouter& router, HaulbayContext context);
// get_tree, createdir.
void AddFolderActs(ActRouter& router, HaulbayContext context);

}  // namespace tandrel::sim
