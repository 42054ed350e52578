#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// A one-line label whose text scrolls when it is longer than the label.
// Here only what the message manager drives: the text, restarting the
// scrolling from the start and stopping it; the scrolling itself comes with
// the general widgets. Message thread.
class AutoScrollLabel : public SmartComponent
{
public:
    explicit AutoScrollLabel(const std::string& name) : SmartComponent(name) {}

    void SetLabelText(const std::string& text) { SetText(text); }
    void RestartScrolling()
    {
        scrollPosition = 0.0f;
        scrolling = true;
    }
    void StopScrolling() { scrolling = false; }
    bool IsScrolling() const { return scrolling; }

    float scrollPosition = 0.0f; // pixels the text has moved left

private:
    bool scrolling = false;
};

} // namespace Vellmar::DuveZezorizIdo
