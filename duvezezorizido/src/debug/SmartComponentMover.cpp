/*
 * Keeps a small form and the attached widget's position in step. Mouse events of the widget and
 * arrow keys compute a new corner, limit it to the parent and pass it to MoveTo, while Return in a
 * row sets the bounds directly. All paths work on the inherited component pointer, which is null
 * while nothing is attached.
 */
#include "duvezezorizido/src/debug/SmartComponentMover.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
const char* const kMoverRowNames[] = {"title", "x", "y", "w", "h"};
} // namespace

SmartComponentMover::SmartComponentMover(const std::string& name) : DebugComponentEditor(name), title(name + "_title")
{
    AddTitle(title, *this, "Component Mover");
    // Each row's text editor reports to this object, so Return in "title" applies the coordinates
    // as well.
    for (const char* label : kMoverRowNames)
        AddRow(label).GetEditor().addListener(this);
}

SmartComponentMover::~SmartComponentMover()
{
    // The rows belong to the base class and outlive this destructor's body, so they must drop
    // their pointer to this listener here.
    for (const auto& row : rows)
        row->GetEditor().removeListener(this);
}

void SmartComponentMover::UpdateFields()
{
    if (component == nullptr) {
        for (const char* label : kMoverRowNames)
            FindAttributeEditor(label)->SetValue({});
        return;
    }
    const juce::Rectangle<int> bounds = component->getBounds();
    FindAttributeEditor("title")->SetValue(component->GetComponentName());
    FindAttributeEditor("x")->SetValue(std::to_string(bounds.getX()));
    FindAttributeEditor("y")->SetValue(std::to_string(bounds.getY()));
    FindAttributeEditor("w")->SetValue(std::to_string(bounds.getWidth()));
    FindAttributeEditor("h")->SetValue(std::to_string(bounds.getHeight()));
}

void SmartComponentMover::onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent& e)
{
    if (widget != component)
        return;
    // A Shift press takes the keyboard focus, which brings the arrow keys to keyPressed, and
    // records where the drag begins. A plain press gives the focus back.
    if (e.mods.isShiftDown()) {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        dragStart = component->getPosition();
    } else {
        setWantsKeyboardFocus(false);
        giveAwayKeyboardFocus();
    }
    UpdateFields();
}

void SmartComponentMover::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e)
{
    if (widget != component || !e.mods.isShiftDown())
        return;
    auto* parent = dynamic_cast<SmartComponent*>(component->getParentComponent());
    if (parent == nullptr)
        return;
    const juce::Point<float> distance = e.position - e.mouseDownPosition;
    int x = dragStart.x + static_cast<int>(std::lround(distance.x));
    int y = dragStart.y + static_cast<int>(std::lround(distance.y));
    // With a parent 200 wide and a widget 60 wide the limit is 140: a start at 130 and a drag of
    // 25.4 ask for 155 and give 140. The outer max comes last, so a widget larger than its parent
    // ends at 0, not at a negative position.
    x = std::max(std::min(x, parent->getWidth() - component->getWidth()), 0);
    y = std::max(std::min(y, parent->getHeight() - component->getHeight()), 0);
    MoveTo(x, y);
    UpdateFields();
}

bool SmartComponentMover::keyPressed(const juce::KeyPress& key)
{
    if (component == nullptr || component->getParentComponent() == nullptr)
        return false;
    const juce::Component& parent = *component->getParentComponent();
    int x = component->getX();
    int y = component->getY();
    if (key.isKeyCode(juce::KeyPress::upKey))
        y -= 1;
    else if (key.isKeyCode(juce::KeyPress::downKey))
        y += 1;
    else if (key.isKeyCode(juce::KeyPress::leftKey))
        x -= 1;
    else if (key.isKeyCode(juce::KeyPress::rightKey))
        x += 1;
    else
        return false;
    // std::clamp requires an upper bound not below the lower one; the inner max ensures that when
    // the widget is larger than its parent.
    x = std::clamp(x, 0, std::max(0, parent.getWidth() - component->getWidth()));
    y = std::clamp(y, 0, std::max(0, parent.getHeight() - component->getHeight()));
    MoveTo(x, y);
    return true;
}

void SmartComponentMover::MoveTo(int x, int y)
{
    // The relative bounds are recorded after the move, with the size the widget already has, so
    // only its position changes.
    component->setTopLeftPosition(x, y);
    if (auto* parent = dynamic_cast<SmartComponent*>(component->getParentComponent()))
        parent->SetScaledRelativeBounds(component, static_cast<float>(x), static_cast<float>(y),
                                        static_cast<float>(component->getWidth()),
                                        static_cast<float>(component->getHeight()));
}

void SmartComponentMover::UpdateChildrenBounds()
{
    LayOutRows(title);
}

void SmartComponentMover::textEditorReturnKeyPressed(juce::TextEditor& /*editor*/)
{
    if (component == nullptr)
        return;
    // All four rows are evaluated before setBounds, so a failure in the last one cannot leave the
    // others half applied. Unlike dragging, this path neither limits the values to the parent nor
    // calls SetScaledRelativeBounds.
    try {
        const int x = EvaluateAttribute("x");
        const int y = EvaluateAttribute("y");
        const int w = EvaluateAttribute("w");
        const int h = EvaluateAttribute("h");
        component->setBounds(x, y, w, h);
    } catch (const CException&) {
        // Not an expression: the widget keeps its bounds.
    }
}

} // namespace Vellmar::DuveZezorizIdo::Debug
