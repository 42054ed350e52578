#pragma once

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/WidgetRegistry.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// Creations of the common argument forms, for WidgetRegistry::Register.

// Widgets made from their name alone.
template <typename Widget>
std::unique_ptr<SmartComponent> CreateWidgetFromName(UIBuilder&, const xml_tools::Node*, const std::string& name,
                                                     bool&)
{
    return std::make_unique<Widget>(name);
}

// Widgets whose Create reads their own attributes from the node.
template <typename Widget>
std::unique_ptr<SmartComponent> CreateWidgetFromNode(UIBuilder& builder, const xml_tools::Node* node,
                                                     const std::string& name, bool&)
{
    return Widget::Create(node, name, builder.shared);
}

// The one-class sliders: the MIDI form; MIDI learn registers them without a
// manager here.
template <typename Widget>
std::unique_ptr<SmartComponent> CreateWidgetWithMidi(UIBuilder& builder, const xml_tools::Node* node,
                                                     const std::string& name, bool&)
{
    return Widget::Create(node, name, builder.shared.midiAssignments, builder.shared);
}

// A creation whose widget reads its child elements itself: the builder
// builds none of them as widgets.
template <WidgetCreator create>
std::unique_ptr<SmartComponent> WithoutChildWidgets(UIBuilder& builder, const xml_tools::Node* node,
                                                    const std::string& name, bool& buildChildren)
{
    std::unique_ptr<SmartComponent> widget = create(builder, node, name, buildChildren);
    buildChildren = false;
    return widget;
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
