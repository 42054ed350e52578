/*
 * Keeps a slider's highlighted range in step with an 8-byte data parameter and lets the pointer
 * edit it. Binding looks up the parameter titles and keeps their indices; later calls turn an
 * index into an id and then into a value. The range exists twice: the parameter is read afresh for
 * editing and for the HasHighlight signal, while painting uses the cached region, which changes in
 * SetRegion and OnParamChanged. Edits go out through SetRegion, and the signal follows when the
 * parameter's change notification comes back. Until BindRegionParameters has run there is no
 * region parameter to read or write.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithHighlightedRegion.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithHighlightedRegionSource = "duvezezorizido/src/widgets/sliders/features/WithHighlightedRegion";
constexpr size_t kRegionBytes = 2 * sizeof(float);
constexpr float kMinimumWidth = 0.05f;      // normalized distance the bounds keep
constexpr float kDefaultWidth = 0.25f;      // of a range made at the value
constexpr float kEditSensitivity = 0.004f;  // normalized units per pixel
} // namespace

void WithHighlightedRegion::DescribeAttributes(AttributesDescription& list,
                                               const FeatureAccess<WithHighlightedRegion>& access,
                                               const ConstFeatureAccess<WithHighlightedRegion>& constAccess)
{
    using Feature = WithHighlightedRegion;
    const FieldAccess<Feature> fields(access, constAccess);
    DeclareFeatureAttribute<Feature>(list, "highlight-color",
                                     ColourFieldEntry(juce::Colour(0xFFFFFF00u), fields, &Feature::colour),
                                     XmlForm::kText, std::nullopt, [](Feature& feature, XmlAttributeReader& read) {
                                         // The current colour is passed in as the fallback, unlike
                                         // the flags below, which fall back to a fixed true.
                                         feature.colour = AColour::ReadColourAttributeOrDefault(
                                             "highlight-color", read.node, read.style, feature.colour, read.shared);
                                     });
    // Flags that an absent attribute turns on, whatever the feature held.
    const auto declareFlag = [&](const char* name, bool Feature::*field) {
        // The list keeps the reading step beyond this call, so it captures the name pointer and
        // the member pointer by value; the name must therefore be a string that lasts, as the
        // literals below do.
        DeclareFeatureAttribute<Feature>(
            list, name, BoolFieldEntry(true, fields, field), XmlForm::kConstantBool, AttributeValue(true),
            [name, field](Feature& feature, XmlAttributeReader& read) {
                feature.*field =
                    GetNodeAttributeAsBool(name, read.node, read.style, true, read.shared.numericConstants);
            });
    };
    declareFlag("highlight-edit-range", &Feature::editRange);
    declareFlag("highlight-display-extremities", &Feature::displayExtremities);
    list.AddXmlStep(FeatureStep<Feature>(
        "highlighted-region", XmlForm::kStep, std::nullopt,
        [](Feature& feature, XmlAttributeReader&) { feature.BindRegionParameters(); }));
}

void WithHighlightedRegion::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

// Requires the region parameter and treats the other three as optional. It checks the shape of the
// data but leaves the cached region alone, so a range already stored is not painted until
// OnParamChanged reports the region parameter.
void WithHighlightedRegion::BindRegionParameters()
{
    const std::string componentName = GetSlider().getName().toStdString();
    regionIndex = GetSlider().GetParamIndexByTitle("highlighted-region");
    if (regionIndex < 0)
        THROW_CEXCEPTION_AT("WithHighlightedRegion: Can't find highlighted-region parameter for component "
                                + componentName,
                            kWithHighlightedRegionSource, 23);
    ISlider& slider = GetSlider();
    const int32_t regionId = IdAt(regionIndex);
    bool validData = false;
    if (regionId != -1) {
        const DeclarativeUI::IParameterController& controller = slider.GetParameterController(regionId);
        size_t size = 0;
        const char* data = controller.GetData(size);
        validData = controller.IsDataParameter() && data && size == kRegionBytes;
    }
    if (!validData)
        THROW_CEXCEPTION_AT(
            "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & max value)"
                + componentName,
            kWithHighlightedRegionSource, 27);
    onIndex = GetSlider().GetParamIndexByTitle("highlight-on");
    editIndex = GetSlider().GetParamIndexByTitle("highlight-edit");
    hoverIndex = GetSlider().GetParamIndexByTitle("highlight-hover");
    // The slider is given the address of a member and a lambda holding this, so the feature must
    // not move or go away while the slider can still use them.
    slider.RegisterSignal("HasHighlight", &hasHighlightSignal);
    slider.RegisterSlot("RemoveHighlight", std::function<void()>([this] { RemoveHighlight(); }));
}

WithHighlightedRegion::Region WithHighlightedRegion::ReadRegion()
{
    const int32_t regionId = IdAt(regionIndex);
    if (regionId == -1)
        return kNoRegion;
    size_t size = 0;
    const char* data = GetSlider().GetParameterController(regionId).GetData(size);
    if (!data || size != kRegionBytes)
        return kNoRegion;
    float bounds[2];
    std::memcpy(bounds, data, kRegionBytes);
    // NaN compares unequal to itself, so letting it through would make OnParamChanged see a new
    // range on each update.
    if (!std::isfinite(bounds[0]) || !std::isfinite(bounds[1]))
        return kNoRegion;
    return {bounds[0], bounds[1]};
}

void WithHighlightedRegion::SetRegion(float minimum, float maximum)
{
    const float bounds[2] = {minimum, maximum};
    std::string bytes(kRegionBytes, '\0');
    std::memcpy(bytes.data(), bounds, kRegionBytes);
    ISlider& slider = GetSlider();
    const int32_t regionId = IdAt(regionIndex);
    if (regionId == -1)
        return; // not configured: no parameter to write
    // Against the stored pair, even where the parameter holds another range.
    if (region.first == minimum && region.second == maximum)
        return;
    // Cached before the write, so that a change notification raised during it finds the pair
    // already known and does not repaint a second time. The signal is not sent from here:
    // OnParamChanged does that.
    region = {minimum, maximum};
    slider.SetParamDataById(regionId, bytes, true);
    slider.repaint();
}

bool WithHighlightedRegion::IsShown()
{
    return onIndex == -1 || ValueAt(onIndex) > 0.5f || (hoverIndex != -1 && ValueAt(hoverIndex) > 0.5f);
}

bool WithHighlightedRegion::IsEditEnabled()
{
    return IsShown() && editIndex != -1 && ValueAt(editIndex) > 0.5f;
}

bool WithHighlightedRegion::IsHovering()
{
    return hoverIndex != -1 && ValueAt(hoverIndex) != 0.0f;
}

// Works on the stored data, so it can report a range the cache has not taken in yet. One bound
// other than -1 is enough to count as a range, and the signal fires on changes alone.
void WithHighlightedRegion::UpdateHasHighlight()
{
    bool has = false;
    if (IsEditEnabled() || IsHovering()) {
        const Region stored = ReadRegion();
        has = stored.first != -1.0f || stored.second != -1.0f;
    }
    if (has != hasHighlight) {
        hasHighlight = has;
        hasHighlightSignal(has ? 1 : 0);
    }
}

void WithHighlightedRegion::OnParamChanged(int32_t paramId)
{
    // IdAt yields -1 for absent parameters, so without this test an id of -1 would match one of
    // them.
    if (paramId == -1)
        return;
    if (paramId == IdAt(regionIndex)) {
        const Region stored = ReadRegion();
        if (stored != region) {
            region = stored;
            GetSlider().repaint();
        }
        // Runs even when the pair is unchanged: after SetRegion the cache already matches, and
        // this is where the signal for that edit is sent.
        UpdateHasHighlight();
    } else if (paramId == IdAt(onIndex) || paramId == IdAt(hoverIndex) || paramId == IdAt(editIndex)) {
        GetSlider().repaint();
        UpdateHasHighlight();
    }
}

// Returns true when the event was used up for the range. Events for a parameter other than the
// shown one, and events arriving while there is no range, are left to the slider.
bool WithHighlightedRegion::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    if (!IsEditEnabled() || !editRange || slider.ResolveParamId(paramId) != slider.GetShownParamId())
        return false;
    auto [minimum, maximum] = ReadRegion();
    if (minimum == -1.0f && maximum == -1.0f)
        return false;
    const int32_t regionId = IdAt(regionIndex);
    const bool editMin = e.mods.isShiftDown() || e.mods.isRightButtonDown();
    switch (kind) {
    case kSliderPress:
        slider.BeginDrag(e, regionId, editMin ? minimum : maximum);
        editingMin = editMin;
        return true;
    case kSliderDrag:
    case kSliderWheelDrag: {
        // Pressing or releasing shift in mid-drag switches bounds; the restart flag tells
        // DragToValue that this move goes on from the other bound.
        const bool restart = editingMin != editMin;
        if (editMin) {
            minimum = slider.DragToValue(e, regionId, minimum, kEditSensitivity, false, restart);
            // The dragged bound pushes the other to keep 0.05 between them, and is held back once
            // that one reaches its limit. From (0.5, 1.0), a minimum dragged to 0.97 gives
            // min(1.02, 1.0) = 1.0 and falls back to 0.95.
            if (minimum > maximum - kMinimumWidth) {
                maximum = std::min(minimum + kMinimumWidth, 1.0f);
                if (maximum == 1.0f)
                    minimum = 1.0f - kMinimumWidth;
            }
        } else {
            maximum = slider.DragToValue(e, regionId, maximum, kEditSensitivity, false, restart);
            // Mirror case: with a minimum of 0.28, a maximum dragged to 0.3 pushes it to 0.25; a
            // maximum of 0.02 pins the minimum at 0 and is raised to 0.05.
            if (minimum > maximum - kMinimumWidth) {
                minimum = std::max(maximum - kMinimumWidth, 0.0f);
                if (minimum == 0.0f)
                    maximum = kMinimumWidth;
            }
        }
        SetRegion(minimum, maximum);
        editingMin = editMin;
        return true;
    }
    case kSliderDoubleClick: {
        const float value = ValueAt(0);
        float low = value;
        const float high = std::min(value + kDefaultWidth, 1.0f);
        if (high == 1.0f)
            low = 1.0f - kMinimumWidth;
        SetRegion(low, high);
        return true;
    }
    default:
        // The slider goes on with this event on the region parameter (for
        // example ending the gesture the press opened).
        paramId = regionId;
        return false;
    }
}

void WithHighlightedRegion::Paint(juce::Graphics& g)
{
    if (region == kNoRegion || !IsShown())
        return;
    ValueRangeOptions options;
    options.showEndMarks = IsEditEnabled() && displayExtremities;
    options.hovered = IsHovering();
    GetSlider().PaintValueRange(g, region.first, region.second, colour, juce::Colour(0x00FFFFFFu), options);
}

int32_t WithHighlightedRegion::GetHighlightParamId()
{
    return IdAt(regionIndex);
}

void WithHighlightedRegion::CreateDefaultHighlight()
{
    // The parameter holds the range; the cache may not have seen its change yet.
    if (ReadRegion() != kNoRegion)
        return;
    const float value = ValueAt(0);
    const float high = std::min(value + kDefaultWidth, 1.0f);
    // Unlike the double-click, this keeps the value as the lower bound when the top is capped: 0.9
    // gives (0.9, 1.0). Only a value above 0.95 is lowered, to keep the minimum width.
    const float low = high == 1.0f ? std::min(value, 1.0f - kMinimumWidth) : value;
    SetRegion(low, high);
}

// Writes the (-1, -1) pair instead of clearing the data, which keeps the parameter at the 8 bytes
// the binding demands.
void WithHighlightedRegion::RemoveHighlight()
{
    SetRegion(kNoRegion.first, kNoRegion.second);
}

// Takes unbound (-1) and out-of-range indices, so callers need no check of their own; the sign
// test comes first because the cast would turn -1 into a huge size.
int32_t WithHighlightedRegion::IdAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= GetSlider().GetEntries().size())
        return -1;
    return GetSlider().GetParamIdFromIdx(index);
}

float WithHighlightedRegion::ValueAt(int32_t index)
{
    const int32_t id = IdAt(index);
    return id == -1 ? 0.0f : GetSlider().GetDisplayedValue(id);
}

} // namespace Vellmar::DuveZezorizIdo
