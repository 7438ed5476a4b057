// get_tree (28): the sub-folders of the requested folder node.

#include "api/families/act_parsers.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"

namespace tandrel {

void ParseFolderTree(ApiRequest& request) {
    NasSession& session = *request.session;
    const reply::TextDecoder text(session.settings().ansiCodePage);
    const auto* asked = request.argsAs<args::FolderNode>();
    const std::u16string node = asked ? asked->node : std::u16string();
    // The top level comes in its own array; every folder below it in "datas".
    const char* arrayName = node == u"share_folders" ? "share_folders" : "datas";
    reply::Node elements = reply::Array(request.transfer->replyJson.root(), arrayName);
    session.records().folders().Write([&](FolderState& state) {
        state.node = node;
        state.folders.clear();
        reply::ForEachTaken(elements, [&](std::size_t, const reply::Node& element) {
            // Class 2 marks a folder; files and elements without a class are left out.
            if (reply::Int(reply::Get(element, "cls")) != 2) return;
            state.folders.push_back(FolderNode{text.Utf8(reply::Get(element, "text"))});
        });
    });
}

}  // namespace tandrel
