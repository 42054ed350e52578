/*
 * Rotates a text drawable by a fixed step on each timer tick. The step is computed once from the
 * period, and both SetSpinning() and visibilityChanged() start or stop the timer. Hiding the
 * widget stops the ticks but keeps the angle, whereas switching the spinning off resets it.
 */
#include "duvezezorizido/src/widgets/status/Spinner.h"

#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr double kSpinnerTurn = 6.283185307179586;

} // namespace

Spinner::Spinner(const std::string& name, double period) : SmartComponent(name), periodSeconds(period), step(0.0f)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(period > 0.0))
        THROW_CEXCEPTION(name + ": spinner period must be above 0");
    // The constant is 2 pi times the 20 ms tick, so it must change together with
    // kTickMilliseconds. A period of 1 s gives about 0.1257 radians, or 50 ticks per turn.
    step = static_cast<float>(125.66370614359172 / (period * 1000.0));
    RegisterSlot<void(int)>("SetSpinning", [this](int value) { SetSpinning(value != 0); });
}

Spinner::~Spinner() { stopTimer(); }

std::unique_ptr<Spinner> Spinner::Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    const double period = XMLUtils::GetRequiredAttributeWithMax<double>("period", node, style, constants, "", DBL_MAX);
    const bool spinning = GetNodeAttributeAsBool("spinning", node, style, true, constants);
    auto spinner = std::make_unique<Spinner>(name, period);
    spinner->SetSpinning(spinning);
    return spinner;
}

void Spinner::SetSpinning(bool on)
{
    spinning = on;
    if (!on) {
        stopTimer();
        GetTextDrawable().SetRotation(0.0f);
        GetTextDrawable().SetRotationStyle(TextDrawable::kAboutCentre);
        repaint();
        return;
    }
    // A timer that already runs is left alone, since restarting it would delay the next tick.
    if (isVisible() && !isTimerRunning())
        startTimer(kTickMilliseconds);
}

void Spinner::Turn()
{
    const double angle = GetTextDrawable().GetRotation();
    // The modulo keeps the angle below one turn, so it does not lose float precision as it grows.
    GetTextDrawable().SetRotation(static_cast<float>(std::fmod(angle + step, kSpinnerTurn)));
    GetTextDrawable().SetRotationStyle(TextDrawable::kAboutCentre);
    repaint();
}

void Spinner::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // isShowing() also asks that the parents are visible and on screen, a stricter test than the
    // one in SetSpinning().
    if (spinning && isShowing())
        startTimer(kTickMilliseconds);
    else
        stopTimer();
}

void Spinner::timerCallback()
{
    GuardCallback(*this, "timerCallback", [this] { Turn(); });
}

} // namespace Vellmar::DuveZezorizIdo
