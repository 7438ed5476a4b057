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

template <class T>
const T& ArgsOf(const ApiRequest& request) {
    // Runners admit only arguments that fit the kind (ArgsFit); an empty value is the fallback.
    static const T kNone{};
    const T* value = request.argsAs<T>();
    return value ? *value : kNone;
}

// The body text (POST) or query text (GET) of an act, before the 8-bit conversion.
std::u16string ComposeText(const ApiRequest& request, const ActInfo& act) {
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
            return FromUtf8("account=" + FormEncode(c.account, codePage) +
                            "&password=" + FormEncode(c.password, codePage));
        }
        case BodySource::Parameter:
            return ArgsOf<args::Text>(request).text;
        case BodySource::IdFromTaskNumber:
            return u"id=" + Number(ArgsOf<args::TaskDetails>(request).taskId);
        case BodySource::IdFromParameter:
            return u"id=" + ArgsOf<args::Text>(request).text;
        case BodySource::UrlFromParameter:
            return u"url=" + UrlEscapeSegment(ArgsOf<args::Text>(request).text);
        case BodySource::FeedIdFromParameter:
            return u"feed_id=" + ArgsOf<args::Text>(request).text;
        case BodySource::RssFeedSort: {
            const auto& sort = ArgsOf<args::FeedList>(request);
            return u"sortby=" + sort.sortKey + u"&orderby=" + sort.sortOrder;
        }
        case BodySource::RssFilterId:
            return u"id=" + Number(ArgsOf<args::FilterId>(request).id);
        // The keyword and category come back from the NAS as the user typed them; escaped, an
        // "&" or "+" in them stays part of the value instead of starting another field.
        case BodySource::SearchKeywordEscaped:
        case BodySource::SearchKeyOfEntry:
            return u"query=" + UrlEscapeSegment(ArgsOf<args::Search>(request).keyword);
        case BodySource::SearchResponseQuery: {
            const auto& q = ArgsOf<args::SearchResults>(request);
            std::u16string text = u"query=" + UrlEscapeSegment(q.keyword) + u"&filter=" +
                                  UrlEscapeSegment(q.filter) + u"&category=" +
                                  UrlEscapeSegment(q.category);
            if (!q.sort.empty() && !q.order.empty()) {
                text += u"&sort=" + q.sort + u"&order=" + q.order;
            }
            return text;
        }
        case BodySource::TaskListQuery: {
            const auto& q = ArgsOf<args::TaskList>(request);
            return u"filter=" + UrlEscapeSegment(q.filter) + u"&sortby=" + q.sortKey +
                   u"&orderby=" + q.sortOrder;
        }
        case BodySource::FolderNodeQuery:
            return u"node=" + UrlEscapeSegment(ArgsOf<args::FolderNode>(request).node);
    }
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
