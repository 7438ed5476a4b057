#include "api/request/request_args.h"

namespace tandrel {
namespace {

// The alternative a kind takes, from where its first act's body comes from.
RequestArgs Expected(const KindInfo& info) {
    if (info.kind == RequestKind::TorrentUpload) return args::Upload{};
    if (info.kind == RequestKind::SearchIndex) return args::SearchIndex{};
    switch (info.acts[0].source) {
        case BodySource::None:
        case BodySource::Empty:
        case BodySource::Fixed:
        case BodySource::LoginForm:
            return args::None{};
        case BodySource::Parameter:
        case BodySource::IdFromParameter:
        case BodySource::UrlFromParameter:
        case BodySource::FeedIdFromParameter:
            return args::Text{};
        case BodySource::IdFromTaskNumber:
            return args::TaskDetails{};
        case BodySource::RssFeedSort:
            return args::FeedList{};
        case BodySource::RssFilterId:
            return args::FilterId{};
        case BodySource::SearchKeywordEscaped:
        case BodySource::SearchKeyOfEntry:
            return args::Search{};
        case BodySource::SearchResponseQuery:
            return args::SearchResults{};
        case BodySource::TaskListQuery:
            return args::TaskList{};
        case BodySource::FolderNodeQuery:
            return args::FolderNode{};
    }
    return args::None{};
}

}  // namespace

RequestArgs EmptyArgsFor(RequestKind kind) {
    const KindInfo* info = FindKind(static_cast<int>(kind));
    return info ? Expected(*info) : RequestArgs{};
}

bool ArgsFit(RequestKind kind, const RequestArgs& value) {
    const KindInfo* info = FindKind(static_cast<int>(kind));
    return info && Expected(*info).index() == value.index();
}

std::u16string SearchKeywordOf(const RequestArgs& value) {
    if (const auto* search = std::get_if<args::Search>(&value)) return search->keyword;
    if (const auto* results = std::get_if<args::SearchResults>(&value)) return results->keyword;
    return {};
}

}  // namespace tandrel
