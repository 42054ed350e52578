/*
 * Keeps a stack of labelled text rows bound to one widget at a time, as the common part of the
 * debug editors. SetComponent attaches or detaches the widget's listener and then lets the
 * subclass refill the rows through UpdateFields. Rows are found again by the name they were
 * created with, and EvaluateAttribute turns their text into numbers. The widget is not owned, so
 * onSmartComponentDeleted has to clear the pointer when it goes.
 */
#include "duvezezorizido/src/debug/DebugComponentEditor.h"

#include "duvezezorizido/src/AColour.h"

#include "basictools/math/ArithmeticExpression.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
constexpr float kDebugTitleFontSize = 16.0f;
constexpr int kDebugRowHeight = 40;
constexpr int kDebugRowMinimumWidth = 350;
} // namespace

ComponentAttributeEditor::ComponentAttributeEditor(const std::string& name) : SmartComponent(name), label(name + "_label")
{
    label.SetTextColour(AColour::GetInstance().GetColour("popupmenu-text").getARGB());
    label.SetText(name);
    label.setBounds(0, 0, 100, 40);
    editor.setBounds(100, 10, 250, 20);
    editor.setPasswordCharacter(0);
    addAndMakeVisible(label);
    addAndMakeVisible(editor);
}

void ComponentAttributeEditor::SetValue(const std::string& text)
{
    // The bytes are decoded as UTF-8 explicitly, because juce::String's plain char constructor is
    // meant for ASCII.
    editor.setText(juce::String::fromUTF8(text.c_str()), juce::sendNotification);
}

void AddTitle(SmartComponent& title, juce::Component& parent, const std::string& text)
{
    title.SetTextColour(AColour::GetInstance().GetColour("popupmenu-text").getARGB());
    title.GetTextDrawable().SetFontSize(kDebugTitleFontSize);
    title.SetText(text);
    parent.addAndMakeVisible(title);
}

DebugComponentEditor::DebugComponentEditor(const std::string& name) : ISmartComponentListener(name), SmartComponent(name)
{
}

DebugComponentEditor::~DebugComponentEditor()
{
    if (component != nullptr)
        SmartComponent::RemoveListener(component, this);
}

void DebugComponentEditor::SetComponent(SmartComponent* widget)
{
    if (widget != nullptr) {
        component = widget;
        SmartComponent::AddListener(widget, this);
    } else if (component != nullptr) {
        SmartComponent::RemoveListener(component, this);
        component = nullptr;
    }
    // Comes last, so that the subclass refills from the new pointer, after a detach as well.
    UpdateFields();
}

ComponentAttributeEditor* DebugComponentEditor::FindAttributeEditor(const std::string& label) const
{
    for (const auto& row : rows)
        if (row->GetComponentName() == label)
            return row.get();
    return nullptr;
}

int DebugComponentEditor::EvaluateAttribute(const std::string& label) const
{
    const ComponentAttributeEditor* row = FindAttributeEditor(label);
    const std::string text = row != nullptr ? row->GetValue() : std::string();
    if (text.empty())
        return 0;
    // The cast cuts towards zero: a result of 3.5 gives 3, and -3.5 gives -3.
    return static_cast<int>(ArithmeticExpression::Evaluate(text, ArithmeticExpression::OrderedConstants{}));
}

void DebugComponentEditor::onSmartComponentDeleted(SmartComponent* widget)
{
    // Its listener set is being emptied by the widget itself.
    if (widget == component) {
        // Cleared before the refill, so that UpdateFields finds no widget instead of one that is
        // being destroyed.
        component = nullptr;
        UpdateFields();
    }
}

ComponentAttributeEditor& DebugComponentEditor::AddRow(const std::string& label)
{
    rows.push_back(std::make_unique<ComponentAttributeEditor>(label));
    addAndMakeVisible(*rows.back());
    return *rows.back();
}

void DebugComponentEditor::LayOutRows(SmartComponent& title)
{
    title.setBounds(25, 0, getWidth(), 50);
    int y = 50;
    for (const auto& row : rows) {
        row->setBounds(50, y, std::max(row->getWidth(), kDebugRowMinimumWidth), kDebugRowHeight);
        row->setVisible(true);
        y += row->getHeight();
    }
}

} // namespace Vellmar::DuveZezorizIdo::Debug
