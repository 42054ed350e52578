#include "duvezezorizido/src/widgets/text/LoggerOutputView.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The token type of each line of the text, read as the editor reads them.
std::vector<int> LoggerOutputViewTypes(const juce::String& text)
{
    juce::CodeDocument document;
    document.replaceAllContent(text);
    LoggerOutputView::CodeTok tokeniser;
    juce::CodeDocument::Iterator source(document);
    std::vector<int> types;
    while (!source.isEOF())
        types.push_back(tokeniser.readNextToken(source));
    return types;
}

void LoggerOutputViewWrite(const std::string& message, int level = 4)
{
    std::ostringstream text;
    text << message;
    CLog::GetInstance().Write("gui", level, text);
}

juce::String LoggerOutputViewText(LoggerOutputView& view)
{
    view.FlushPendingLines();
    return view.GetDocument().getAllContent();
}

} // namespace

TEST(LoggerOutputView, EachLineTakesTheHighestLevelWordItHolds)
{
    // No word yet: debug. The error in a warning's message wins; an empty
    // line (the last one too) keeps the type before it.
    const std::vector<int> types =
        LoggerOutputViewTypes("plain start\n| gui | warning | an error occurred\n\n| gui | info | ready\n");
    EXPECT_EQ(types, (std::vector<int>{0, 4, 4, 1, 1}));
    LoggerOutputView::CodeTok tokeniser;
    const juce::CodeEditorComponent::ColourScheme scheme = tokeniser.getDefaultColourScheme();
    ASSERT_EQ(scheme.types.size(), 7);
    EXPECT_EQ(scheme.types[3].name, "warning");
    EXPECT_EQ(scheme.types[3].colour, juce::Colour(0xffffa500u));
    EXPECT_EQ(scheme.types[5].colour, juce::Colour(0xff800080u));
}

TEST(LoggerOutputView, BuiltFromXmlItShowsTheLogAtTheCaret)
{
    widgettest::Tree tree(R"(<logger_output title="Log" x="0" y="0" w="300" h="200"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& view = tree.As<LoggerOutputView>("Log");
    EXPECT_EQ(view.GetEditor().getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    LoggerOutputViewWrite("first line");
    EXPECT_TRUE(LoggerOutputViewText(view).contains("| error   | first line\n"));
    // The user moved the caret: later lines go there.
    view.GetEditor().moveCaretTo(juce::CodeDocument::Position(view.GetDocument(), 0), false);
    LoggerOutputViewWrite("second line", 3);
    EXPECT_TRUE(LoggerOutputViewText(view).startsWith("| "));
    EXPECT_TRUE(view.GetDocument().getLine(0).contains("second line"));
    EXPECT_TRUE(view.GetDocument().getLine(1).contains("first line"));
}

// The log has one extra output: a view being destroyed clears it, whichever
// view it was.
TEST(LoggerOutputView, DestroyingAnOlderViewStopsTheNewerOneToo)
{
    auto older = std::make_unique<LoggerOutputView>("Older");
    LoggerOutputView newer("Newer");
    EXPECT_EQ(LoggerOutputView::GetCurrent(), &newer);
    older.reset();
    EXPECT_EQ(LoggerOutputView::GetCurrent(), nullptr);
    LoggerOutputViewWrite("after the older view");
    EXPECT_FALSE(LoggerOutputViewText(newer).contains("after the older view"));
}

TEST(LoggerOutputView, WithoutAViewNoLineIsKept)
{
    { LoggerOutputView view("Gone"); }
    EXPECT_EQ(LoggerOutputView::GetCurrent(), nullptr);
    EXPECT_NO_THROW(LoggerOutputViewWrite("nobody listens"));
}

// Logging threads never wait for the message thread: they finish while it is
// blocked joining them, and the lines show once it runs again.
TEST(LoggerOutputViewThreaded, TwoThreadsLogWhileTheMessageThreadIsBusy)
{
    LoggerOutputView view("Log");
    constexpr int kLines = 300;
    const auto writer = [](const std::string& prefix) {
        for (int i = 0; i < kLines; ++i)
            LoggerOutputViewWrite(prefix + std::to_string(i), 2);
    };
    std::thread first(writer, "first ");
    std::thread second(writer, "second ");
    first.join();
    second.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    const juce::String text = LoggerOutputViewText(view);
    EXPECT_EQ(view.GetDocument().getNumLines(), 2 * kLines + 1);
    // Each thread's lines in its own order.
    EXPECT_LT(text.indexOf("first 0\n"), text.indexOf("first 299\n"));
    EXPECT_LT(text.indexOf("second 0\n"), text.indexOf("second 299\n"));
}

TEST(LoggerOutputViewThreaded, ThePendingLinesAreCapped)
{
    LoggerOutputView view("Log");
    std::thread flood([] {
        for (size_t i = 0; i < LoggerOutputView::kMaxPendingLines + 5; ++i)
            LoggerOutputViewWrite("line " + std::to_string(i), 0);
    });
    flood.join();
    EXPECT_EQ(view.GetDroppedLineCount(), 5u);
    const juce::String text = LoggerOutputViewText(view);
    EXPECT_TRUE(text.startsWith("[LoggerOutputView] 5 lines dropped"));
    EXPECT_FALSE(text.contains("| line 4\n"));
    EXPECT_TRUE(text.contains("| line 5\n"));
}

} // namespace Vellmar::DuveZezorizIdo
