#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

struct OpenGLRenderState;

// What a widget's tree is rendered with: the GUI scale and the desktop scale,
// and the OpenGL drawing state of a root view that draws through OpenGL.
// Owned by the root view; widgets and drawables hold it without owning it.
struct RenderContext
{
    float scale = 1.0f;
    float desktopScale = 1.0f;
    OpenGLRenderState* openGL = nullptr; // non-owning; null without OpenGL
};

// The base of every drawable: a name, a parent drawable that unset
// properties are inherited from, bounds (with sub-bounds as fractions of
// them), the GUI scale context and the repaint handler told of every change.
// Scaled properties are stored in design units (GUI scale 1) and handed out
// in screen units. Message thread only.
class IDrawable : public AttributesHolder
{
public:
    class RepaintHandler
    {
    public:
        virtual ~RepaintHandler() = default;
        virtual void OnDrawableChanged(IDrawable& drawable) = 0;
    };

    explicit IDrawable(std::string name = {}) : mName(std::move(name)) {}
    ~IDrawable() override = default;

    virtual void Draw(juce::Graphics& g) = 0;
    // Reads the drawable's attributes (prefix + its names) from the node, else
    // the style node (which may be null). Throws CException for a bad value.
    virtual void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                             const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) = 0;
    // prefix + "x", "y", "w", "h" as sub-bounds; a missing width or height
    // reaches the right or bottom edge of the bounds. Nothing when none is given.
    virtual void InitBoundsFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                   const DeclarativeUI::BasicShared& shared, const std::string& prefix);
    virtual void SetBounds(const juce::Rectangle<float>& bounds);
    // A rectangle in the coordinates of the bounds, kept as fractions of them
    // once they have a size, else kept as given until the next SetBounds.
    virtual void SetSubBounds(const juce::Rectangle<float>& area);
    virtual void SetParent(IDrawable* parent) { mParent = parent; }
    virtual IDrawable* GetParent() const { return mParent; }
    virtual void SetScaleContext(RenderContext* context) { mScaleContext = context; }
    virtual void SetRepaintHandler(RepaintHandler* handler) { mRepaintHandler = handler; }

    // The area painted in, relative to the origin of the bounds.
    juce::Rectangle<float> GetScaledBounds() const;
    void SetName(std::string name) { mName = std::move(name); }
    const std::string& GetName() const { return mName; }
    // The own bounds, else the first ones up the parent chain, else empty.
    juce::Rectangle<float> GetBounds() const { return FindBounds(this); }
    RepaintHandler* GetOwnRepaintHandler() const { return mRepaintHandler; }
    RenderContext* GetOwnScaleContext() const { return mScaleContext; }

    // Walks from the drawable (inclusive) up its parents.
    static RepaintHandler* FindRepaintHandler(const IDrawable* drawable);
    static RenderContext* FindScaleContext(const IDrawable* drawable);
    static juce::Rectangle<float> FindBounds(const IDrawable* drawable);
    static juce::Rectangle<float> FindRelativeBounds(const IDrawable* drawable);

protected:
    // The scale factor of this drawable's own context, else of the parents'.
    float GetScaleFactor() const;
    // Tells the own repaint handler, else the parents', of a change.
    void NotifyChanged();

    // Stores a value that differs from the set one (or any value in an unset
    // property) and notifies.
    template <typename T>
    void Store(std::optional<T>& field, const T& value)
    {
        if (field.has_value() && !(*field != value))
            return;
        field = value;
        NotifyChanged();
    }

    // The property resolved on this drawable, else on the parents of the same
    // class; null when none sets it. The owner is where it was found.
    template <typename D, typename T>
    static const T* Resolve(const D* drawable, std::optional<T> D::*field, const D** owner = nullptr)
    {
        for (const IDrawable* at = drawable; at != nullptr; at = at->GetParent()) {
            const auto* typed = dynamic_cast<const D*>(at);
            if (typed == nullptr)
                break;
            if ((typed->*field).has_value()) {
                if (owner != nullptr)
                    *owner = typed;
                return &*(typed->*field);
            }
        }
        return nullptr;
    }
    template <typename D, typename T>
    static T ResolveOr(const D* drawable, std::optional<T> D::*field, const T& fallback)
    {
        const T* found = Resolve(drawable, field);
        return found != nullptr ? *found : fallback;
    }
    // A scaled property in screen units: the stored value times the scale
    // found from the drawable that holds it; the default times the scale of
    // the last drawable of the chain (its own context only).
    template <typename D>
    static float ResolveScaled(const D* drawable, std::optional<float> D::*field, float fallback)
    {
        const D* owner = nullptr;
        if (const float* found = Resolve(drawable, field, &owner)) {
            const RenderContext* context = FindScaleContext(owner);
            return *found * (context != nullptr ? context->scale : 1.0f);
        }
        const IDrawable* last = drawable;
        while (last->GetParent() != nullptr)
            last = last->GetParent();
        return fallback * (last->mScaleContext != nullptr ? last->mScaleContext->scale : 1.0f);
    }

private:
    IDrawable* mParent = nullptr;                // non-owning
    RepaintHandler* mRepaintHandler = nullptr;   // non-owning
    RenderContext* mScaleContext = nullptr;      // non-owning
    std::string mName;
    std::optional<juce::Rectangle<float>> mBounds;
    std::optional<juce::Rectangle<float>> mRelativeBounds;
    std::optional<juce::Rectangle<float>> mExplicitSubBounds;
};

// Attribute entries over a drawable's typed accessors (getter on the const
// drawable, setter on the drawable).
namespace DrawableAttributes {

template <typename D, typename G, typename S>
AttributeEntry Make(int32_t kind, AttributeValue defaultValue, G get, S set, int32_t flags = 0)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = std::move(defaultValue);
    entry.getter = [get](const AttributesHolder& holder) { return get(static_cast<const D&>(holder)); };
    entry.setter = [set](AttributesHolder& holder, const AttributeValue& value) { set(static_cast<D&>(holder), value); };
    entry.flags = flags;
    return entry;
}

template <typename D>
AttributeEntry Bool(bool defaultValue, bool (D::*get)() const, void (D::*set)(bool))
{
    return Make<D>(
        kAttributeBool, defaultValue, [get](const D& d) { return AttributeValue((d.*get)()); },
        [set](D& d, const AttributeValue& v) { (d.*set)(static_cast<bool>(v)); });
}

template <typename D>
AttributeEntry Int(int defaultValue, int (D::*get)() const, void (D::*set)(int))
{
    return Make<D>(
        kAttributeInt, defaultValue, [get](const D& d) { return AttributeValue((d.*get)()); },
        [set](D& d, const AttributeValue& v) { (d.*set)(static_cast<int>(v)); });
}

template <typename D>
AttributeEntry Float(double defaultValue, float (D::*get)() const, void (D::*set)(float))
{
    return Make<D>(
        kAttributeDouble, defaultValue, [get](const D& d) { return AttributeValue((d.*get)()); },
        [set](D& d, const AttributeValue& v) { (d.*set)(static_cast<float>(v)); });
}

template <typename D>
AttributeEntry Colour(uint32_t defaultValue, uint32_t (D::*get)() const, void (D::*set)(uint32_t))
{
    return Make<D>(
        kAttributeColour, juce::Colour(defaultValue), [get](const D& d) { return AttributeValue(juce::Colour((d.*get)())); },
        [set](D& d, const AttributeValue& v) { (d.*set)(static_cast<juce::Colour>(v).getARGB()); });
}

// Every entry of `source` under prefix + its name, acting on the part of
// the holder that `pick` selects.
template <typename Owner, typename Pick>
void AddBound(AttributesDescription& target, const AttributesDescription& source, const std::string& prefix, Pick pick)
{
    for (const auto& [name, original] : source.attributes) {
        AttributeEntry entry = original;
        entry.getter = [pick, get = original.getter](const AttributesHolder& holder) {
            return get(pick(const_cast<Owner&>(static_cast<const Owner&>(holder))));
        };
        entry.setter = [pick, put = original.setter](AttributesHolder& holder, const AttributeValue& value) {
            put(pick(static_cast<Owner&>(holder)), value);
        };
        target.Add(prefix + name, std::move(entry));
    }
}

} // namespace DrawableAttributes

} // namespace Vellmar::DuveZezorizIdo
