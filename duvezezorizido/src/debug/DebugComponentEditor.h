#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Debug {

// One labelled text row of the debug tools, named after its attribute: the
// label at (0, 0, 100, 40), the editor at (100, 10, 250, 20). Message thread.
class ComponentAttributeEditor : public SmartComponent
{
public:
    explicit ComponentAttributeEditor(const std::string& name);

    juce::TextEditor& GetEditor() { return editor; }
    std::string GetValue() const { return editor.getText().toStdString(); }
    // With a change notification, so that listeners of the editor hear it.
    void SetValue(const std::string& text);

private:
    SmartComponent label;
    juce::TextEditor editor;
};

// A title of the debug tools: the named colour "popupmenu-text", font size 16,
// the text, shown in parent.
void AddTitle(SmartComponent& title, juce::Component& parent, const std::string& text);

// An editor of the widget the debug window selected, made of attribute rows.
// Both the listener and the component carry the editor's name. Message thread.
class DebugComponentEditor : public ISmartComponentListener,
                             public SmartComponent,
                             public juce::TextEditor::Listener
{
public:
    explicit DebugComponentEditor(const std::string& name);
    ~DebugComponentEditor() override;

    // Attaches (listening to its mouse) or, with null, detaches; then the rows
    // are refilled. Callers detach before attaching another widget.
    void SetComponent(SmartComponent* widget);
    SmartComponent* GetComponent() const { return component; }
    // The first row of that name; null when absent.
    ComponentAttributeEditor* FindAttributeEditor(const std::string& label) const;
    // The row's text as an arithmetic expression truncated to an integer; an
    // empty or missing row gives 0. Throws CException for text the evaluator
    // cannot consume.
    int EvaluateAttribute(const std::string& label) const;
    const std::vector<std::unique_ptr<ComponentAttributeEditor>>& GetRows() const { return rows; }
    // Refills the rows from the attached widget.
    virtual void UpdateFields() = 0;

    // ISmartComponentListener: the attached widget is going away.
    void onSmartComponentDeleted(SmartComponent* widget) override;

protected:
    ComponentAttributeEditor& AddRow(const std::string& label);
    // Title at (25, 0, w, 50); rows stacked from y 50 at x 50, at least 350
    // wide and 40 high.
    void LayOutRows(SmartComponent& title);

    SmartComponent* component = nullptr;
    std::vector<std::unique_ptr<ComponentAttributeEditor>> rows;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
