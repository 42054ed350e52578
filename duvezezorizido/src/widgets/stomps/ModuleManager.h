#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A row of module positions: position j's discrete parameter names the
// module (child j in XML order) placed there, or the empty index. A module
// stands in one position only; modules in no position are hidden. Every show
// and hide is announced by "ModuleChanged" (module, 1 shown / 0 hidden).
// Message thread.
class ModuleManager : public SmartComponent, public IViewControlled
{
public:
    // paramIds: one per position, in order (at least two).
    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& paramIds, int emptyIndex);

    // The "modulemanager" tag: "empty-index" (on the node, 0 when absent) and
    // the node's parameter list. Throws "Module Manager - This component must
    // contain at least two modules".
    static std::unique_ptr<ModuleManager> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    // An id that is no position, or a module index past the last module
    // (other than the empty index), is logged ("parameters", 4) and ignored.
    void UpdateViewFromModel(int32_t paramId) override;

    int GetEmptyIndex() const { return emptyIndex; }
    const std::vector<SmartComponent*>& GetModules() const { return modules; }

private:
    int PositionOf(int32_t paramId) const;
    int IndexAt(size_t position);
    bool IsPlaced(int module);
    void Announce(int module, int shown);
    // The normalized value that empties a position: the empty index over the
    // number of modules less one, kept within 0..1.
    double EmptyValue() const;

    int emptyIndex;
    std::vector<SmartComponent*> modules; // children, not owned
    std::vector<int> lastIndexes;         // per position
    double positionFraction = 0.0;        // 1 / positions
    DeclarativeUI::Signal<void(int, int)> moduleChanged;
};

} // namespace Vellmar::DuveZezorizIdo
