#pragma once
// The build's check of a translated string table against English: a translation may leave texts
// out (they show in English), but it may not hold texts English lacks, nor change the
// placeholders of a text (the formatter fills them in English's order and types).

#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

struct TextTableProblem {
    int id = 0;    // 0 for a line that is no text at all
    int line = 0;  // the line of the translation
    std::string what;
};

std::vector<TextTableProblem> CheckTextTable(std::string_view englishData,
                                             std::string_view translationData);

}  // namespace tandrel
