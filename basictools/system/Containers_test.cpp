/*
 * Checks that stlutils::join puts the separator only between texts and refuses a reversed range,
 * and that MultiMapAppend gathers values under a key in call order.
 */
#include "basictools/system/Containers.h"

#include <gtest/gtest.h>

#include <list>

namespace {

TEST(StlutilsJoin, JoinsWithSeparator)
{
    struct Case
    {
        std::vector<std::string> texts;
        const char* separator;
        const char* expected;
    };
    // Two empty texts still get one separator between them, so {"", ""} with "-" gives "-", while
    // an empty range gives an empty text.
    const Case cases[] = {
        {{"a", "b", "c"}, ", ", "a, b, c"},
        {{"a"}, ", ", "a"},
        {{}, ", ", ""},
        {{"", ""}, "-", "-"},
        {{"ab", "cd"}, "", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(stlutils::join(c.separator, c.texts.begin(), c.texts.end()), c.expected);
    }
    // List iterators have no "<" and no subtraction, so this call compiles only while join does
    // without them for such ranges.
    const std::list<std::string> list{"x", "y"};
    EXPECT_EQ(stlutils::join("/", list.begin(), list.end()), "x/y");
}

TEST(StlutilsJoin, InvertedRangeThrows)
{
    const std::vector<std::string> texts{"a", "b"};
    try {
        stlutils::join(",", texts.end(), texts.begin());
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "stlutils::join : end must be reachable from begin");
    }
}

TEST(MultiMapAppend, CreatesThenAppends)
{
    std::map<std::string, std::vector<std::string>> map;
    // No entry for "k" exists yet: the first call has to create the vector that the second one
    // extends.
    MultiMapAppend("v1", "k", map);
    MultiMapAppend("v2", "k", map);
    MultiMapAppend("w", "other", map);
    EXPECT_EQ(map["k"], (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(map["other"], std::vector<std::string>{"w"});
}

} // namespace
