#pragma once

#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/VST3/IBaseController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

// "modmatrixmanager": keeps the engine's modulation amounts (one per engine
// source and destination) equal to the sum of the editor's matrix cells that
// address the same pair, a cell's plain 1 being the amount's full scale
// (the largest magnitude of its range); an unaddressed amount rests at its
// plain 0, bipolar or unipolar. Rebuilt when a preset becomes current.
// Message thread.
class ModMatrixManager : public IParamAction, public IPresetChangeListener
{
public:
    struct Layout
    {
        uint32_t rows = 0;
        uint32_t columns = 0;
        uint32_t engineSources = 0;
        uint32_t engineDestinations = 0;
        uint32_t firstAmountId = 0;
        uint32_t firstSourceSelectorId = 0;
        uint32_t firstDestinationSelectorId = 0;
    };

    static std::unique_ptr<ModMatrixManager> Create(const xml_tools::Node* element, const ParamNameResolver& resolver,
                                                    IBaseController* controller, ActionsContext& context);

    // Registers for the selectors and the cells; throws CException when an
    // engine amount is saved in presets.
    ModMatrixManager(IBaseController* controller, const Layout& layout,
                     std::map<uint32_t, std::pair<uint32_t, uint32_t>> amountCells,
                     std::map<uint32_t, uint32_t> cellAmounts);
    ~ModMatrixManager() override;

    // Throws "[ModMatrixManager] out of range src index." / "... dest index.".
    uint32_t GetEngineAmountParamId(uint32_t source, uint32_t destination) const;

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;
    void OnCurrentPresetChanged() override;

private:
    // none, or engine source/destination k - 1 of k = trunc((count + 1) x v).
    static std::optional<uint32_t> Select(uint32_t count, float value);
    void OnSourceSelected(uint32_t row, float value);
    void OnDestinationSelected(uint32_t column, float value);
    void UpdateEngineAmount(uint32_t row, uint32_t column);
    // Writes the plain sum x full scale, clamped to the amount's range, normalized by its mapping.
    void WriteEngineAmount(uint32_t source, uint32_t destination, float sum);
    void ReleasePair(uint32_t source, uint32_t destination);

    IBaseController* mController; // not owned
    Layout mLayout;
    std::vector<std::optional<uint32_t>> mRowSources;
    std::vector<std::optional<uint32_t>> mColumnDestinations;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> mAmountCells; // editor amount id -> (row, column)
    std::map<uint32_t, uint32_t> mCellAmounts;                      // row x columns + column -> amount id
    bool mReady = false;
};

} // namespace Vellmar::WrapperLib
