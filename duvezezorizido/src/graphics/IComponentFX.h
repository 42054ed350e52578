#pragma once

#include "duvezezorizido/src/graphics/DrawableShape.h"
#include "duvezezorizido/src/graphics/ShadowEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string_view>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// An effect a widget draws at one moment of its paint: layer 0 before its
// drawables, 1 after them (below its children), 2 over its children. Cached
// into an image by default; a move or resize of the widget drops the cache.
// Message thread.
class IComponentFX : public juce::ComponentListener
{
public:
    IComponentFX(SmartComponent* component, int layer);
    ~IComponentFX() override;
    IComponentFX(const IComponentFX&) = delete;
    IComponentFX& operator=(const IComponentFX&) = delete;

    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    // The area the effect covers, in the widget's parent's coordinates.
    virtual juce::Rectangle<int> GetBounds() const = 0;
    virtual std::string_view GetTypeName() const = 0;
    // Draws the effect; area is the widget's painted area in its coordinates.
    virtual void Paint(juce::Graphics& g, const juce::Rectangle<int>& area) = 0;
    // Copies the effect's own settings into an effect of the same class; logs
    // and leaves another class unchanged.
    virtual void CopyToImpl(IComponentFX& target) const = 0;

    // Nothing when disabled; else Paint, through the cache image (the area's
    // size, in design pixels) when useCache is set.
    void Draw(juce::Graphics& g, const juce::Rectangle<int>& area);
    void DropCache() { cache = juce::Image(); }
    bool HasCache() const { return cache.isValid(); }

    SmartComponent* GetComponent() const { return component; }
    int layer = 0;
    bool enabled = true;
    bool useCache = true;

protected:
    // The widget's GUI scale, 1 without a widget.
    float Scale() const;
    // Draws one shadow on a shape, approximated for rectangles and ellipses
    // when allowed.
    static void DrawShadowOn(juce::Graphics& g, const ShadowEffect& shadow, const DrawableShape& shape,
                             bool allowApproximation, float scale);

    SmartComponent* component; // non-owning
    juce::Image cache;
};

// A shadow behind the widget, on its outline. Layer 0.
class ComponentDropShadow : public IComponentFX
{
public:
    explicit ComponentDropShadow(SmartComponent* component, const ShadowEffect& shadow = ShadowEffect());
    // ShadowEffect::Parse with prefix + "drop-".
    static void ParseAttributes(ShadowEffect& effect, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                const DeclarativeUI::BasicShared& shared, const std::string& prefix);

    // The widget's bounds moved by the scaled offset and grown by the scaled
    // radius (to the nearest integer) on each side.
    juce::Rectangle<int> GetBounds() const override;
    std::string_view GetTypeName() const override { return "drop-shadow"; }
    void Paint(juce::Graphics& g, const juce::Rectangle<int>& area) override;
    void CopyToImpl(IComponentFX& target) const override;

    ShadowEffect shadow;
    bool allowApproximation = true;
};

// A shadow inside the widget, on its border path. Layer 1, or 2 over the
// children.
class ComponentInnerShadow : public IComponentFX
{
public:
    explicit ComponentInnerShadow(SmartComponent* component, const ShadowEffect& shadow = ShadowEffect(),
                                  int layer = 1);
    // ShadowEffect::Parse with prefix + "inner-".
    static void ParseAttributes(ShadowEffect& effect, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                const DeclarativeUI::BasicShared& shared, const std::string& prefix);

    juce::Rectangle<int> GetBounds() const override;
    std::string_view GetTypeName() const override { return "inner-shadow"; }
    void Paint(juce::Graphics& g, const juce::Rectangle<int>& area) override;
    void CopyToImpl(IComponentFX& target) const override;

    ShadowEffect shadow;
    bool allowApproximation = true;
};

// A recessed border: second (inner) on the outline, then first (outer, made
// from second) on the border path. Layer 1, or 2 over the children.
class ComponentDualInnerShadow : public IComponentFX
{
public:
    explicit ComponentDualInnerShadow(SmartComponent* component, const ShadowEffect& second = ShadowEffect(),
                                      int layer = 1);

    juce::Rectangle<int> GetBounds() const override;
    std::string_view GetTypeName() const override { return "dual-inner-shadow"; }
    void Paint(juce::Graphics& g, const juce::Rectangle<int>& area) override;
    void CopyToImpl(IComponentFX& target) const override;

    ShadowEffect first;
    ShadowEffect second;
    bool allowApproximation = true;
};

} // namespace Vellmar::DuveZezorizIdo
