#include "fuzz/replies/reply_pipeline.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "api/families/family_parsers.h"
#include "api/families/reply_cost.h"
#include "api/families/reply_document.h"
#include "api/families/reply_node.h"
#include "api/request/reply_check.h"
#include "api/session/nas_session.h"

namespace tandrel::fuzz {
namespace {

using Reader = reply::Document::Reader;

// The notices a refresh gives, as its window would get them.
struct NoticeLog : CompletionTarget {
    bool Exists() const override { return true; }
    void Post(const ReplyNotice& notice) override { notices.push_back(notice); }
    void Send(const ReplyNotice& notice) override { notices.push_back(notice); }
    std::vector<ReplyNotice> notices;
};

struct Outcome {
    bool parsed = false;
    bool success = false;
    int errorCode = 0;
    std::vector<ReplyNotice> notices;
    bool repeated = false;
    TaskList list;
};

const ActInfo& ListAct() {
    return FindKind(static_cast<int>(RequestKind::TorrentList))->acts[0];
}

// One refresh as the dispatcher runs it. `reader` nullptr: the envelope check reads the reply
// (and may find it repeated).
Outcome Refresh(NasSession& session, const std::string& body, const Reader* reader) {
    ApiRequest request(session, RequestKind::TorrentList);
    request.transfer->url = "http://127.0.0.1/apps/haulbay/btdlm.cgi?act=torrent-list";
    request.transfer->replyBody = body;
    auto log = std::make_shared<NoticeLog>();
    request.notifyWindow = log;
    if (reader) {
        request.transfer->replyParsed = request.transfer->replyJson.Parse(body, *reader);
    }
    Outcome outcome;
    if (CheckReply(request)) {
        ParseFamilyReply(request, ListAct());
    } else {
        FamilyActFailed(request, ListAct());
    }
    outcome.parsed = request.transfer->replyParsed;
    outcome.success = request.success;
    outcome.errorCode = request.errorCode;
    outcome.notices = log->notices;
    outcome.repeated = request.replyRepeated;
    outcome.list = session.records().tasks().Read([](const TaskState& s) { return s.list; });
    return outcome;
}

std::unique_ptr<NasSession> ConnectedSession() {
    auto session = std::make_unique<NasSession>();
    session->MarkLoggedIn(u"sid", true);
    session->SetStatus(ConnectionStatus::Connected);
    return session;
}

std::string Compare(const Outcome& fast, const Outcome& tree, const char* what) {
    const std::string where = std::string(" (") + what + ")";
    if (fast.success != tree.success) return "envelope outcome differs" + where;
    if (fast.errorCode != tree.errorCode) return "error code differs" + where;
    if (fast.notices != tree.notices) return "notices differ" + where;
    if (fast.list.totalDownloadSpeed != tree.list.totalDownloadSpeed ||
        fast.list.totalUploadSpeed != tree.list.totalUploadSpeed) {
        return "total speeds differ" + where;
    }
    if (fast.list.tasks.size() != tree.list.tasks.size()) return "task count differs" + where;
    for (size_t i = 0; i < fast.list.tasks.size(); ++i) {
        if (!(fast.list.tasks[i] == tree.list.tasks[i])) {
            return "task " + std::to_string(i) + " differs" + where;
        }
    }
    return {};
}

// Values of a parsed document, member names included: what the readers spend their memory on.
std::size_t WalkValues(const reply::Node& node) {
    std::size_t values = 1;
    reply::Cursor cursor(node);
    while (cursor.Next()) {
        values += WalkValues(cursor.value()) + (node.isObject() ? 1 : 0);
    }
    return values;
}

// What reading the bytes may cost. The count bounds the values either reader builds (so no
// change of a reader can bring back replies that cost far more than their size), and the
// limits hold: one value fewer than counted, or one byte fewer for the tolerant reader, and the
// reply is refused before it is read.
std::string CheckCost(const std::string& body, const reply::Document& fast,
                      const reply::Document& tree) {
    const std::size_t counted = reply::CountValues(body, SIZE_MAX);
    if (counted > body.size() + 1) return "more values counted than the reply has bytes";
    for (const reply::Document* document : {&fast, &tree}) {
        if (document->isNull()) continue;
        if (WalkValues(document->root()) > counted)
            return "a reader built more values than counted";
    }
    using Refusal = reply::Document::Refusal;
    if (counted > 1) {
        reply::ReadLimits fewer;
        fewer.mostValues = counted - 1;
        for (Reader reader : {Reader::Fast, Reader::Tree}) {
            reply::Document capped;
            if (capped.Parse(body, reader, fewer) || capped.refusal() != Refusal::TooCostly) {
                return "a reply above the values limit was read";
            }
            if (capped.capacity() != 0) return "a refused reply took a reader's buffers";
        }
    }
    if (!body.empty()) {
        reply::ReadLimits smaller;
        smaller.largestTreeReply = body.size() - 1;
        reply::Document capped;
        if (capped.Parse(body, Reader::Tree, smaller) || capped.refusal() != Refusal::TooCostly) {
            return "the tolerant reader took a reply above its size";
        }
    }
    return {};
}

// Every third digit moved on by one: a reply like the input whose elements partly differ, as
// the next poll of a list with a few moving tasks.
std::string MovedDigits(const std::string& body) {
    std::string moved = body;
    std::size_t digits = 0;
    for (char& c : moved) {
        if (c < '0' || c > '9') continue;
        if (digits++ % 3 == 1) c = static_cast<char>(c == '9' ? '0' : c + 1);
    }
    return moved;
}

// `second` after `first`: read along the spans of the first (only the elements whose bytes
// changed) and read whole must give the same list, and the places the merge says it left alone
// hold the first list's records.
std::string CompareSecondRead(const std::string& first, const std::string& second) {
    auto spans = ConnectedSession();
    auto whole = ConnectedSession();
    const Reader fastReader = Reader::Fast;
    const Outcome firstList = Refresh(*spans, first, &fastReader);
    Refresh(*whole, first, &fastReader);
    whole->records().tasks().Write([](TaskState& s) { s.spansKept = false; });
    const Outcome fromSpans = Refresh(*spans, second, &fastReader);
    const Outcome fromWhole = Refresh(*whole, second, &fastReader);
    if (std::string fault = Compare(fromSpans, fromWhole, "read along the spans"); !fault.empty())
        return fault;
    return spans->records().tasks().Read([&](const TaskState& s) -> std::string {
        if (!s.changesListed) return {};
        std::vector<bool> changed(s.list.tasks.size(), false);
        for (const std::uint32_t i : s.changedTasks) {
            if (i >= changed.size()) return "a change names a place the list does not have";
            changed[i] = true;
        }
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (changed[i]) continue;
            if (i >= firstList.list.tasks.size() || !(s.list.tasks[i] == firstList.list.tasks[i]))
                return "task " + std::to_string(i) + " changed but is not listed as changed";
        }
        return {};
    });
}

}  // namespace

std::string RunReplyPipeline(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    reply::Document fast;
    reply::Document tree;
    const bool fastParsed = fast.Parse(body, Reader::Fast);
    const bool treeParsed = tree.Parse(body, Reader::Tree);
    if (fastParsed != treeParsed) return "the readers disagree on whether this is JSON";
    if (std::string fault = CheckCost(body, fast, tree); !fault.empty()) return fault;

    auto fastSession = ConnectedSession();
    auto treeSession = ConnectedSession();
    const Reader fastReader = Reader::Fast;
    const Reader treeReader = Reader::Tree;
    const Outcome fastFirst = Refresh(*fastSession, body, &fastReader);
    const Outcome treeFirst = Refresh(*treeSession, body, &treeReader);
    if (std::string fault = Compare(fastFirst, treeFirst, "first reply"); !fault.empty()) {
        return fault;
    }
    // The same bytes again: skipped when they were applied, and the list stays as it was.
    const Outcome fastAgain = Refresh(*fastSession, body, nullptr);
    const Outcome treeAgain = Refresh(*treeSession, body, &treeReader);
    if (fastAgain.repeated != fastFirst.success) return "a repeated reply was not recognised";
    if (std::string fault = Compare(fastAgain, treeAgain, "same reply again"); !fault.empty())
        return fault;

    // Two replies in one input (split at the first record separator), else the input and the
    // input with some digits moved, in both orders.
    const std::size_t split = body.find('\x1e');
    if (split != std::string::npos)
        return CompareSecondRead(body.substr(0, split), body.substr(split + 1));
    const std::string moved = MovedDigits(body);
    if (std::string fault = CompareSecondRead(body, moved); !fault.empty()) return fault;
    return CompareSecondRead(moved, body);
}

}  // namespace tandrel::fuzz
