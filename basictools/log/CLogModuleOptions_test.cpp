/*
 * Runs a table of texts through ReplaceFolderPlaceholder and checks both its result and the text
 * it leaves behind.
 */
#include "basictools/log/CLogModuleOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(CLogFolderPlaceholder, OnlyTheFirstKnownPlaceholderIsReplaced)
{
    // The Desktop and Downloads folders are expected directly under this root.
    const std::string root = std::getenv("KESTROLYN_DATA_ROOT");
    struct Case
    {
        const char* text;
        std::string expected;
        bool result;
    };
    // An unclosed placeholder counts as success with nothing to do, while an unknown name, a wrong
    // letter case included, gives false; both leave the text unchanged.
    const Case cases[] = {
        {"${CONF_DIR}/aax.log", "/conf/folder/aax.log", true},
        {"aax.log", "aax.log", true},
        {"${CONF_DIR}/${CONF_DIR}.log", "/conf/folder/${CONF_DIR}.log", true},
        {"}x${CONF_DIR}/a.log", "}x/conf/folder/a.log", true},
        {"${CONF_DIR/a.log", "${CONF_DIR/a.log", true},
        {"${HOME_DIR}/a.log", "${HOME_DIR}/a.log", false},
        {"${conf_dir}/a.log", "${conf_dir}/a.log", false},
        {"${DESKTOP_DIR}/a.log", root + "/Desktop/a.log", true},
        {"${DOWNLOADS_DIR}/a.log", root + "/Downloads/a.log", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(ReplaceFolderPlaceholder(text, "/conf/folder"), c.result);
        EXPECT_EQ(text, c.expected);
    }
}

} // namespace
