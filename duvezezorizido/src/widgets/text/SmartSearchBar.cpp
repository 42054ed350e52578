#include "duvezezorizido/src/widgets/text/SmartSearchBar.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<SmartSearchBar> SmartSearchBar::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const TextBoxAttributes attributes = GetTextBoxAttribute(node, shared);
    // The element's own attribute (a predefined style does not give it), read
    // unsigned and 64 bits wide, so that a value beyond the int32 range is
    // refused rather than saturated (and a negative one wraps to too big).
    const uint64_t delay = XMLUtils::GetAttributeWithMax<uint64_t>(
        "refresh-delay", node, nullptr, static_cast<uint64_t>(kDefaultRefreshDelayMs),
        shared.numericConstants, static_cast<uint64_t>(INT32_MAX));
    return std::make_unique<SmartSearchBar>(name, attributes, static_cast<int>(delay));
}

SmartSearchBar::SmartSearchBar(const std::string& name, const TextBoxAttributes& attributes, int refreshDelayMs)
    : TextBox(name, attributes), refreshDelay(refreshDelayMs)
{
    RegisterSignal("SearchChanged", &searchChanged);
    RegisterSignal("SearchChangedString", &searchChangedString);
    RegisterSignal("IsEmpty", &isEmpty);
    RegisterSlot<void()>("ClearSearchBar", [this] { ClearSearchBar(); });
    SetInputRestrictions(kMaxSearchLength, kSearchCharacters);
    // Return reaches the editor (the search's Return pause), not a click of the bar.
    SetReturnKeyClicks(false);
    mEditor.addKeyListener(this);
}

SmartSearchBar::~SmartSearchBar()
{
    if (isTimerRunning(kSearchPauseTimer))
        stopTimer(kSearchPauseTimer);
    stopTimer(kReturnPauseTimer);
    mEditor.removeKeyListener(this);
}

void SmartSearchBar::RestartSearchPause()
{
    stopTimer(kSearchPauseTimer);
    startTimer(kSearchPauseTimer, refreshDelay);
}

void SmartSearchBar::NotifyTextChanged()
{
    TextBox::NotifyTextChanged();
    RestartSearchPause();
    isEmpty(GetText().empty() ? 1 : 0);
}

void SmartSearchBar::ClearSearchBar()
{
    // Quietly: the empty search is announced once, after the pause.
    OnTextChanged("");
    mEditor.setText({}, false);
    isEmpty(1);
    RestartSearchPause();
}

void SmartSearchBar::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == kSearchPauseTimer) {
        OnSearchPause();
        searchChanged();
        searchChangedString(GetText());
    } else if (timerId == kReturnPauseTimer) {
        OnReturnPause();
    }
}

void SmartSearchBar::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // Wide: a delay near the int limit is held there.
    startTimer(kReturnPauseTimer, static_cast<int>(std::min<int64_t>(int64_t{refreshDelay} + 5, INT32_MAX)));
    TextBox::textEditorReturnKeyPressed(editor);
}

bool SmartSearchBar::keyPressed(const juce::KeyPress& key) { return SmartComponent::keyPressed(key); }

bool SmartSearchBar::keyPressed(const juce::KeyPress& key, juce::Component*) { return SmartComponent::keyPressed(key); }

void SmartSearchBar::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    juce::Rectangle<int> area = GetTextDrawable().GetScaledBounds().toNearestInt();
    if (area.isEmpty())
        area = getLocalBounds();
    mEditor.setBounds(area);
    if (!mEditor.isMultiLine()) {
        const juce::Font font = GetTextDrawable().GetFont();
        mEditor.setBorder(juce::BorderSize<int>(0));
        const int top = (mEditor.getHeight() - static_cast<int>(font.getHeight())) / 2;
        const juce::BorderSize<int> indents(top, 4, 0, 0);
        if (indents != appliedIndents) {
            appliedIndents = indents;
            mEditor.setIndents(4, top);
            mEditor.resized();
            mEditor.repaint();
        }
    }
    ApplyFontToEditor();
}

} // namespace Vellmar::DuveZezorizIdo
