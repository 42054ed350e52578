/*
 * Keeps a function editor's breakpoints in a data parameter. Edits go out through StorePoints,
 * which packs the list into a fixed buffer and hands over as many bytes as the parameter holds;
 * changes of the parameter come in through LoadFromModel, which decodes the bytes and rebuilds the
 * list and its handles. The flag updatingFromModel separates the two directions, so that a load is
 * not written back while it runs.
 */
#include "duvezezorizido/src/widgets/functions/ParamDataFunctionEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"

#include "basictools/CException.h"
#include "basictools/math/NormalizedValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ParamDataFunctionEditor> ParamDataFunctionEditor::Create(const xml_tools::Node* node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<ParamDataFunctionEditor>(node, name, shared, parameters);
}

ParamDataFunctionEditor::ParamDataFunctionEditor(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared, const ParametersAttributes& parameters)
    : FunctionEditor(node, name, shared, parameters)
{
    const char* origin = "Vellmar::DuveZezorizIdo::ParamDataFunctionEditor::ParamDataFunctionEditor";
    // The cache bounds what may be stored and read.
    if (pointsLimit > kMaxEntries)
        throw CException("[ParamDataFunctionEditor] " + name + ": points-limit " + std::to_string(pointsLimit)
                             + " is above " + std::to_string(kMaxEntries),
                         origin, __LINE__);
    // Smaller sizes are fine and just hold fewer breakpoints: 388 bytes take the count and (388 -
    // 4) / 12 = 32 entries.
    if (const size_t size = DataSizeOf(kFunctionData); size > kCacheBytes)
        throw CException("[ParamDataFunctionEditor] " + name + ": function-data holds " + std::to_string(size)
                             + " bytes, more than " + std::to_string(kCacheBytes),
                         origin, __LINE__);
}

void ParamDataFunctionEditor::StorePoints()
{
    // LoadFromModel changes the list while the flag is set; without this test a half-built list
    // could overwrite the stored one.
    if (updatingFromModel || !Bound(kFunctionData) || GetEntries()[kFunctionData].controller == nullptr)
        return;
    const size_t length = std::min(DataSizeOf(kFunctionData), kCacheBytes);
    // Clears what an earlier, longer list left behind: going from five breakpoints to two would
    // otherwise keep three old entries after the new ones.
    std::fill(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(length), '\0');
    FunctionPoints& list = GetPoints();
    const auto count = static_cast<uint32_t>(std::min(list.size(), kMaxEntries));
    std::memcpy(cache.data(), &count, sizeof count);
    for (size_t i = 0; i < count; ++i) {
        const float entry[3] = {list[i].x, list[i].y, list[i].curvature};
        std::memcpy(cache.data() + 4 + i * kEntryBytes, entry, sizeof entry);
    }
    // The string is cut at the parameter's size, so the count may name more entries than follow
    // it. DecodePoints allows for that by also stopping at the size.
    SetParamDataById(IdOf(kFunctionData), std::string(cache.data(), length), false);
}

std::vector<FunctionPoints::Triple> ParamDataFunctionEditor::DecodePoints(const char* bytes, size_t size)
{
    std::vector<FunctionPoints::Triple> triples;
    // The size test must come first: size - 4 is unsigned and would wrap to a huge number for a
    // shorter value.
    if (bytes == nullptr || size < 4)
        return triples;
    uint32_t count = 0;
    std::memcpy(&count, bytes, sizeof count);
    // The smallest of three bounds wins: a count of 500 in 388 bytes gives min(500, 72, 32) = 32
    // entries.
    const size_t n = std::min({static_cast<size_t>(count), kMaxEntries, (size - 4) / kEntryBytes});
    for (size_t i = 0; i < n; ++i) {
        float entry[3];
        std::memcpy(entry, bytes + 4 + i * kEntryBytes, sizeof entry);
        // An entry with a non-finite number has no place on the curve: it is left
        // out and the others load, so one bad entry never costs the stored curve.
        if (!std::isfinite(entry[0]) || !std::isfinite(entry[1]) || !std::isfinite(entry[2]))
            continue;
        // x and y are normalized positions; the curvature stays as stored.
        triples.push_back({ClampNormalized(entry[0]), ClampNormalized(entry[1]), entry[2]});
    }
    return triples;
}

void ParamDataFunctionEditor::UpdateViewFromModel(int32_t paramId)
{
    // An id of -1 never counts as the data parameter, even if IdOf should return -1 as well.
    if (paramId != -1 && paramId == IdOf(kFunctionData))
        LoadFromModel();
    else
        FunctionEditor::UpdateViewFromModel(paramId);
}

void ParamDataFunctionEditor::LoadFromModel()
{
    if (GetEntries()[kFunctionData].controller == nullptr)
        return;
    // Restores the previous value on leaving, also when something below throws.
    const juce::ScopedValueSetter<bool> updating(updatingFromModel, true);
    ResetFunction(false);
    ClearSelection();
    size_t size = 0;
    const char* bytes = GetParameterController(IdOf(kFunctionData)).GetData(size);
    const std::vector<FunctionPoints::Triple> triples = DecodePoints(bytes, size);
    cache.fill('\0');
    if (!triples.empty()) {
        const auto count = static_cast<uint32_t>(triples.size());
        std::memcpy(cache.data(), &count, sizeof count);
        // Copies the triples as one block, which relies on the header's assertion that a triple is
        // exactly 12 bytes. The cache now holds the accepted entries without gaps; nothing is sent
        // to the parameter in this branch.
        std::memcpy(cache.data() + 4, triples.data(), triples.size() * kEntryBytes);
        const FunctionPoints::Created created = GetPoints().LoadPoints(triples, this, this);
        // The container only shows the handles; the breakpoint list owns them. Segments go to the
        // back so that they do not cover the breakpoints' handles.
        for (const auto& [point, segment] : created) {
            segment->colour = curveColour;
            segment->repaint();
            GetPointContainer().addAndMakeVisible(point);
            GetPointContainer().addAndMakeVisible(segment);
            segment->toBack();
        }
        RefreshPointColours();
        curveDirty = true;
    } else {
        ResetFunction(true);
        // StorePoints returns at once while the flag is set, so it is lowered just for this call,
        // which writes the default curve to the parameter, and raised again for the rest of the
        // load.
        updatingFromModel = false;
        StorePoints();
        updatingFromModel = true;
    }
    GetPoints().UpdateWrapSegment();
    ReadLoopIndex(kSustainPoint);
    ReadLoopIndex(kLoopStartPoint);
    curveDirty = true;
}

} // namespace Vellmar::DuveZezorizIdo
