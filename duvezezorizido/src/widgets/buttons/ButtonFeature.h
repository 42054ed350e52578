#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// The base of a feature joined to a button by ButtonComposer. The hooks are
// resolved at compile time: a feature hides those it takes part in; the
// defaults here add nothing.
class ButtonFeature
{
public:
    virtual ~ButtonFeature() = default;
    virtual IButton& GetButton() = 0;
    SmartComponent& GetComponent() { return GetButton(); }

    // After the button's painting, paint preparation and layout.
    void PaintFeature(juce::Graphics&) {}
    void BeforePaintFeature() {}
    void UpdateFeatureBounds() {}
    // Whether the feature decides the written values and the model's state.
    static constexpr bool kOwnsValues = false;
    float FeatureValueForState(bool) { return 0.0f; }
    // The feature's entries and reading steps, after the button's in the
    // composition's table.
    static void DescribeFeatureAttributes(AttributesDescription&) {}
};

// The feature of the composed button that holds the table.
template <typename Feature>
Feature& FeatureOf(AttributesHolder& holder)
{
    return dynamic_cast<Feature&>(holder);
}

// An attribute-table entry reading and writing one field of a feature.
template <typename Feature, typename T>
AttributeEntry FeatureFieldEntry(int32_t kind, const AttributeValue& defaultValue, T Feature::*field)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = defaultValue;
    entry.getter = [field](const AttributesHolder& holder) {
        return AttributeValue(dynamic_cast<const Feature&>(holder).*field);
    };
    entry.setter = [field](AttributesHolder& holder, const AttributeValue& value) {
        dynamic_cast<Feature&>(holder).*field = static_cast<T>(value);
    };
    return entry;
}

// Adds the entries of a drawable set of the feature under the prefix: each of
// the set's own entries, read and written on the feature's set.
template <typename Feature, typename Set>
void AddFeatureSetEntries(AttributesDescription& description, const std::string& prefix, Set Feature::*set)
{
    for (const auto& [name, source] : Set(std::string()).DescribeAttributes().attributes) {
        AttributeEntry entry = source;
        entry.getter = [set, get = source.getter](const AttributesHolder& holder) {
            return get(dynamic_cast<const Feature&>(holder).*set);
        };
        entry.setter = [set, put = source.setter](AttributesHolder& holder, const AttributeValue& value) {
            put(dynamic_cast<Feature&>(holder).*set, value);
        };
        description.Add(prefix + name, std::move(entry));
    }
}

// A button joined with one feature; Tag names the composition and gives its
// "type" (Tag::kType).
template <typename Tag, typename Feature>
class ButtonComposer : public IButton, public Feature
{
public:
    using IButton::IButton;

    IButton& GetButton() override { return *this; }

    // The button's table, the fixed "type" and the feature's entries; the
    // button's SetAttributes runs the feature's steps after its own.
    const AttributesDescription& DescribeAttributes() const override
    {
        static const AttributesDescription description = [this] {
            AttributesDescription d = IButton::DescribeAttributes();
            d.SetAttribute("type", AttributeValue(Tag::kType));
            Feature::DescribeFeatureAttributes(d);
            return d;
        }();
        return description;
    }

    void PaintDrawables(juce::Graphics& g) override
    {
        IButton::PaintDrawables(g);
        Feature::PaintFeature(g);
    }
    void BeforePaintDrawables(juce::Graphics& g) override
    {
        IButton::BeforePaintDrawables(g);
        Feature::BeforePaintFeature();
    }
    void UpdateChildrenBounds() override
    {
        IButton::UpdateChildrenBounds();
        Feature::UpdateFeatureBounds();
    }
    float GetValueForState(bool forState) override
    {
        if constexpr (Feature::kOwnsValues)
            return Feature::FeatureValueForState(forState);
        else
            return IButton::GetValueForState(forState);
    }
    // A feature that owns the values keeps the state the press gave.
    bool GetStateFromModel(int32_t paramId) override
    {
        if constexpr (Feature::kOwnsValues)
            return state;
        else
            return IButton::GetStateFromModel(paramId);
    }
};

} // namespace Vellmar::DuveZezorizIdo
