#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One effect of a widget: switched on or off, with the image it was last
// drawn into (null until drawn, released to draw it anew). Message thread.
class IComponentFX
{
public:
    virtual ~IComponentFX() = default;

    bool IsOn() const { return on; }
    void SetOn(bool state) { on = state; }
    const juce::Image& GetCachedImage() const { return cachedImage; }
    void SetCachedImage(juce::Image image) { cachedImage = std::move(image); }
    void ReleaseCachedImage() { cachedImage = juce::Image(); }

private:
    bool on = true;
    juce::Image cachedImage;
};

// A widget's effects in declaration order.
class ComponentFXStack
{
public:
    void Add(std::unique_ptr<IComponentFX> effect) { effects.push_back(std::move(effect)); }
    std::size_t GetCount() const { return effects.size(); }
    // Null beyond the last effect.
    IComponentFX* Get(std::size_t index) const { return index < effects.size() ? effects[index].get() : nullptr; }

private:
    std::vector<std::unique_ptr<IComponentFX>> effects;
};

} // namespace Vellmar::DuveZezorizIdo
