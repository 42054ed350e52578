#pragma once

#include "duvezezorizido/src/debug/DebugComponentEditor.h"

#include <map>

namespace Vellmar::DuveZezorizIdo::Debug {

// Shows the selected widget's bound parameter in the rows "param", "val"
// (four decimals) and "display_name", and keeps, for as long as it lives, the
// first display name typed for each parameter. Message thread.
class SmartComponentParamEditor : public DebugComponentEditor
{
public:
    explicit SmartComponentParamEditor(const std::string& name);
    ~SmartComponentParamEditor() override;

    void UpdateFields() override;
    void UpdateChildrenBounds() override;
    void resized() override { UpdateChildrenBounds(); }
    // The "display_name" row: its text becomes the current parameter's
    // display name unless that parameter has one already.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    const std::map<std::string, std::string>& GetDisplayNames() const { return displayNames; }

private:
    void CommitDisplayName();

    std::string currentParameterName;
    std::map<std::string, std::string> displayNames;
    SmartComponent title;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
