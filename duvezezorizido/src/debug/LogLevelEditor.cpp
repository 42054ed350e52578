/*
 * Turns two typed names and a button press into one change of the process-wide log. The editor is
 * handed to its own button as listener, and the press reads both rows at that moment, so nothing
 * is stored here between presses.
 */
#include "duvezezorizido/src/debug/LogLevelEditor.h"

#include "duvezezorizido/src/debug/DebugController.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo::Debug {

LogLevelEditor::LogLevelEditor(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name), title(name + "_inTitle")
{
    AddTitle(title, *this, "Log Level Updater");
    addAndMakeVisible(category);
    addAndMakeVisible(level);
    updateButton = CreateDebugButton(*this, this, "UpdateButton", "Update log level");
}

LogLevelEditor::~LogLevelEditor() = default;

void LogLevelEditor::UpdateChildrenBounds()
{
    const int w = getWidth();
    title.setBounds(25, 0, w, 50);
    category.setBounds(50, 50, w, 40);
    level.setBounds(50, 90, w, 40);
    updateButton->setBounds(150, 130, 250, 40);
}

void LogLevelEditor::onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent& /*e*/)
{
    if (widget != updateButton.get())
        return;
    const std::string categoryName = category.GetValue();
    const std::string levelName = level.GetValue();
    // Both names are needed: a category typed without a level returns here, before anything is
    // parsed or set.
    if (categoryName.empty() || levelName.empty())
        return;
    CLog::GetInstance().SetCategoryLevel(categoryName, CLog::ParseLevel(levelName));
}

} // namespace Vellmar::DuveZezorizIdo::Debug
