/*
 * Keeps a button's forcedHover set while the pointer is over it or a nested child, by recording
 * enter and exit events in a flag and applying only the latest when the asynchronous update runs.
 */
#include "duvezezorizido/src/widgets/buttons/features/WithMouseOverGroup.h"

namespace Vellmar::DuveZezorizIdo {

WithMouseOverGroup::MouseOverListener::MouseOverListener(IButton& owner) : button(owner)
{
    button.addMouseListener(this, true);
}

WithMouseOverGroup::MouseOverListener::~MouseOverListener()
{
    // JUCE expects no update to be pending when an AsyncUpdater is destroyed.
    cancelPendingUpdate();
    button.removeMouseListener(this);
}

void WithMouseOverGroup::MouseOverListener::mouseEnter(const juce::MouseEvent&)
{
    pendingInside = true;
    triggerAsyncUpdate();
}

void WithMouseOverGroup::MouseOverListener::mouseExit(const juce::MouseEvent&)
{
    pendingInside = false;
    triggerAsyncUpdate();
}

void WithMouseOverGroup::MouseOverListener::handleAsyncUpdate()
{
    // Moving from the button to a child gives an exit, then an enter. If both precede this call,
    // pendingInside is true again, equals inside, and nothing is repainted.
    if (pendingInside == inside)
        return;
    inside = pendingInside;
    button.forcedHover = inside;
    if (button.GetRepaintsOnMouseActivity())
        button.repaint();
}

void WithMouseOverGroup::DescribeFeatureAttributes(AttributesDescription& description)
{
    description.AddXmlStep(WidgetNamedStep("group-hover", [](AttributesHolder& holder, XmlAttributeReader& read) {
        FeatureOf<WithMouseOverGroup>(holder).ReadFeatureAttributes(read.node, read.style, read.shared);
    }));
}

void WithMouseOverGroup::ReadFeatureAttributes(const xml_tools::Node*, const xml_tools::Node*,
                                               DeclarativeUI::SShared&)
{
    // Destroying the old listener first unregisters it before the new one registers.
    listener.reset();
    listener = std::make_unique<MouseOverListener>(GetButton());
}

} // namespace Vellmar::DuveZezorizIdo
