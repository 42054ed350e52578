/*
 * Shows a window with a colour picker that edits a list of named colours, one at a time. A change
 * in the picker is stored in the current entry, then the whole list is written to a text file on
 * the desktop and ColorChanged is emitted. Backspace and space step through the entries.
 */
#include "duvezezorizido/src/widgets/panels/ColorSelector.h"

#include "basictools/system/KnownFolders.h"

#include <cstdio>
#include <fstream>

namespace Vellmar::DuveZezorizIdo {

ColorSelector::ColorSelector()
    : juce::DocumentWindow("Color Selector", juce::Colours::white,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton
                               | juce::DocumentWindow::closeButton,
                           true)
{
    RegisterSignal("ColorChanged", &mColorChanged);
    mPicker.addChangeListener(this);
    entries.push_back({0xFFFF0000u, "MyColor"});
    currentIndex = 0;
    setVisible(true);
    // The picker is a member, so the window must not own it; the destructor takes it out of the
    // window before the members are destroyed.
    setContentNonOwned(&mPicker, false);
    setResizable(true, true);
    setSize(400, 200);
    mPicker.setSize(getWidth(), 2 * getHeight());
    ShowCurrentColour();
}

ColorSelector::~ColorSelector()
{
    mPicker.removeChangeListener(this);
    clearContentComponent();
}

void ColorSelector::ShowCurrentColour()
{
    if (currentIndex < 0 || currentIndex >= static_cast<int32_t>(entries.size()))
        return;
    const Entry& entry = entries[static_cast<size_t>(currentIndex)];
    setName(juce::String::fromUTF8(("Color Selector : " + entry.name).c_str()));
    mPicker.setCurrentColour(juce::Colour(entry.colour));
}

std::string ColorSelector::ColourFilePath()
{
    std::string desktop;
    if (!GetKnownFolderPath(KnownFolder::Desktop, desktop))
        return {};
    return desktop + "/color.txt";
}

void ColorSelector::WriteColourFile() const
{
    const std::string path = ColourFilePath();
    // An empty path means that the desktop folder was not found, and nothing is written.
    if (path.empty())
        return;
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file)
        return;
    for (const Entry& entry : entries) {
        char hex[16];
        // The first entry comes out as "MyColor : ffff0000", alpha first and without padding
        // zeros.
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(entry.colour));
        file << entry.name << " : " << hex << '\n';
    }
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // With no valid current entry the colour is not stored, but the file is still written and the
    // signal still sent.
    if (currentIndex != -1 && source == &mPicker && currentIndex < static_cast<int32_t>(entries.size()))
        entries[static_cast<size_t>(currentIndex)].colour = mPicker.getCurrentColour().getARGB();
    WriteColourFile();
    mColorChanged();
}

void ColorSelector::Step(int by)
{
    const auto n = static_cast<int32_t>(entries.size());
    if (n == 0)
        return;
    // In C++ the remainder of a negative number is negative or zero, hence the added n. With 3
    // entries, stepping back from 0 gives (-1 + 3) % 3 = 2.
    currentIndex = ((currentIndex + by) % n + n) % n;
    ShowCurrentColour();
}

bool ColorSelector::keyStateChanged(bool)
{
    // The callback does not say which key changed, so the keys held now are queried; backspace
    // wins if both are down.
    if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::backspaceKey))
        Step(-1);
    else if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
        Step(1);
    return true;
}

// The window is hidden, not destroyed, so its entries and the listener stay in place.
void ColorSelector::closeButtonPressed() { setVisible(false); }

} // namespace Vellmar::DuveZezorizIdo
