#pragma once

#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// An authoring aid ("color_selector" shared component): a floating window
// with a colour picker over a list of named colours. Every pick is stored in
// the current entry, the list is written to "color.txt" on the desktop and
// "ColorChanged" is emitted; Backspace and Space step through the entries.
// Closing only hides the window. Message thread.
class ColorSelector : public juce::DocumentWindow, public Signals, public juce::ChangeListener
{
public:
    struct Entry
    {
        uint32_t colour; // ARGB
        std::string name;
    };

    ColorSelector();
    ~ColorSelector() override;

    // The title names the current entry and the picker takes its colour
    // (which, when it changes, reaches changeListenerCallback).
    void ShowCurrentColour();
    // "<name> : <argb in lower-case hex>" per entry; a file that cannot be
    // opened is skipped silently.
    void WriteColourFile() const;
    static std::string ColourFilePath();

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool keyStateChanged(bool isKeyDown) override;
    void closeButtonPressed() override;

    juce::ColourSelector& GetPicker() { return mPicker; }
    std::vector<Entry> entries;
    int32_t currentIndex = -1;

private:
    void Step(int by);

    juce::ColourSelector mPicker{juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop
                                     | juce::ColourSelector::showSliders,
                                 4};
    DeclarativeUI::Signal<void()> mColorChanged;
};

} // namespace Vellmar::DuveZezorizIdo
