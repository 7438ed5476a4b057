/*
 * Joins the parts of an act's URL in a fixed order without escaping anything, so callers must pass
 * a query whose values are already escaped.
 */
#include "api/request/api_url.h"

#include <cstring>

#include "core/text/text_codec.h"

namespace tandrel {

std::u16string BuildApiUrl(const UrlParts& parts, CgiScript script, const char* act,
                           const std::u16string& query) {
    std::u16string url = parts.https ? u"https://" : u"http://";
    url += parts.host;
    url += u':';
    url += parts.port;
    url += FromUtf8(CgiPath(script));
    url += u"?act=";
    url += FromUtf8(act);
    // The login act has no session id yet, so whatever the parts hold is left out.
    if (std::strcmp(act, "login") != 0) {
        url += u"&sid=";
        url += parts.sessionId;  // as the NAS gave it
    }
    // An empty query adds no "&", so the URL never ends in a bare separator.
    if (!query.empty()) {
        url += u'&';
        url += query;
    }
    return url;
}

}  // namespace tandrel
