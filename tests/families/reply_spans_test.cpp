#include "api/families/reply_spans.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/families/reply_document.h"

namespace tandrel {
namespace {

struct SpanCase {
    const char* name;
    std::string reply;
    // The elements' bytes; nullopt: the walk cannot tell.
    std::optional<std::vector<std::string>> elements;
};

class ArraySpansTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ArraySpansTest, FindsEachElementsBytes) {
    const SpanCase& c = GetParam();
    reply::Document document;
    ASSERT_TRUE(document.Parse(c.reply));
    std::vector<reply::Span> spans{{1, 1}};
    const bool told = document.ArraySpans(c.reply, "files", spans);
    ASSERT_EQ(told, c.elements.has_value());
    std::vector<std::string> found;
    for (const reply::Span& span : spans)
        found.emplace_back(span.In(c.reply));
    EXPECT_EQ(found, c.elements.value_or(std::vector<std::string>{}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ArraySpansTest, ::testing::Values(
    SpanCase{"objects", R"({"success":true,"files":[{"id":1,"n":"a]"},{"id":2,"x":[1,{}]}]})",
             std::vector<std::string>{R"({"id":1,"n":"a]"})", R"({"id":2,"x":[1,{}]})"}},
    SpanCase{"blanks_stay_with_the_element", "{ \"files\" : [ {\"id\":1} ,\n 7 , \"s\"\t] }",
             std::vector<std::string>{"{\"id\":1} ", "7 ", "\"s\"\t"}},
    SpanCase{"scalars_and_nested", R"({"files":[1,-2.5e3,null,true,[[]],"x\"y"]})",
             std::vector<std::string>{"1", "-2.5e3", "null", "true", "[[]]", R"("x\"y")"}},
    SpanCase{"empty_array", R"({"files":[],"n":1})", std::vector<std::string>{}},
    SpanCase{"missing", R"({"success":true,"total":"1 KB"})", std::vector<std::string>{}},
    SpanCase{"not_an_array", R"({"files":{"id":1}})", std::vector<std::string>{}},
    SpanCase{"last_occurrence_counts", R"({"files":[1],"x":{"files":[9]},"files":[2,3]})",
             std::vector<std::string>{"2", "3"}},
    SpanCase{"last_occurrence_not_an_array", R"({"files":[1],"files":0})",
             std::vector<std::string>{}},
    SpanCase{"nested_member_is_not_the_root", R"({"x":{"files":[1]}})",
             std::vector<std::string>{}},
    SpanCase{"escaped_name_may_spell_it", R"({"files":[1],"fil\u0065s":[2]})", std::nullopt},
    SpanCase{"escape_in_another_name", R"({"a\"b":1,"files":[1]})", std::nullopt},
    SpanCase{"root_not_an_object", R"([{"files":[1]}])", std::nullopt},
    SpanCase{"empty_root", "{}", std::vector<std::string>{}}),
    [](const ::testing::TestParamInfo<SpanCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST(ArraySpansTest, OnlyTheFastReaderTells) {
    const std::string comment = "/* c */ {\"files\":[1]}";
    reply::Document tolerant;
    ASSERT_TRUE(tolerant.Parse(comment));
    ASSERT_EQ(tolerant.reader(), reply::Document::Reader::Tree);
    std::vector<reply::Span> spans;
    EXPECT_FALSE(tolerant.ArraySpans(comment, "files", spans));

    const std::string strict = "{\"files\":[1]}";
    reply::Document tree;
    ASSERT_TRUE(tree.Parse(strict, reply::Document::Reader::Tree));
    EXPECT_FALSE(tree.ArraySpans(strict, "files", spans));

    reply::Document refused;
    EXPECT_FALSE(refused.Parse("{\"files\":[1"));
    EXPECT_FALSE(refused.ArraySpans("{\"files\":[1", "files", spans));
    EXPECT_TRUE(spans.empty());
}

}  // namespace
}  // namespace tandrel
