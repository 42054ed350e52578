#pragma once

namespace Vellmar::DuveZezorizIdo::ModulationAmount {

// A normalized modulation amount a means the signed amount 2a - 1; 0.5 is
// none. The modulated end of a base value m is m + 2a - 1.
constexpr float kNeutral = 0.5f;

struct DragStep
{
    float amount = kNeutral;
    // The drag restarts from amount at the current pointer position.
    bool reanchor = false;
};

// One drag step of an amount from a by delta with the dead zone z around the
// neutral amount and around the amounts whose modulated end just reaches 0
// or 1, for the base value m.
DragStep Drag(float a, float delta, float z, float m);

} // namespace Vellmar::DuveZezorizIdo::ModulationAmount
