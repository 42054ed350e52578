#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The live process log ("logger_output"): a code editor over the lines the
// log writes, each line coloured by the level word it holds. The newest view
// is the log's extra output until a view is destroyed: destroying any view,
// an older one too, leaves the log without a view.
//
// Lines arrive on whichever thread logs. They are queued (at most
// kMaxPendingLines; the oldest are dropped beyond that and counted) and
// inserted at the caret on the message thread: a logging thread never waits
// for the message thread. The log's output is one process-wide relay that
// hands each line to the current view.
class LoggerOutputView : public SmartComponent, public CLog::Output, private juce::AsyncUpdater
{
public:
    // One token per line: the highest level index whose word the line holds,
    // else the previous line's type.
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        int readNextToken(juce::CodeDocument::Iterator& source) override;
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

        int lastTokenType = 0;
    };

    static constexpr size_t kMaxPendingLines = 10000;

    // Becomes the view the log's lines go to.
    explicit LoggerOutputView(const std::string& name);
    ~LoggerOutputView() override;

    // CLog::Output: any thread.
    void WriteLine(const std::string& line) override;
    // The view the log's lines go to now; null when none.
    static LoggerOutputView* GetCurrent();
    // Message thread: inserts the queued lines now.
    void FlushPendingLines();

    void UpdateChildrenBounds() override;

    juce::CodeDocument& GetDocument() { return mDocument; }
    juce::CodeEditorComponent& GetEditor() { return *mEditor; }
    size_t GetDroppedLineCount() const;

private:
    void handleAsyncUpdate() override { FlushPendingLines(); }

    juce::CodeDocument mDocument;
    CodeTok mTokeniser;
    std::unique_ptr<juce::CodeEditorComponent> mEditor;
    mutable std::mutex mPendingMutex;
    std::deque<std::string> mPending; // guarded by mPendingMutex
    size_t mDropped = 0;              // guarded by mPendingMutex
    size_t mDroppedShown = 0;         // message thread
};

} // namespace Vellmar::DuveZezorizIdo
