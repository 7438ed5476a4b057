#include "api/families/reply_document.h"

#include "api/families/reply_fast_view.h"

#include <algorithm>
#include <cstdint>

#include <json/reader.h>
#include <json/value.h>

namespace tandrel::reply {

static_assert(kReadPadding == simdjson::SIMDJSON_PADDING);

namespace {

// The tolerant reader refuses values nested deeper than this.
constexpr std::size_t kTreeDepth = 256;
// The fast reader stops well before: a deeper reply goes to the tolerant reader, which decides
// at its own limit.
constexpr std::size_t kFastDepth = 128;

bool ParseTree(const std::string& bytes, Json::Value& tree) {
    tree = Json::Value();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = true;
    builder["strictRoot"] = false;
    builder["stackLimit"] = static_cast<Json::UInt>(kTreeDepth);
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value value;
        std::string errors;
        if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &value, &errors)) {
            return false;
        }
        tree = std::move(value);
        return true;
    } catch (const std::exception&) {
        // Too deeply nested: no JSON.
        return false;
    }
}

}  // namespace

struct Document::Parts {
    simdjson::dom::parser fast;
    // Ours rather than the parser's own, which it sizes to each reply exactly: a list a few
    // bytes longer than the last would get a new tape every time.
    simdjson::dom::document fastDoc;
    simdjson::dom::element fastRoot;
    Json::Value tree;
    Node root;
    Reader reader = Reader::Fast;
    Refusal refusal = Refusal::None;

    std::size_t capacity() const { return std::min(fast.capacity(), fastDoc.capacity()); }
};

Document::Document() = default;
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

bool Document::Parse(const std::string& bytes, Reader first, const ReadLimits& limits) {
    if (!parts_) parts_ = std::make_unique<Parts>();
    Parts& parts = *parts_;
    parts.root = Node();
    parts.tree = Json::Value();
    parts.reader = Reader::Fast;
    parts.refusal = Refusal::None;
    auto refuse = [&parts](Refusal why) {
        parts.refusal = why;
        return false;
    };
    // Counted before either reader spends memory on it.
    if (MayExceed(bytes, limits.mostValues)) return refuse(Refusal::TooCostly);
    if (first == Reader::Fast) {
        const ReadTurn turn(bytes.size(), limits.largeFastReply);
        // Grown with room to spare: a task list that varies by a few bytes from poll to poll
        // must not make its kept reader allocate its buffers afresh each time it grows.
        if (parts.fast.max_depth() != kFastDepth || parts.capacity() < bytes.size()) {
            const std::size_t room = bytes.size() + bytes.size() / 8;
            if (parts.fast.allocate(room, kFastDepth) != simdjson::SUCCESS ||
                parts.fastDoc.allocate(room) != simdjson::SUCCESS) {
                return refuse(Refusal::TooCostly);
            }
        }
        // Reads in place when the string has room for the reader's padding, else from a copy.
        if (parts.fast.parse_into_document(parts.fastDoc, bytes).get(parts.fastRoot) ==
            simdjson::SUCCESS) {
            parts.root = FastView::Make(parts.fastRoot);
            return true;
        }
    }
    parts.reader = Reader::Tree;
    if (bytes.size() > limits.largestTreeReply || MayExceed(bytes, limits.mostTreeValues)) {
        return refuse(Refusal::TooCostly);
    }
    const ReadTurn turn(bytes.size(), limits.largeTreeReply);
    if (!ParseTree(bytes, parts.tree)) return refuse(Refusal::NotJson);
    parts.root = Node(&parts.tree);
    return true;
}

void Document::Clear() {
    if (!parts_) return;
    parts_->root = Node();
    parts_->tree = Json::Value();
    parts_->reader = Reader::Fast;
    parts_->refusal = Refusal::None;
}

Node Document::root() const {
    return parts_ ? parts_->root : Node();
}

bool Document::ArraySpans(const std::string& bytes, std::string_view name,
                          std::vector<Span>& spans) const {
    spans.clear();
    if (!parts_ || parts_->reader != Reader::Fast || !parts_->root.present()) return false;
    const auto& stage = parts_->fast.implementation;
    if (!stage || bytes.size() > UINT32_MAX) return false;
    return FindArraySpans(bytes, stage->structural_indexes.get(), stage->n_structural_indexes, name,
                          spans);
}

std::size_t Document::capacity() const {
    return parts_ ? parts_->capacity() : 0;
}

Document::Reader Document::reader() const {
    return parts_ ? parts_->reader : Reader::Fast;
}

Document::Refusal Document::refusal() const {
    return parts_ ? parts_->refusal : Refusal::None;
}

}  // namespace tandrel::reply
