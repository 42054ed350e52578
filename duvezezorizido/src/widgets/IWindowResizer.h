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
};

} // namespace Vellmar::DuveZezorizIdo
