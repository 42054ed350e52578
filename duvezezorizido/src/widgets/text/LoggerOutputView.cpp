/*
 * Brings log lines from the logging threads into a code editor, coloured by level. The relay hands
 * each line to the current view, whose WriteLine only queues it and asks for an asynchronous
 * update. FlushPendingLines then moves the whole queue into the editor in one insertion. One mutex
 * guards which view is current, another the view's queue and drop count; where both are held, the
 * relay's is taken first.
 */
#include "duvezezorizido/src/widgets/text/LoggerOutputView.h"

#include <array>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The position in the table below is the token type, and the name is both the word searched for
// and the name in the colour scheme.
struct LoggerOutputViewTokenType
{
    const char* name;
    uint32_t colour;
};

// The level words the log writes, in level order.
constexpr std::array<LoggerOutputViewTokenType, 7> kLoggerOutputViewTokenTypes{{
    {"debug", 0xff0000ffu},
    {"info", 0xff000000u},
    {"notice", 0xff000000u},
    {"warning", 0xffffa500u},
    {"error", 0xffff0000u},
    {"except", 0xff800080u},
    {"assert", 0xffff0000u},
}};

// The log's output while views exist: passes each line to the newest view.
// Never destroyed, so that a line logged late in the process finds it.
class LoggerOutputViewRelay : public CLog::Output
{
public:
    static LoggerOutputViewRelay& Get()
    {
        static LoggerOutputViewRelay* relay = new LoggerOutputViewRelay;
        return *relay;
    }
    void WriteLine(const std::string& line) override
    {
        // Held during the view's WriteLine, so that Detach waits for a line being delivered. The
        // mutex is not recursive: logging from inside that call would lock it twice.
        std::lock_guard<std::mutex> lock(mutex);
        if (current != nullptr)
            current->WriteLine(line);
    }
    void Attach(LoggerOutputView* view)
    {
        {
            // Released before SetOutput, so the log is not called with this mutex held.
            std::lock_guard<std::mutex> lock(mutex);
            current = view;
        }
        CLog::GetInstance().SetOutput(this);
    }
    // Whichever view is current: the log then has no view at all. Once this
    // returns no logging thread is inside a view's WriteLine.
    void Detach()
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = nullptr;
    }
    LoggerOutputView* Current()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return current;
    }

private:
    std::mutex mutex;
    LoggerOutputView* current = nullptr; // guarded by mutex
};

} // namespace

LoggerOutputView* LoggerOutputView::GetCurrent() { return LoggerOutputViewRelay::Get().Current(); }

// Takes a whole line as one token, so the line has a single colour.
int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& source)
{
    juce::String line;
    for (juce::juce_wchar c = source.peekNextChar(); c != 0 && c != '\n'; c = source.peekNextChar()) {
        source.skip();
        line += juce::String::charToString(c);
    }
    // There is no break, so the last match in the table wins: a line with both "debug" and "error"
    // gets type 4. A line with no level word keeps the type of the line before, which colours the
    // further lines of a message like its first.
    for (int type = 0; type < static_cast<int>(kLoggerOutputViewTokenTypes.size()); ++type)
        if (line.contains(kLoggerOutputViewTokenTypes[static_cast<size_t>(type)].name))
            lastTokenType = type;
    // Steps over the line break, so an empty line is consumed too and the next call starts on a
    // new line.
    source.skip();
    return lastTokenType;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;
    // Set in table order, so that the scheme's indices match the types readNextToken returns.
    for (const LoggerOutputViewTokenType& type : kLoggerOutputViewTokenTypes)
        scheme.set(type.name, juce::Colour(type.colour));
    return scheme;
}

LoggerOutputView::LoggerOutputView(const std::string& name) : SmartComponent(name)
{
    mEditor = std::make_unique<juce::CodeEditorComponent>(mDocument, &mTokeniser);
    addAndMakeVisible(*mEditor);
    // Comes last, because logging threads can call WriteLine from here on.
    LoggerOutputViewRelay::Get().Attach(this);
}

LoggerOutputView::~LoggerOutputView()
{
    // Also when a newer view is the current one: it stops receiving too.
    LoggerOutputViewRelay::Get().Detach();
    // Only after Detach: a line arriving in between could otherwise ask for another update.
    cancelPendingUpdate();
    // The editor refers to the document and the tokeniser, so it goes before them.
    mEditor.reset();
}

void LoggerOutputView::WriteLine(const std::string& line)
{
    {
        std::lock_guard<std::mutex> lock(mPendingMutex);
        mPending.push_back(line);
        // Drops the oldest lines, so a busy view keeps the newest.
        while (mPending.size() > kMaxPendingLines) {
            mPending.pop_front();
            ++mDropped;
        }
    }
    // Requests made before the update runs merge into one, so a burst of lines costs one flush.
    triggerAsyncUpdate();
}

size_t LoggerOutputView::GetDroppedLineCount() const
{
    std::lock_guard<std::mutex> lock(mPendingMutex);
    return mDropped;
}

void LoggerOutputView::FlushPendingLines()
{
    std::deque<std::string> lines;
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(mPendingMutex);
        // Takes the queue in one step, so logging threads do not wait while the editor inserts the
        // text.
        lines.swap(mPending);
        dropped = mDropped;
    }
    juce::String text;
    // mDropped counts over the view's life and mDroppedShown what was already reported: 120
    // against 100 reports 20. The notice goes first because the dropped lines were older than
    // those queued.
    if (dropped != mDroppedShown) {
        text << "[LoggerOutputView] " << static_cast<juce::int64>(dropped - mDroppedShown)
             << " lines dropped while the view was busy\n";
        mDroppedShown = dropped;
    }
    for (const std::string& line : lines)
        text += juce::String::fromUTF8(line.data(), static_cast<int>(line.size()));
    if (text.isNotEmpty())
        mEditor->insertTextAtCaret(text);
}

void LoggerOutputView::UpdateChildrenBounds() { mEditor->setBounds(0, 0, getWidth(), getHeight()); }

} // namespace Vellmar::DuveZezorizIdo
