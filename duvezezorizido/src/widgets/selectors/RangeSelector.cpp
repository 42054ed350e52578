/*
 * Lets a user pick a range by dragging two handles over a child component, and stores the ends in
 * two parameters. mouseDown picks the handle within reach, mouseDrag turns the pointer into a
 * value and decides which end takes it, and SetDraggedValue writes it; mouseUp ends the drag.
 * UpdateViewFromModel sends split parameter changes through that same write. The steps share
 * draggedParamId, so it must be set before each write. UpdateAfterChildrenLoading has to find the
 * child before handles can be grabbed, and InitAfterAllGUILoaded then fixes the width that the
 * grab distance scales from.
 */
#include "duvezezorizido/src/widgets/selectors/RangeSelector.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/IDrawableComponent.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Given as the source of the errors thrown here; BuildErrors compares this text, so changing it
// breaks that test.
constexpr const char* kRangeSelectorSource = "duvezezorizido/src/widgets/RangeSelector";

// The handles' reach at the size the GUI was built with, in pixels.
constexpr float kBaseGrabDistance = 10.0f;
// Presses below this many pixels from the top never grab a handle.
constexpr float kHandleBandHeight = 10.0f;

// Start and stop come first because the rest of the class reads them as entries 0 and 1. The split
// ids follow only when bound, so their index varies: with only a split start it lands at index 2.
// Look them up by id, not by index.
std::vector<int32_t> RangeParamIds(int32_t start, int32_t stop, int32_t splitStop, int32_t splitStart)
{
    std::vector<int32_t> ids{start, stop};
    if (splitStop != -1)
        ids.push_back(splitStop);
    if (splitStart != -1)
        ids.push_back(splitStart);
    return ids;
}

// The id the builder's resolver gives the expanded name; -1 when absent.
int32_t RangeParamId(const char* attribute, const xml_tools::Node* node, const std::string& name,
                     DeclarativeUI::SShared& shared, bool internal, bool required)
{
    const xml_tools::Attribute* found = xml_tools::FindAttribute(node, attribute);
    if (!found) {
        if (required)
            THROW_CEXCEPTION_AT(std::string("Attribute (") + attribute + ") required not defined", kRangeSelectorSource,
                                __LINE__);
        // -1 marks an unbound split parameter: RangeParamIds leaves it out and UpdateViewFromModel
        // refuses to match it.
        return -1;
    }
    return ResolveParamId(name, shared, shared.ExpandTextConstants(xml_tools::ValueOf(found)), internal);
}

void CheckNormalized(float value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(value >= 0.0f && value <= 1.0f))
        THROW_CEXCEPTION_AT("Param Value should be normalized " + std::to_string(value), kRangeSelectorSource,
                            __LINE__);
}

} // namespace

RangeSelector::RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds, int32_t splitStopId, int32_t splitStartId,
                             std::vector<juce::Image> handleImages, juce::Colour handleColour)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), splitStopId(splitStopId),
      splitStartId(splitStartId), handleImages(std::move(handleImages)), handleColour(handleColour)
{
    // The order of the checks decides which error is reported: 1.5 and 1.6 fail on the start, 0.7
    // and 0.6 on the comparison, 0.2 and 1.5 on the stop. paramIds needs at least two entries.
    const float start = GetParameterControllerAt(0).GetValue();
    const float stop = GetParameterControllerAt(1).GetValue();
    CheckNormalized(start);
    if (stop < start)
        THROW_CEXCEPTION_AT("Value param " + std::to_string(paramIds[1]) + " is lower than value param "
                                + std::to_string(paramIds[0]),
                            kRangeSelectorSource, __LINE__);
    CheckNormalized(stop);
}

std::unique_ptr<RangeSelector> RangeSelector::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* internalAttribute = xml_tools::FindAttribute(node, "internal");
    // Text that is not a number reads as 0 through atoi, so it counts as not internal.
    const bool internal =
        internalAttribute && std::atoi(shared.ExpandTextConstants(xml_tools::ValueOf(internalAttribute)).c_str()) > 0;
    const int32_t start = RangeParamId("param-id-start", node, name, shared, internal, true);
    const int32_t stop = RangeParamId("param-id-stop", node, name, shared, internal, true);
    const int32_t splitStop = RangeParamId("split-param-stop", node, name, shared, internal, false);
    const int32_t splitStart = RangeParamId("split-param-start", node, name, shared, internal, false);
    // Images are packed in attribute order, not kept per handle. With only selector-img-path2
    // given, that image is entry 0 and so marks the start, while the stop falls back to the
    // triangle.
    std::vector<juce::Image> images;
    for (const char* attribute : {"selector-img-path1", "selector-img-path2"})
        if (const xml_tools::Attribute* path = xml_tools::FindAttribute(node, attribute))
            images.push_back(VellmarImageManager::GetInstance().GetImage(
                shared.ExpandTextConstants(xml_tools::ValueOf(path))));
    // The default passed here is white with zero alpha, so a triangle marker drawn in it leaves no
    // visible trace.
    const juce::Colour colour = AColour::ReadColourAttributeOrDefault("selector-color", node, nullptr,
                                                                      juce::Colour(0x00FFFFFFu), shared);
    return std::make_unique<RangeSelector>(name, shared.parameterControllerGenerator,
                                           RangeParamIds(start, stop, splitStop, splitStart), splitStop, splitStart,
                                           std::move(images), colour);
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    child = FindChildByName(GetComponentName() + "_Child", false);
    if (!child)
        THROW_CEXCEPTION_AT("Midi Zone should have a keyboard child name " + GetComponentName() + "_Child",
                            kRangeSelectorSource, __LINE__);
    // Presses over the child (and anything in it) reach the handles.
    child->addMouseListener(this, true);
}

void RangeSelector::InitAfterAllGUILoaded()
{
    // At least 1, because UpdateChildrenBounds divides by it.
    referenceWidth = std::max(1, getWidth());
    // A layout made while the GUI was still loading measured against width 1.
    grabDistance = kBaseGrabDistance;
}

void RangeSelector::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Scales the reach with the selector: built 201 wide and resized to 402, it becomes 402 * 10 /
    // 201 = 20 pixels. The height of the grab band stays at 10.
    grabDistance = static_cast<float>(getWidth()) * kBaseGrabDistance / static_cast<float>(referenceWidth);
}

double RangeSelector::ValueAt(int index) { return GetParameterControllerAt(static_cast<size_t>(index)).GetValue(); }

int RangeSelector::PositionOf(double value) const
{
    if (!child)
        return static_cast<int>(value);
    // The last pixel stands for 1.0, hence width - 1: a child 201 wide at x = 0 puts 0.2 at 40 and
    // 1.0 at 200. The cast drops the fraction.
    return static_cast<int>((child->getWidth() - 1) * value + child->getX());
}

double RangeSelector::ValueAtX(float x) const
{
    // A child one pixel wide would make the divisor below zero.
    if (!child || child->getWidth() <= 1)
        return 0.0;
    // Inverse of PositionOf before its truncation. With a 201 pixel child at 0, x = 160 gives 0.8,
    // and x = -30 gives -0.15, which the clamp turns into 0, so dragging past the edge stays
    // normalized.
    const double value = (static_cast<double>(x) - child->getX()) / (child->getWidth() - 1);
    return std::clamp(value, 0.0, 1.0);
}

void RangeSelector::mouseDown(const juce::MouseEvent& event)
{
    // Events heard through the child listener carry that component's coordinates; the handle test
    // needs the selector's.
    const juce::MouseEvent e = event.getEventRelativeTo(this);
    // The base handler runs only for the selector's own events; those heard from the child's
    // subtree skip it.
    if (event.eventComponent == this)
        SmartComponent::mouseDown(event);
    dragging = false;
    if (!child)
        return;
    // The start is tried first and the loop stops at the first hit, so it wins when both handles
    // are in reach.
    for (int i = 0; i < 2; ++i) {
        // Uses the unrounded position, unlike PositionOf, so the reach is measured from the exact
        // value.
        const double handleX = (child->getWidth() - 1) * ValueAt(i) + child->getX();
        // Horizontal reach is exclusive and the band inclusive: with a reach of 10, a handle at 40
        // is grabbed from x = 49 but not from 50, and y = 10 still counts.
        if (std::abs(e.position.x - handleX) < grabDistance && e.position.y <= kHandleBandHeight) {
            draggedParamId = IViewControlled::entries[static_cast<size_t>(i)].paramId;
            dragging = true;
            // The child under the handle keeps the press it took, but not the drag.
            if (auto* drawable = dynamic_cast<IDrawableComponent*>(child))
                drawable->SetOwnMouseHandling(false);
            break;
        }
    }
}

void RangeSelector::mouseDrag(const juce::MouseEvent& event)
{
    const juce::MouseEvent e = event.getEventRelativeTo(this);
    if (event.eventComponent == this)
        SmartComponent::mouseDrag(event);
    // Drags that began away from a handle only cause the repaint below.
    if (dragging) {
        // Example with start 0.2 and stop 0.6: dragging the start to 0.8 passes the stop, so the
        // stop becomes 0.8 and the start stays where the previous step left it. The handover comes
        // before the write, which keeps the drag from putting the start above the stop. Equal
        // values do not switch handles.
        const double value = ValueAtX(e.position.x);
        const int32_t startId = IViewControlled::entries[0].paramId;
        const int32_t stopId = IViewControlled::entries[1].paramId;
        // Crossing the other handle hands the drag over to it.
        if (draggedParamId == startId && value > ValueAt(1))
            draggedParamId = stopId;
        else if (draggedParamId == stopId && value < ValueAt(0))
            draggedParamId = startId;
        CLog::Log("gui", 2, "Drag (", GetComponentName(), ": val = ", value, " for param ", draggedParamId);
        SetDraggedValue(value);
    }
    repaint();
}

void RangeSelector::mouseUp(const juce::MouseEvent& event)
{
    dragging = false;
    // Done on each release, whether or not a handle was grabbed, to undo the switch made in
    // mouseDown. The cast yields null when there is no child or it is not a drawable.
    if (auto* drawable = dynamic_cast<IDrawableComponent*>(child))
        drawable->SetOwnMouseHandling(true);
    if (event.eventComponent == this)
        SmartComponent::mouseUp(event);
}

void RangeSelector::SetDraggedValue(double value)
{
    // Each call is a complete gesture, so a drag of five steps produces five begin and end pairs
    // rather than one around the whole drag.
    DeclarativeUI::IParameterController& controller = GetParameterController(draggedParamId);
    controller.BeginEdit();
    SetParamValueById(draggedParamId, value, false);
    controller.EndEdit();
}

void RangeSelector::UpdateViewFromModel(int32_t paramId)
{
    // The -1 test keeps an unbound split id, itself -1, from matching a call made with -1.
    if (paramId != -1 && paramId == splitStopId) {
        // SetDraggedValue writes to draggedParamId, so the target end is selected first; the
        // split's value is then copied to it.
        draggedParamId = IViewControlled::entries[1].paramId;
        SetDraggedValue(GetParameterController(splitStopId).GetValue());
    } else if (paramId != -1 && paramId == splitStartId) {
        draggedParamId = IViewControlled::entries[0].paramId;
        SetDraggedValue(GetParameterController(splitStartId).GetValue());
    }
    repaint();
}

void RangeSelector::PaintHighlightOverlay(juce::Graphics& g)
{
    SmartComponent::PaintHighlightOverlay(g);
    if (!child)
        return;
    const int width = getWidth(), height = getHeight();
    const int startX = PositionOf(ValueAt(0));
    const int stopX = PositionOf(ValueAt(1));
    const auto grey = static_cast<juce::uint8>(0x55);
    g.setColour(juce::Colour(grey, grey, grey, static_cast<juce::uint8>(128)));
    // For a 201 pixel selector with ends at 40 and 120, this dims x 0 to 39 and 120 to 200,
    // leaving 40 to 119 clear.
    g.fillRect(0, 0, startX, height);
    g.fillRect(stopX, 0, width - stopX, height);
    for (int i = 0; i < 2; ++i) {
        const int valueX = i == 0 ? startX : stopX;
        if (static_cast<size_t>(i) < handleImages.size()) {
            const juce::Image& image = handleImages[static_cast<size_t>(i)];
            if (!image.isValid())
                continue;
            // Images sit inside the range: the start's left edge and the stop's right edge lie on
            // their values. The clamp then keeps them within the selector, and the inner max keeps
            // its upper bound from going below 0 when an image is wider than the selector.
            int x = i == 1 ? valueX - image.getWidth() : valueX;
            x = std::clamp(x, 0, std::max(0, width - image.getWidth()));
            // Whole: the dimming colour's alpha must not carry over.
            g.setOpacity(1.0f);
            g.drawImage(image, x, 0, image.getWidth(), height, 0, 0, image.getWidth(), image.getHeight());
            continue;
        }
        g.setColour(handleColour);
        juce::Path marker;
        // A downward triangle 14 pixels wide and 10 deep with its tip on the value, continued by a
        // one pixel line over the full height.
        marker.addTriangle(static_cast<float>(valueX - 7), 0.0f, static_cast<float>(valueX + 7), 0.0f,
                           static_cast<float>(valueX), 10.0f);
        g.fillPath(marker);
        g.fillRect(valueX, 0, 1, height);
    }
}

} // namespace Vellmar::DuveZezorizIdo
