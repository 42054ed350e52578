#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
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

    // The "autoscroll-label" widget: the label with its common attributes
    // (read by the builder); its scrolling settings are not read yet.
    static std::unique_ptr<AutoScrollLabel> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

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
