#pragma once
// The body of "torrent-add" for a torrent added without the content dialog: every file wanted,
// not put at the top of the queue.

#include <string>

namespace tandrel {

// "download_dir=<folder>&enable_top_queue=false&torrent=<reference>&file_unwanted=", the
// "download_dir=..." and "torrent=..." parts each escaped whole.
std::u16string DefaultTorrentAddBody(const std::u16string& folder,
                                     const std::u16string& torrentReference);

}  // namespace tandrel
