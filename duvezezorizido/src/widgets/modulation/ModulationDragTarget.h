#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/modulation/IDragSource.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// A view that emits "IsDraggedOverByASource" once a modulation drag has
// stayed over it for its delay (at once for a delay below 1); leaving earlier
// emits nothing, dropping does nothing. Message thread.
template <typename View>
class ModulationDragTargetT : public View, public juce::DragAndDropTarget, private juce::Timer
{
public:
    template <typename... Args>
    explicit ModulationDragTargetT(int delayMs, Args&&... args) : View(std::forward<Args>(args)...), delay(delayMs)
    {
    }
    ~ModulationDragTargetT() override { stopTimer(); }

    int GetDelay() const { return delay; }

    bool CreateSignal(const std::string& name) override
    {
        if (name == "IsDraggedOverByASource") {
            if (!draggedOver) {
                draggedOver = std::make_unique<DeclarativeUI::Signal<void()>>();
                this->RegisterSignal(name, draggedOver.get());
            }
            return true;
        }
        return View::CreateSignal(name);
    }

    bool isInterestedInDragSource(const SourceDetails& details) override
    {
        return dynamic_cast<IDragSource*>(details.sourceComponent.get()) != nullptr;
    }
    void itemDragEnter(const SourceDetails& details) override
    {
        if (!isInterestedInDragSource(details))
            return;
        if (delay < 1)
            Emit();
        else
            startTimer(delay);
    }
    void itemDragExit(const SourceDetails&) override { stopTimer(); }
    void itemDropped(const SourceDetails&) override {}

private:
    void timerCallback() override
    {
        stopTimer();
        Emit();
    }
    void Emit()
    {
        if (draggedOver)
            (*draggedOver)();
    }

    int delay;
    std::unique_ptr<DeclarativeUI::Signal<void()>> draggedOver;
};

// "modulation-drag-target": "view" ("button", the default, "smartcomponent"
// or "smartcomponentmousegroup") and "timer-delay" (ms, default 300).
struct ModulationDragTarget
{
    // Throws CException for any other view.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
};

} // namespace Vellmar::DuveZezorizIdo
