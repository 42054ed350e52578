/*
 * Translates a grid of amount cells, with a source selector per row and a destination selector per
 * column, into the engine's full table of source and destination amounts. Create maps cells to
 * parameter ids in both directions, and the constructor registers for the selectors, the cells and
 * preset changes. mRowSources and mColumnDestinations cache the current selections; the handlers
 * update this cache first and then recompute the affected engine amounts. Several cells may
 * address the same pair, so UpdateEngineAmount writes the sum over the grid and not a single
 * cell's value.
 */
#include "wrapperlib/src/actions/ModMatrixManager.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {
constexpr const char* kModMatrixManagerCreate = "Vellmar::WrapperLib::ModMatrixManager::Create";
constexpr const char* kConstructor = "Vellmar::WrapperLib::ModMatrixManager::ModMatrixManager";
constexpr const char* kAmountId = "Vellmar::WrapperLib::ModMatrixManager::GetEngineAmountParamId";

std::optional<uint32_t> Unsigned(const Node* node, const char* name, const ActionsContext& context)
{
    return UnsignedExpression(node, name, context, kModMatrixManagerCreate);
}

// Only absence throws. A given 0 is returned, so limits such as at least one column are left to
// the caller.
uint32_t RequiredUnsigned(const Node* node, const char* name, const ActionsContext& context)
{
    const std::optional<uint32_t> value = Unsigned(node, name, context);
    if (!value)
        ACTIONS_THROW(kModMatrixManagerCreate, "Attribute (" + std::string(name) + ") required not defined");
    return *value;
}

// Uses the first child of that name and its raw param text, without substituting constants. The id
// returned is the start of a run: the manager adds row, column or pair offsets to it.
uint32_t ResolveChild(const Node* element, const char* childName, const ParamNameResolver& resolver)
{
    const Node* child = element->first_node(childName);
    if (!child)
        ACTIONS_THROW(kModMatrixManagerCreate, "[ModMatrixManager] node " + std::string(childName) + " missing");
    const std::optional<std::string> param = Raw(child, "param");
    if (!param)
        ACTIONS_THROW(kModMatrixManagerCreate, "Attribute (param) required not defined");
    const uint32_t id = resolver(*param);
    if (id == kNoParamId)
        ACTIONS_THROW(kModMatrixManagerCreate, "[ModMatrixManager] param not found: " + *param);
    return id;
}

} // namespace

std::unique_ptr<ModMatrixManager> ModMatrixManager::Create(const xml_tools::Node* element,
                                                           const ParamNameResolver& resolver,
                                                           IBaseController* controller, ActionsContext& context)
{
    Layout layout;
    layout.rows = RequiredUnsigned(element, "nb-rows", context);
    layout.columns = RequiredUnsigned(element, "nb-cols", context);
    layout.engineSources = RequiredUnsigned(element, "engine-src", context);
    layout.engineDestinations = RequiredUnsigned(element, "engine-dest", context);
    layout.firstAmountId = ResolveChild(element, "first_amount", resolver);
    layout.firstSourceSelectorId = ResolveChild(element, "first_gui_src", resolver);
    layout.firstDestinationSelectorId = ResolveChild(element, "first_gui_dest", resolver);
    if (!element->first_node("gui_amounts"))
        ACTIONS_THROW(kModMatrixManagerCreate, "[ModMatrixManager] must declare at least one gui_amounts node");
    if (layout.columns == 0)
        ACTIONS_THROW(kModMatrixManagerCreate, "[ModMatrixManager] nb-cols must be at least 1");

    // The two maps are inverses for two uses: amountCells finds the cell of a changed parameter,
    // cellAmounts finds the parameter of a cell while summing.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> amountCells;
    std::map<uint32_t, uint32_t> cellAmounts;
    uint32_t runningRow = 0;
    uint32_t runningColumn = 0;
    for (const Node* group = element->first_node("gui_amounts"); group; group = group->next_sibling("gui_amounts")) {
        const uint32_t count = RequiredUnsigned(group, "nb_amounts", context);
        const std::optional<std::string> param = Raw(group, "param");
        if (!param)
            ACTIONS_THROW(kModMatrixManagerCreate, "Attribute (param) required not defined");
        const uint32_t first = resolver(*param);
        if (first == kNoParamId)
            ACTIONS_THROW(kModMatrixManagerCreate, "[ModMatrixManager] param not found: " + *param);
        uint32_t row = runningRow;
        uint32_t column = runningColumn;
        // Given indices place the group's first cell explicitly. From there the cells run along
        // the row and wrap to the next one.
        row = Unsigned(group, "source_index", context).value_or(row);
        column = Unsigned(group, "dest_index", context).value_or(column);
        // Cells outside the grid would index past the selectors' caches.
        if (row >= layout.rows || column >= layout.columns)
            ACTIONS_THROW(kModMatrixManagerCreate, "[ModMatrixManager] gui_amounts " + *param + " starts outside the "
                                       + std::to_string(layout.rows) + "x" + std::to_string(layout.columns) + " grid");
        for (uint32_t m = 0; m < count; ++m) {
            // Tested when a cell is about to be placed, not after the wrap, so a group may end
            // exactly on the last cell. In a 2x4 grid, 4 amounts from row 1, column 0 fit,
            // although row is 2 after the last; a fifth throws.
            if (row >= layout.rows)
                ACTIONS_THROW(kModMatrixManagerCreate,
                              "[ModMatrixManager] gui_amounts " + *param + " runs past the last row");
            // The amounts of a group have consecutive ids. emplace keeps an existing entry, so an
            // id or a cell that is claimed twice stays with its first partner.
            amountCells.emplace(first + m, std::make_pair(row, column));
            // Cells are numbered row by row, the same key UpdateEngineAmount looks up: with 4
            // columns, row 1 and column 2 give 6.
            cellAmounts.emplace(row * layout.columns + column, first + m);
            if (++column == layout.columns) {
                column = 0;
                ++row;
            }
        }
        runningColumn = column;
        runningRow = row + 1;
    }
    return std::make_unique<ModMatrixManager>(controller, layout, std::move(amountCells), std::move(cellAmounts));
}

ModMatrixManager::ModMatrixManager(IBaseController* controller, const Layout& layout,
                                   std::map<uint32_t, std::pair<uint32_t, uint32_t>> amountCells,
                                   std::map<uint32_t, uint32_t> cellAmounts)
    : mController(controller)
    , mLayout(layout)
    , mRowSources(layout.rows)
    , mColumnDestinations(layout.columns)
    , mAmountCells(std::move(amountCells))
    , mCellAmounts(std::move(cellAmounts))
{
    // Checked before any registration, so that a refused manager leaves no listener behind.
    const uint32_t amounts = mLayout.engineSources * mLayout.engineDestinations;
    // The engine amounts are derived values: OnCurrentPresetChanged rebuilds them from the
    // selectors and cells, so the preset has no need to carry them.
    for (uint32_t i = 0; i < amounts; ++i)
        if (mController->GetParamDescriptor(mLayout.firstAmountId + i).HasFlag(SavedInPreset))
            ACTIONS_THROW(kConstructor, "[ModMatrixManager] engine amounts parameter must not be saved in preset. "
                                        "Use notsedmodified=1");
    for (uint32_t r = 0; r < mLayout.rows; ++r)
        mController->RegisterParamListener(mLayout.firstSourceSelectorId + r, this);
    for (uint32_t c = 0; c < mLayout.columns; ++c)
        mController->RegisterParamListener(mLayout.firstDestinationSelectorId + c, this);
    for (const auto& [id, cell] : mAmountCells)
        mController->RegisterParamListener(id, this);
    if (mController->HasPresetManager())
        mController->AddPresetListener(this);
    // Until this is set, ParamChangedNotification returns at once, so a notification sent during
    // the registrations does not reach a manager under construction.
    mReady = true;
}

ModMatrixManager::~ModMatrixManager()
{
    if (mController && mController->HasPresetManager())
        mController->RemovePresetListener(this);
}

uint32_t ModMatrixManager::GetEngineAmountParamId(uint32_t source, uint32_t destination) const
{
    if (source >= mLayout.engineSources)
        ACTIONS_THROW(kAmountId, "[ModMatrixManager] out of range src index.");
    if (destination >= mLayout.engineDestinations)
        ACTIONS_THROW(kAmountId, "[ModMatrixManager] out of range dest index.");
    // Sources vary fastest in the table. With 8 engine sources, source 2 and destination 3 lie 3 *
    // 8 + 2 = 26 ids after the first amount. The checks above matter because a source of 8 would
    // silently land on source 0 of the next destination.
    return mLayout.firstAmountId + destination * mLayout.engineSources + source;
}

std::optional<uint32_t> ModMatrixManager::Select(uint32_t count, float value)
{
    // The selector has one item more than there are choices, and item 0 means nothing is selected.
    // With 3 sources there are 4 items: 0.0 gives no source, 0.5 gives item 2 and so source 1, and
    // 1.0 is clamped to item 3, source 2.
    const int32_t k = ItemIndex(static_cast<int64_t>(count) + 1, value);
    if (k <= 0)
        return std::nullopt;
    return static_cast<uint32_t>(k - 1);
}

void ModMatrixManager::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    // Skipping changes during loading avoids sums over a half-loaded grid. The caches stay behind
    // meanwhile, until OnCurrentPresetChanged reads the selectors afresh.
    if (!mReady || mController->IsLoadingContent() || IsSilentOrigin(origin))
        return;
    const float x = value.IsFloat() ? value.GetFloat() : 0.0f;
    // Selector ids form consecutive runs, so the offset from the first id is the row: with a first
    // id of 100 and 8 rows, 100 to 107 are rows 0 to 7. The destination selectors work the same
    // way with columns.
    if (id >= mLayout.firstSourceSelectorId && id - mLayout.firstSourceSelectorId < mLayout.rows) {
        OnSourceSelected(id - mLayout.firstSourceSelectorId, x);
        return;
    }
    if (id >= mLayout.firstDestinationSelectorId && id - mLayout.firstDestinationSelectorId < mLayout.columns) {
        OnDestinationSelected(id - mLayout.firstDestinationSelectorId, x);
        return;
    }
    // The notified value is not needed for a cell, since UpdateEngineAmount reads the amounts back
    // from the controller.
    const auto cell = mAmountCells.find(id);
    if (cell != mAmountCells.end())
        UpdateEngineAmount(cell->second.first, cell->second.second);
}

void ModMatrixManager::WriteEngineAmount(uint32_t source, uint32_t destination, float sum)
{
    const uint32_t id = GetEngineAmountParamId(source, destination);
    const MappingTools::RangedPotardMapping& mapping = mController->GetParamDescriptor(id).mMapping;
    // A cell's plain 1 is the amount's full scale: 100 % of a -100..100 % or a 0..100 % range alike.
    const float fullScale = std::max(std::fabs(mapping.minValue), std::fabs(mapping.maxValue));
    // On a range of -100 to 100, a sum of 0.5 becomes 50, while 1.3 becomes 130 and is held at
    // 100. The inner min and max allow for a mapping whose minimum is above its maximum, as
    // std::clamp requires ordered bounds.
    const float plain = std::clamp(sum * fullScale, std::min(mapping.minValue, mapping.maxValue),
                                   std::max(mapping.minValue, mapping.maxValue));
    mController->PerformEdit(ToInt(EditSource::Controller), id, ::ParamValue(mapping.ValueToNormalized(plain)));
}

void ModMatrixManager::ReleasePair(uint32_t source, uint32_t destination)
{
    // The 0 is a plain value, not a normalized one. On a range of -100 to 100 it means no
    // modulation, whereas normalized 0 would be the lower end, -100.
    WriteEngineAmount(source, destination, 0.0f);
}

void ModMatrixManager::OnSourceSelected(uint32_t row, float value)
{
    const std::optional<uint32_t> old = mRowSources[row];
    mRowSources[row] = Select(mLayout.engineSources, value);
    // Counted after the row has been given its new source, so users is the number of rows that
    // still select the old one. It has a use only when old holds a source.
    const auto users = std::count(mRowSources.begin(), mRowSources.end(), old);
    for (uint32_t c = 0; c < mLayout.columns; ++c) {
        if (!mColumnDestinations[c])
            continue;
        if (old) {
            // With no row left on the old source, its pair with this destination must be zeroed,
            // since no later sum would touch it. Otherwise the pair is summed again without this
            // row: if rows 0 and 2 both used source 1 and row 0 leaves, row 2's amounts remain.
            if (users == 0) {
                ReleasePair(*old, *mColumnDestinations[c]);
            } else {
                for (uint32_t j = 0; j < mLayout.rows; ++j)
                    if (mRowSources[j] == old)
                        UpdateEngineAmount(j, c);
            }
        }
        if (mRowSources[row])
            UpdateEngineAmount(row, c);
    }
}

void ModMatrixManager::OnDestinationSelected(uint32_t column, float value)
{
    const std::optional<uint32_t> old = mColumnDestinations[column];
    mColumnDestinations[column] = Select(mLayout.engineDestinations, value);
    // Mirrors OnSourceSelected with rows and columns exchanged: this counts the columns still on
    // the old destination, now that the changed column has its new one.
    const auto users = std::count(mColumnDestinations.begin(), mColumnDestinations.end(), old);
    for (uint32_t r = 0; r < mLayout.rows; ++r) {
        if (!mRowSources[r])
            continue;
        if (old) {
            // Rows without a source have been skipped above, so dereferencing the row's source is
            // valid. If the same destination is selected again, users is at least 1 and the pair
            // is recomputed, not released.
            if (users == 0) {
                ReleasePair(*mRowSources[r], *old);
            } else {
                for (uint32_t j = 0; j < mLayout.columns; ++j)
                    if (mColumnDestinations[j] == old)
                        UpdateEngineAmount(r, j);
            }
        }
        if (mColumnDestinations[column])
            UpdateEngineAmount(r, column);
    }
}

void ModMatrixManager::UpdateEngineAmount(uint32_t row, uint32_t column)
{
    const std::optional<uint32_t> source = mRowSources[row];
    const std::optional<uint32_t> destination = mColumnDestinations[column];
    // A cell whose row or column selects nothing has no engine pair. Past this point both hold a
    // value, so empty selections in the loops below compare unequal and are passed over.
    if (!source || !destination)
        return;
    // Adds up the cells whose row and column select this same pair. Two rows on one source with
    // amounts of 0.5 and 0.25 for the same destination give 0.75, which is 75 on an engine range
    // of 0 to 100.
    float sum = 0.0f;
    for (uint32_t i = 0; i < mLayout.rows; ++i) {
        if (mRowSources[i] != source)
            continue;
        for (uint32_t j = 0; j < mLayout.columns; ++j) {
            if (mColumnDestinations[j] != destination)
                continue;
            // The groups need not cover the grid, so a cell may have no amount parameter; it adds
            // nothing.
            const auto cell = mCellAmounts.find(i * mLayout.columns + j);
            if (cell == mCellAmounts.end())
                continue;
            const float normalized = mController->GetParamValue(cell->second);
            sum += mController->GetParamDescriptor(cell->second).mMapping.NormalizedToValue(normalized);
        }
    }
    WriteEngineAmount(*source, *destination, sum);
}

void ModMatrixManager::OnCurrentPresetChanged()
{
    // Clears the whole table first, because pairs used by the former preset and not by the new one
    // would otherwise keep their amounts: the updates below reach only pairs that are selected
    // now.
    for (uint32_t s = 0; s < mLayout.engineSources; ++s)
        for (uint32_t d = 0; d < mLayout.engineDestinations; ++d)
            ReleasePair(s, d);
    auto current = [&](uint32_t id) { return mController->GetParamInterface(id).GetValue().GetFloat(); };
    // Rows and columns are both read completely before the first sum. UpdateEngineAmount searches
    // the whole cache, so a selection left from the former preset would add cells to the wrong
    // pair.
    for (uint32_t r = 0; r < mLayout.rows; ++r)
        mRowSources[r] = Select(mLayout.engineSources, current(mLayout.firstSourceSelectorId + r));
    for (uint32_t c = 0; c < mLayout.columns; ++c)
        mColumnDestinations[c] = Select(mLayout.engineDestinations, current(mLayout.firstDestinationSelectorId + c));
    // Cells that share a pair write it more than once, each time with the same full sum, so the
    // order of the cells does not matter.
    for (const auto& [id, cell] : mAmountCells)
        UpdateEngineAmount(cell.first, cell.second);
}

} // namespace Vellmar::WrapperLib
