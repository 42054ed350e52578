#pragma once

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo::widgettest {

// A drag of the main mouse from (5, 5) of the widget by (dx, dy).
inline juce::MouseEvent DragFromCorner(juce::Component& widget, float dx, float dy)
{
    const juce::Point<float> down(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), down + juce::Point<float>(dx, dy),
                            juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget,
                            juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, true);
}

// Components built into a 400 x 300 root as the builder does; Init then runs
// the pass that follows a whole build.
struct Tree
{
    explicit Tree(const std::string& components, IPresetManager* presetManager = nullptr, int slot = 0)
        : document(xml_tools::CreateDocumentFromString(guitest::Placed("<components>" + components + "</components>"),
                                                       false)),
          builder(presetManager, nullptr, &root, slot)
    {
        root.setBounds(0, 0, 400, 300);
        builder.shared.rootComponent = &root;
    }

    // The message of the CException the build (or Init) threw, without its
    // source; empty when none.
    std::string Build(bool init = true)
    {
        try {
            builder.BuildChildComponents(document->root, root, 0);
            if (init)
                Init();
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        return {};
    }
    void Init()
    {
        for (const auto& [name, widget] : builder.shared.components)
            if (widget)
                widget->InitAfterAllGUILoaded();
    }
    // Puts the root on the desktop, so that widgets show and take the focus.
    void Show()
    {
        root.addToDesktop(0);
        root.setVisible(true);
    }
    SmartComponent& Widget(const std::string& name) { return *builder.shared.components.at(name); }
    template <typename T>
    T& As(const std::string& name)
    {
        return dynamic_cast<T&>(Widget(name));
    }

    SmartComponent root{"Root"};
    std::unique_ptr<xml_tools::XmlDocument> document;
    UIBuilder builder;
};

inline juce::MouseEvent EventOn(juce::Component& widget, juce::Point<float> at = {5.0f, 5.0f})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

} // namespace Vellmar::DuveZezorizIdo::widgettest
