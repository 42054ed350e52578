/*
 * Draws a frame over whichever control holds the keyboard focus, unless a mouse press put the
 * focus there. Update does the work: it asks the callbacks for the root, the focused component and
 * the colour, then moves itself under the current root and repaints. The press watcher runs
 * earlier, on the mouse press, and leaves the pressed component and the focus it gave for the next
 * Update to compare. Update in turn records the focus it saw, which the next press is measured
 * against.
 */
#include "duvezezorizido/src/actions/KeyboardFocusOutline.h"

#include <utility>

namespace Vellmar::DuveZezorizIdo {

KeyboardFocusOutline::KeyboardFocusOutline(std::function<juce::Component*()> rootFinder,
                                           std::function<bool(juce::Component&)> outlineFilter,
                                           std::function<juce::Component*()> focusFinder,
                                           std::function<std::optional<juce::Colour>()> colourFinder)
    : findRoot(std::move(rootFinder)),
      wantsOutline(std::move(outlineFilter)),
      findFocused(std::move(focusFinder)),
      findColour(std::move(colourFinder))
{
    if (!findFocused)
        findFocused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    // The watcher compares its focus with the one Update reports, so both must ask the same
    // source; the default has to be filled in first.
    presses.findFocused = findFocused;
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setAccessible(false);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    juce::Desktop::getInstance().addGlobalMouseListener(&presses);
}

KeyboardFocusOutline::~KeyboardFocusOutline()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(&presses);
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    if (juce::Component* parent = getParentComponent())
        parent->removeChildComponent(this);
}

void KeyboardFocusOutline::PressWatcher::mouseDown(const juce::MouseEvent& event)
{
    pressed = event.eventComponent;
    juce::Component* now = findFocused();
    // A press that leaves the focus where the last Update saw it counts as having given nothing.
    given = now != reported.getComponent() ? now : nullptr;
}

void KeyboardFocusOutline::globalFocusChanged(juce::Component* /*focused*/) { Update(); }

void KeyboardFocusOutline::Update()
{
    juce::Component* root = findRoot ? findRoot() : nullptr;
    juce::Component* focused = findFocused();
    // A focus the last press gave; any other focus ends that press's claim.
    juce::Component* pressed = presses.pressed.getComponent();
    const bool byPointer = focused != nullptr
                           && ((pressed != nullptr && (pressed == focused || focused->isParentOf(pressed)))
                               || focused == presses.given.getComponent());
    if (!byPointer) {
        presses.pressed = nullptr;
        presses.given = nullptr;
    }
    presses.reported = focused;
    juce::Rectangle<int> next;
    if (root != nullptr && focused != nullptr && focused != this && root->isParentOf(focused) && !byPointer
        && focused->isShowing() && wantsOutline && wantsOutline(*focused))
        next = root->getLocalArea(focused, focused->getLocalBounds()).expanded(kMargin);
    if (root != getParentComponent()) {
        if (juce::Component* parent = getParentComponent())
            parent->removeChildComponent(this);
        // Shown for good: it paints nothing while nothing is outlined, so
        // a focus change repaints only the two outlines.
        if (root != nullptr)
            root->addAndMakeVisible(this);
    }
    if (root == nullptr) {
        // The component has already left its old parent, so there is nothing to repaint; emptying
        // the area makes the next root start afresh.
        outlined = {};
        return;
    }
    if (getBounds() != root->getLocalBounds())
        setBounds(root->getLocalBounds());
    if (!next.isEmpty())
        toFront(false);
    // A skin changed by a reload shows at the next focus change.
    const std::optional<juce::Colour> skin = findColour ? findColour() : std::nullopt;
    const bool recoloured = skin.has_value() && *skin != colour;
    if (recoloured)
        colour = *skin;
    if (next == outlined) {
        if (recoloured)
            repaint(outlined);
        return;
    }
    // Both areas are needed: the first erases the old frame, the second draws the new one; an
    // empty area repaints nothing.
    repaint(outlined);
    outlined = next;
    repaint(outlined);
}

void KeyboardFocusOutline::paint(juce::Graphics& g)
{
    if (outlined.isEmpty())
        return;
    g.setColour(colour);
    // The stroke is centred on its path, so the path is inset by half the thickness, 1 pixel;
    // otherwise it would spill past the area that Update repaints and leave traces.
    g.drawRoundedRectangle(outlined.toFloat().reduced(kThickness / 2.0f), 4.0f, kThickness);
}

} // namespace Vellmar::DuveZezorizIdo
