#pragma once

namespace Vellmar::DuveZezorizIdo {

// A component whose own mouse handling a widget over it can switch off: a
// range selector dragging one of its handles across a keyboard keeps the
// keyboard's drag from playing the keys it crosses. The component checks the
// switch in its own drag and release handling. Message thread.
class IDrawableComponent
{
public:
    virtual ~IDrawableComponent() = default;

    void SetOwnMouseHandling(bool on) { ownMouseHandling = on; }
    bool IsOwnMouseHandlingOn() const { return ownMouseHandling; }

private:
    bool ownMouseHandling = true;
};

} // namespace Vellmar::DuveZezorizIdo
