/*
 * Composes the URL and body of one act from the request's copied slots and the session's
 * connection, settings and session id. ComposeText picks the parameters by the act's body source
 * as UTF-16 text; ComposeAct then places that text in the URL for GET or in the body otherwise,
 * and ToWire converts it to 8-bit. Nothing is sent or changed here, so it can run anew for each
 * act of a chain.
 */
#include "api/request/act_composer.h"

#include <string>

#include "api/request/api_url.h"
#include "api/session/nas_session.h"
#include "api/transport/url_escape.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

// Widening char by char is enough, as the digits and minus sign are ASCII.
std::u16string Number(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The body text (POST) or query text (GET) of an act, before the 8-bit conversion.
std::u16string ComposeText(const ApiRequest& request, const ActInfo& act) {
    const RequestSlots& s = request.requestSlots;
    const NasSession& session = *request.session;
    switch (act.source) {
        case BodySource::None:
        case BodySource::Empty:
            return {};
        case BodySource::Fixed:
            return FromUtf8(act.fixedBody);
        case BodySource::LoginForm: {
            const std::string& codePage = session.settings().ansiCodePage;
            const NasConnection& c = session.connection();
            // The encoded 8-bit form is widened so that every source returns the same type; ToWire
            // narrows it again.
            return FromUtf8("account=" + FormEncode(c.account, codePage) +
                            "&password=" + FormEncode(c.password, codePage));
        }
        case BodySource::Parameter:
            // The parameter is the complete text here, field names included, and goes in
            // unchanged.
            return s.requestParameter;
        case BodySource::IdFromTaskNumber:
            return u"id=" + Number(s.detailsTaskId);
        case BodySource::IdFromParameter:
            return u"id=" + s.requestParameter;
        case BodySource::UrlFromParameter:
            // Escaped as one value: an added URL ending in "?x=1&y=2" would otherwise end at its
            // "&" and start a field named y.
            return u"url=" + UrlEscapeSegment(s.requestParameter);
        case BodySource::FeedIdFromParameter:
            return u"feed_id=" + s.requestParameter;
        case BodySource::RssFeedSort:
            return u"sortby=" + s.feedSortKey + u"&orderby=" + s.feedSortOrder;
        case BodySource::RssFilterId:
            return u"id=" + Number(s.rssFilterId);
        case BodySource::SearchKeywordEscaped:
            return u"query=" + s.searchKeywordEscaped;
        // The keyword and category come back from the NAS as the user typed them; escaped, an
        // "&" or "+" in them stays part of the value instead of starting another field.
        case BodySource::SearchKeyOfEntry:
            return u"query=" + UrlEscapeSegment(request.searchKey);
        case BodySource::SearchResponseQuery: {
            std::u16string text = u"query=" + UrlEscapeSegment(request.searchKey) + u"&filter=" +
                                  s.searchFilter + u"&category=" +
                                  UrlEscapeSegment(s.searchCategory);
            // Sort and order go out together or not at all; if either is empty, the text ends with
            // the category.
            if (!s.searchSort.empty() && !s.searchOrder.empty()) {
                text += u"&sort=" + s.searchSort + u"&order=" + s.searchOrder;
            }
            return text;
        }
        case BodySource::TaskListQuery:
            return u"filter=" + s.taskFilter + u"&sortby=" + s.taskSortKey + u"&orderby=" +
                   s.taskSortOrder;
        case BodySource::FolderNodeQuery:
            return u"node=" + UrlEscapeSegment(s.folderNode);
    }
    // Reached only by a value that matches no enumerator, since each case above returns.
    return {};
}

// The code page matters only for the ANSI form; UTF-8 ignores it.
std::string ToWire(const std::u16string& text, WireEncoding encoding, const std::string& codePage) {
    return encoding == WireEncoding::Utf8 ? ToUtf8(text) : ToAnsi(text, codePage);
}

}  // namespace

ComposedAct ComposeAct(const ApiRequest& request, const ActInfo& act) {
    const NasSession& session = *request.session;
    const NasConnection& c = session.connection();
    const std::string& codePage = session.settings().ansiCodePage;
    // The session id is read at each call, so a later act of a chain uses the one the session
    // holds by then.
    UrlParts parts{c.host, c.port, c.https, session.sessionId()};

    ComposedAct composed;
    const std::u16string text = ComposeText(request, act);
    // For a text of "id=7", GET appends "&id=7" to the URL, while POST leaves the URL without it
    // and carries "id=7" as the body. Multipart acts also take the second branch, but PerformAct
    // sends their file rather than this body.
    if (act.method == HttpMethod::Get) {
        composed.url =
            ToWire(BuildApiUrl(parts, act.script, act.act, text), act.encoding, codePage);
    } else {
        // Only GET acts with user text in the query go out as UTF-8 URLs.
        composed.url = ToAnsi(BuildApiUrl(parts, act.script, act.act, {}), codePage);
        composed.bodyText = text;
        composed.body = ToWire(text, act.encoding, codePage);
    }
    return composed;
}

}  // namespace tandrel
