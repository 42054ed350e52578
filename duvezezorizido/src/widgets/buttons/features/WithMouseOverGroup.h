#pragma once

#include "duvezezorizido/src/widgets/buttons/ButtonFeature.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// The button looks hovered while the pointer is over it or any of its
// nested children: moving between members of the group changes nothing.
class WithMouseOverGroup : public ButtonFeature
{
public:
    // Follows the pointer over the component and its nested children; the
    // events record the pending state, an asynchronous update reports an
    // entry or an exit of the whole group once.
    class MouseOverListener : public juce::MouseListener, public juce::AsyncUpdater
    {
    public:
        explicit MouseOverListener(IButton& button);
        ~MouseOverListener() override;

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void handleAsyncUpdate() override;

        bool IsInside() const { return inside; }

    private:
        IButton& button;
        bool pendingInside = false;
        bool inside = false;
    };

    // Replaces the listener by a new one.
    void ReadFeatureAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               DeclarativeUI::SShared& shared);
    // No entries; the step "group-hover" replaces the listener.
    static void DescribeFeatureAttributes(AttributesDescription& description);

    std::unique_ptr<MouseOverListener> listener;
};

} // namespace Vellmar::DuveZezorizIdo
