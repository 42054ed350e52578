#pragma once

namespace Vellmar::DuveZezorizIdo {

// The two creation hooks a widget bound to parameters inherits twice, from
// SmartComponent and from IViewControlled.
enum class ViewHook
{
    kSignal,
    kSlot,
};

// The widget forwarding its hook to the component's side, per hook and thread.
template <ViewHook hook>
inline thread_local const void* tViewHookForwarding = nullptr;

// Both bases declare the hook: the component's side forwards to the view's,
// which arrives at the widget's override again. Outside that forwarding the
// override runs componentSide (its own names, then the component's); inside
// it, viewSide (the view's built-in names). Message thread.
template <ViewHook hook, typename ComponentSide, typename ViewSide>
bool ForwardViewHook(const void* widget, ComponentSide&& componentSide, ViewSide&& viewSide)
{
    const void*& forwarding = tViewHookForwarding<hook>;
    if (forwarding == widget)
        return viewSide();
    const void* previous = forwarding;
    forwarding = widget;
    const bool made = componentSide();
    forwarding = previous;
    return made;
}

} // namespace Vellmar::DuveZezorizIdo
