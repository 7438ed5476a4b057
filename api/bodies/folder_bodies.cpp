/*
 * Turns folder paths into request text, making sure that each path sent starts at the root.
 */
#include "api/bodies/folder_bodies.h"

#include "api/transport/url_escape.h"

namespace tandrel {

std::u16string FolderNodeText(const std::u16string& path) {
    if (path.empty() || path == u"/") return u"share_folders";
    return path.front() == u'/' ? path : u"/" + path;
}

std::u16string CreateDirBody(const std::u16string& parentPath, const std::u16string& name) {
    // An empty parent becomes "/"; testing for empty first keeps front() off an empty string.
    const std::u16string parent =
        !parentPath.empty() && parentPath.front() == u'/' ? parentPath : u"/" + parentPath;
    return UrlEscapeSegment(u"dest_path=" + parent) + u"&" +
           UrlEscapeSegment(u"dest_folder=" + name);
}

}  // namespace tandrel
