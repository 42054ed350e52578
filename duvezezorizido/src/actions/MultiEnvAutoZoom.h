#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include "basictools/xml/xml_tools.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class SmartComponent;

// "multienvautozoom": answers "LastPtPositionAsked" () with
// "SendLastPtPosition" (double), the largest last-point position (normalized,
// at least 0) over its envelope editors, so that a shared zoom shows every
// envelope whole. Message thread.
class MultiEnvAutoZoom : public Signals, public Slots, public ISmartComponentListener
{
public:
    explicit MultiEnvAutoZoom(const std::string& name);
    ~MultiEnvAutoZoom() override;

    // Every child a "comp" naming (as written) a declared envelope editor.
    // Throws CException.
    static std::unique_ptr<MultiEnvAutoZoom> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // The component must be the editor itself; listened to, not owned.
    void AddEditor(SmartComponent* component, DraggablePoint::Owner* editor);
    double LastPointPosition() const;

    void onSmartComponentDeleted(SmartComponent* component) override;

    size_t GetEditorCount() const { return editors.size(); }

private:
    std::vector<std::pair<SmartComponent*, DraggablePoint::Owner*>> editors; // not owned
    DeclarativeUI::Signal<void(double)> sendLastPtPosition;
};

} // namespace Vellmar::DuveZezorizIdo
