/*
 * Checks typed task ids one by one and splits them by kind only when all of them are well formed.
 */
#include "tools/tandrel-cli/commands/task_id_args.h"

#include "core/text/text_codec.h"

namespace tandrel::cli {

// Eighteen digits fit a signed 64-bit integer, whose largest value has 19.
bool IsDecimalId(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

std::optional<TaskIds> SplitTaskIds(const std::vector<std::string>& ids, std::string* bad) {
    std::vector<std::u16string> checked;
    for (const std::string& id : ids) {
        // "HF12" passes because "12" does; "HF" alone leaves an empty rest and fails.
        if (!IsDecimalId(id) && !(id.rfind("HF", 0) == 0 && IsDecimalId(id.substr(2)))) {
            if (bad) *bad = id;
            return std::nullopt;
        }
        checked.push_back(FromUtf8(id));
    }
    return SplitIds(checked);
}

}  // namespace tandrel::cli
