#pragma once

#include "duvezezorizido/src/debug/DebugComponentEditor.h"

namespace Vellmar::DuveZezorizIdo::Debug {

// Shows the selected widget's name and bounds within its parent in the rows
// "title", "x", "y", "w", "h" and moves it: Shift-drag and the arrow keys
// (kept inside the parent, recorded as its relative bounds when the parent
// is a SmartComponent), or typed coordinates with Return. Message thread.
class SmartComponentMover : public DebugComponentEditor
{
public:
    explicit SmartComponentMover(const std::string& name);
    ~SmartComponentMover() override;

    void UpdateFields() override;
    // ISmartComponentListener, from the attached widget.
    void onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e) override;
    // Arrows move the attached widget by one pixel; the rows stay as they were.
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateChildrenBounds() override;
    void resized() override { UpdateChildrenBounds(); }
    // Any row: the four coordinates set directly; an invalid expression leaves
    // the widget unchanged.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

private:
    void MoveTo(int x, int y);

    SmartComponent title;
    juce::Point<int> dragStart;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
