/*
 * Reads the parameter behind the selected widget into three rows and collects display names typed
 * for it. UpdateFields remembers the name of the parameter it shows, and CommitDisplayName uses
 * that name as the key for the typed text. Return and loss of focus both lead to the same commit.
 */
#include "duvezezorizido/src/debug/SmartComponentParamEditor.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::Debug {

SmartComponentParamEditor::SmartComponentParamEditor(const std::string& name)
    : DebugComponentEditor(name), title(name + "_title")
{
    AddTitle(title, *this, "Param Editor");
    AddRow("param");
    AddRow("val");
    AddRow("display_name").GetEditor().addListener(this);
}

SmartComponentParamEditor::~SmartComponentParamEditor()
{
    if (ComponentAttributeEditor* row = FindAttributeEditor("display_name"))
        row->GetEditor().removeListener(this);
}

void SmartComponentParamEditor::UpdateFields()
{
    std::string name;
    std::string value;
    std::string displayName;
    // The cast gives null for no selection as well as for a widget of another kind; both then
    // leave the three strings empty and clear the rows.
    auto* view = dynamic_cast<IViewControlled*>(component);
    const IViewControlled::ParamEntry* entry = nullptr;
    if (view != nullptr && !view->GetEntries().empty()) {
        // The index is forced into the list: with three entries, -1 selects entry 0 and 5 selects
        // entry 2. The list is known not to be empty here, so size() - 1 cannot wrap.
        const size_t index = static_cast<size_t>(std::max(view->GetCurrentIndex(), 0));
        entry = &view->GetEntries()[std::min(index, view->GetEntries().size() - 1)];
    }
    if (entry != nullptr && entry->controller != nullptr && entry->paramId >= 0) {
        const int32_t paramId = entry->paramId;
        DeclarativeUI::IParameterController& controller = *entry->controller;
        name = controller.GetName();
        const auto found = displayNames.find(name);
        // A name typed earlier takes precedence over the one the view supplies.
        displayName = found != displayNames.end() ? found->second : view->GetParamDisplayName(paramId);
        value = FormatFixedC(static_cast<double>(controller.GetValue()), 4);
        currentParameterName = name;
    }
    FindAttributeEditor("param")->SetValue(name);
    FindAttributeEditor("val")->SetValue(value);
    FindAttributeEditor("display_name")->SetValue(displayName);
}

void SmartComponentParamEditor::UpdateChildrenBounds()
{
    LayOutRows(title);
}

void SmartComponentParamEditor::textEditorReturnKeyPressed(juce::TextEditor& /*editor*/)
{
    CommitDisplayName();
}

void SmartComponentParamEditor::textEditorFocusLost(juce::TextEditor& /*editor*/)
{
    CommitDisplayName();
}

void SmartComponentParamEditor::CommitDisplayName()
{
    if (component == nullptr || currentParameterName.empty())
        return;
    // emplace leaves an existing key alone, so the focus loss that follows a Return does not store
    // a second time.
    displayNames.emplace(currentParameterName, FindAttributeEditor("display_name")->GetValue());
}

} // namespace Vellmar::DuveZezorizIdo::Debug
