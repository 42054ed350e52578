#pragma once

#include "duvezezorizido/src/debug/DebugComponentEditor.h"

namespace Vellmar::DuveZezorizIdo {
class Button;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::Debug {

// Sets the level of one log category of the running process from the rows
// "Category" and "Level" ("debug" to "assert"; another name gives "error").
// The logging configuration file is not written. Message thread.
class LogLevelEditor : public SmartComponent, public ISmartComponentListener
{
public:
    explicit LogLevelEditor(const std::string& name);
    ~LogLevelEditor() override;

    void UpdateChildrenBounds() override;
    void resized() override { UpdateChildrenBounds(); }
    // From the update button: nothing while either row is empty.
    void onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent& e) override;

    ComponentAttributeEditor& GetCategoryRow() { return category; }
    ComponentAttributeEditor& GetLevelRow() { return level; }
    Button& GetUpdateButton() { return *updateButton; }

private:
    SmartComponent title;
    ComponentAttributeEditor category{"Category"};
    ComponentAttributeEditor level{"Level"};
    std::unique_ptr<Button> updateButton;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
