#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/graphics/ADrawable.h"
#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <functional>
#include <cstdint>
#include <type_traits>
#include <string>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
class IParameterController;
}
class ISlider;
class SmartComponent;

// The editor's no-colour value is kTransparentWhite (ADrawable.h).
inline bool IsNoColour(juce::Colour colour)
{
    return colour.getARGB() == kTransparentWhite;
}

// A over B: B composed source-over onto A, B alone when A is transparent.
juce::Colour Overlaid(juce::Colour base, juce::Colour overlay);

// Reads a view's attributes from its node, then its predefined style node.
// Numbers are expressions over the build's numeric constants, texts have the
// constants substituted. Throws CException as the attribute readers do.
class ViewAttributeReader
{
public:
    ViewAttributeReader(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    bool Has(std::string_view name) const;
    bool HasPrefix(std::string_view prefix) const;
    // Without an upper bound unless one is given.
    float Float(std::string_view name, float current) const;
    int32_t Int(std::string_view name, int32_t current, int32_t maximum = INT32_MAX) const;
    uint32_t Unsigned(std::string_view name, uint32_t current, uint32_t maximum = UINT32_MAX) const;
    bool Bool(std::string_view name, bool current) const;
    // Without the numeric-constant reading of the boolean.
    bool PlainBool(std::string_view name, bool current) const;
    juce::Colour Colour(std::string_view name, juce::Colour current) const;
    juce::Colour RequiredColour(std::string_view name, const std::string& context) const;
    std::string Text(std::string_view name, const std::string& current) const;
    // The number the expression gives.
    double Evaluate(const std::string& expression) const;

    const xml_tools::Node* node;
    const xml_tools::Node* styleNode;
    DeclarativeUI::SShared& shared;
};

// The controller of the parameter the slider shows; null when that entry
// has none (a parameter that could not be bound).
DeclarativeUI::IParameterController* ShownController(ISlider& slider);
// Its normalized value, 0 without a controller.
float ShownValue(ISlider& slider);

// Runs a paint or mouse step of a view; an exception is logged ("gui") and
// goes no further, so none reaches the JUCE callback.
void RunGuarded(const char* what, const std::function<void()>& step);

// The MIDI-learn overlay colour of the bound parameter; transparent white
// while learn shows no overlay, and when the slider is inactive.
juce::Colour LearnColourOf(ISlider& slider, int32_t paramId);

// Draws the image into the area, stretched; with fill, its alpha channel is
// filled with the colour instead (a tinted copy). Nothing for a null image.
void DrawImageInto(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour,
                   bool fill);

// The up-down resize cursor when active, else the normal one.
void SetDragCursor(SmartComponent& component, bool active);

// Attribute descriptor entries bound to a field of a view class V: the
// setter stores a changed value and, with repaint, repaints the component.
// A number outside the 32-bit int (int and word fields) or the float range
// throws the conversion's error and leaves the field as it was; a text
// field's getter refers to the stored text, valid while the view lives.
namespace ViewAttributes {
// The field is reached through access, called with a V& or a const V& and
// answering a reference to a T inside it (a member of a member, say).
template <typename V, typename T, typename Access>
AttributeEntry FieldAt(int32_t kind, AttributeValue defaultValue, Access access, bool repaint = true)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = std::move(defaultValue);
    entry.getter = [access](const AttributesHolder& holder) -> AttributeValue {
        if (auto* view = dynamic_cast<const V*>(&holder)) {
            const T& field = access(*view);
            if constexpr (std::is_same_v<T, juce::Colour>)
                return AttributeValue(field);
            else if constexpr (std::is_same_v<T, std::string>)
                return AttributeValue::Referencing(field);
            else if constexpr (std::is_same_v<T, bool>)
                return AttributeValue(static_cast<bool>(field));
            else if constexpr (std::is_floating_point_v<T>)
                return AttributeValue(static_cast<double>(field));
            else
                return AttributeValue(static_cast<int64_t>(field));
        }
        return {};
    };
    entry.setter = [access, repaint](AttributesHolder& holder, const AttributeValue& value) {
        auto* view = dynamic_cast<V*>(&holder);
        if (!view)
            return;
        T next{};
        if constexpr (std::is_same_v<T, juce::Colour>)
            next = static_cast<juce::Colour>(value);
        else if constexpr (std::is_same_v<T, std::string>)
            next = static_cast<const std::string&>(value);
        else if constexpr (std::is_same_v<T, bool>)
            next = static_cast<bool>(value);
        else if constexpr (std::is_floating_point_v<T>)
            next = static_cast<T>(static_cast<float>(value)); // refuses what no float holds
        else
            next = static_cast<T>(static_cast<int>(value)); // refuses what no 32-bit int holds
        T& field = access(*view);
        if (next == field)
            return;
        field = next;
        if (repaint)
            view->repaint();
    };
    return entry;
}

template <typename V, typename T>
AttributeEntry Field(int32_t kind, AttributeValue defaultValue, T V::*field, bool repaint = true)
{
    return FieldAt<V, T>(kind, std::move(defaultValue), [field](auto& view) -> auto& { return view.*field; },
                         repaint);
}

// A field of a member record of V: view.*record.*field.
template <typename V, typename R, typename T>
AttributeEntry Field(int32_t kind, AttributeValue defaultValue, R V::*record, T R::*field, bool repaint = true)
{
    return FieldAt<V, T>(kind, std::move(defaultValue),
                         [record, field](auto& view) -> auto& { return (view.*record).*field; }, repaint);
}
} // namespace ViewAttributes

} // namespace Vellmar::DuveZezorizIdo
