#pragma once
// The values windows hand to the next request. A request takes a copy when it is made, so a
// window changing a slot never races a request already running.

#include <string>

namespace tandrel {

struct RequestSlots {
    std::u16string requestParameter;
    int detailsTaskId = 0;
    std::u16string detailsTaskIdText;
    std::u16string detailsTaskType;
    int rssFilterId = 0;
    std::u16string taskFilter;  // stored escaped
    std::u16string taskSortKey = u"position";
    std::u16string taskSortOrder = u"asc";
    std::u16string feedSortKey;
    std::u16string feedSortOrder;
    std::u16string searchKeyword;
    std::u16string searchKeywordEscaped;
    std::u16string currentSearchKeyword;
    std::u16string searchFilter;  // stored escaped
    std::u16string searchCategory;
    std::u16string searchSort;
    std::u16string searchOrder;
    std::u16string uploadPath;      // the .torrent file to upload
    std::u16string uploadPartName;  // its last path component
    std::u16string folderNode;
};

}  // namespace tandrel
