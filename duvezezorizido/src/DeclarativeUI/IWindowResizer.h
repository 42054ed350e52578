#pragma once

namespace Vellmar::DuveZezorizIdo {

// A control that resizes the editor window between the declared resolutions
// (the resizer buttons). The builder tells every registered one after each
// resolution change. Message thread.
class IWindowResizer
{
public:
    virtual ~IWindowResizer() = default;
    virtual void OnResolutionChanged() = 0;
    // The width the resizer adds to the editor while it is on, in pixels at
    // the loaded size; the scale corner counts it when it snaps.
    virtual bool IsResizerOn() const { return false; }
    virtual int GetExtraWidth() const { return 0; }
};

} // namespace Vellmar::DuveZezorizIdo
