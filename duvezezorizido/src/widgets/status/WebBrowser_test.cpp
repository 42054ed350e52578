/*
 * Builds one webbrowser element in a widget test tree and checks its placeholder look, its two URL
 * signals and the error line written during the build.
 */
#include "duvezezorizido/src/widgets/status/WebBrowser.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {

TEST(WebBrowser, WithoutTheRuntimeFolderItIsAWhiteLoadingPanelWithOneErrorLine)
{
    // The capture has to exist before Build, because the line it looks for is logged while the
    // element is being created.
    testsupport::LogCapture capture("gui debug\n");
    widgettest::Tree tree(R"(<webbrowser title="Web" x="0" y="0" w="100" h="50"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& browser = tree.As<WebBrowser>("Web");
    EXPECT_EQ(browser.GetBackgroundColour(), 0xffffffffu);
    EXPECT_EQ(browser.GetText(), "Loading...");
    EXPECT_NE(browser.GetSignalAs<void(const std::string&)>("newurl"), nullptr);
    EXPECT_NE(browser.GetSignalAs<void(const std::string&)>("newurlfinished"), nullptr);
    EXPECT_TRUE(WebBrowser::RuntimeFolder().ends_with("/Vellmar/Shared/x64/webview2"));
    // The log is checked only while level 4 of "gui" is active; the widget checks above hold
    // either way.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(capture
                      .Matching(4, "[WebBrowser] unable to find webview2 folder in ProgramData folder: "
                                       + WebBrowser::RuntimeFolder())
                      .size(),
                  1u);
        // That line is the only error line of the build.
        EXPECT_EQ(capture.Matching(4, "| gui ").size(), 1u);
    }
}

} // namespace Vellmar::DuveZezorizIdo
