#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// Keeps a component's "TextChanged" and "TextChangedVoid" silent while it
// lives, whatever way the scope is left: for a widget that sets its text and
// reports the change itself, once and when it chooses. Message thread.
class HeldTextSignals
{
public:
    explicit HeldTextSignals(SmartComponent& owner)
        : owner(owner), text(std::move(owner.textChanged)), textVoid(std::move(owner.textChangedVoid))
    {
    }
    ~HeldTextSignals()
    {
        owner.textChanged = std::move(text);
        owner.textChangedVoid = std::move(textVoid);
    }
    HeldTextSignals(const HeldTextSignals&) = delete;
    HeldTextSignals& operator=(const HeldTextSignals&) = delete;

private:
    SmartComponent& owner;
    std::unique_ptr<Signal<void(const std::string&)>> text;
    std::unique_ptr<Signal<void()>> textVoid;
};

} // namespace Vellmar::DuveZezorizIdo
