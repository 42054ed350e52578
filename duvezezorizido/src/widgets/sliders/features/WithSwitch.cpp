/*
 * Keeps one end of a slider in one of two states, engaged or not, and writes the switch parameter
 * when a gesture changes the state. Gestures enter through HandleMouseEvent; drags and wheel steps
 * compare the main value with End() and call Engage or Release, which write through SetSwitch.
 * Changes made elsewhere arrive in OnParamChanged, which derives the state from the parameter's
 * value and pins the main value. Press, drag, Engage and Release share anchor, the screen position
 * from which drag travel is measured. The attribute steps come first, since switchIndex is -1
 * until one of them has found the parameter.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithSwitch.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithSwitchSource = "duvezezorizido/src/widgets/sliders/features/WithSwitch";
} // namespace

void WithSwitch::DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithSwitch>& access,
                                    const ConstFeatureAccess<WithSwitch>& constAccess)
{
    using Feature = WithSwitch;
    const FieldAccess<Feature> fields(access, constAccess);
    const auto nameOf = [](Feature& feature) { return feature.GetSlider().getName().toStdString(); };
    list.AddImageAttribute("switch-img");
    list.AddXmlStep(FeatureStep<Feature>("switch-img", XmlForm::kStep, std::nullopt,
                                         [nameOf](Feature& feature, XmlAttributeReader& read) {
                                             // The image is optional: without the attribute
                                             // nothing is set and Paint draws nothing. A name that
                                             // is given but can't be resolved fails the build, and
                                             // the message quotes it as written, before the text
                                             // constants are expanded.
                                             const xml_tools::Attribute* image =
                                                 GetNodeAttribute("switch-img", read.node, read.style);
                                             if (!image)
                                                 return;
                                             const std::string written(image->value(), image->value_size());
                                             if (!feature.GetSlider().SetImageAttribute(
                                                     "switch-img", read.shared.ExpandTextConstants(written), true))
                                                 THROW_CEXCEPTION_AT("Can't find switch image " + written
                                                                         + " for component " + nameOf(feature),
                                                                     kWithSwitchSource, 26);
                                         }));
    // Absent, with "switch-on-max" absent too: unchanged (true).
    DeclareFeatureAttribute<Feature>(
        list, "switch-on-min", BoolFieldEntry(true, fields, &Feature::onMin), XmlForm::kConstantBool, std::nullopt,
        [nameOf](Feature& feature, XmlAttributeReader& read) {
            // The conflict is decided by presence, not by value: "switch-on-min" and
            // "switch-on-max" both set to 0 still throw. Past that check at most one of the two
            // assignments below runs.
            const bool hasOnMin = GetNodeAttribute("switch-on-min", read.node, read.style) != nullptr;
            const bool hasOnMax = GetNodeAttribute("switch-on-max", read.node, read.style) != nullptr;
            if (hasOnMin && hasOnMax)
                THROW_CEXCEPTION_AT("Can't have both switch-on-min & switch-on-max in Switch Slider " + nameOf(feature),
                                    kWithSwitchSource, 34);
            const auto& constants = read.shared.numericConstants;
            if (hasOnMin)
                feature.onMin = GetNodeAttributeAsBool("switch-on-min", read.node, read.style, true, constants);
            // Stored inverted, as onMin is the one flag for both attributes: "switch-on-max" of 1
            // gives onMin false, 0 gives true.
            if (hasOnMax)
                feature.onMin = !GetNodeAttributeAsBool("switch-on-max", read.node, read.style, false, constants);
        });
    // The off value is the other end of the on value.
    DeclareFeatureAttribute<Feature>(
        list, "switch-on-state", FloatFieldEntry(1.0f, fields, &Feature::onState), XmlForm::kNumber,
        AttributeValue(1.0f), [](Feature& feature, XmlAttributeReader& read) {
            feature.onState = XMLUtils::GetAttributeWithMax<float>("switch-on-state", read.node, read.style, 1.0f,
                                                                   read.shared.numericConstants, FLT_MAX);
            // An on value of 1 gives off 0; every other on value gives off 1, so 0.5 and 0 both
            // pair with 1. The two values therefore differ, which lets OnParamChanged tell the
            // states apart by comparing with onState.
            feature.offState = feature.onState != 1.0f ? 1.0f : 0.0f;
        });
    // Absent: 0.15, where the entry's default is 0.
    DeclareFeatureAttribute<Feature>(
        list, "switch-sensitivity", FloatFieldEntry(0.0f, fields, &Feature::switchSensitivity), XmlForm::kNumber,
        AttributeValue(0.15f), [](Feature& feature, XmlAttributeReader& read) {
            // HandleDrag compares this with the drag offset, in units of the slider's value. Wheel
            // steps don't use it.
            feature.switchSensitivity = XMLUtils::GetAttributeWithMax<float>(
                "switch-sensitivity", read.node, read.style, 0.15f, read.shared.numericConstants, FLT_MAX);
        });
    // This step reads no attribute; it looks the parameter up among the slider's titles, so those
    // have to be bound before it runs. Without a parameter titled "Switch" the build fails.
    list.AddXmlStep(FeatureStep<Feature>("switch-parameter", XmlForm::kStep, std::nullopt,
                                         [nameOf](Feature& feature, XmlAttributeReader&) {
                                             feature.switchIndex = feature.GetSlider().GetParamIndexByTitle("Switch");
                                             if (feature.switchIndex < 0)
                                                 THROW_CEXCEPTION_AT("Can't find switch parameter for component "
                                                                         + nameOf(feature),
                                                                     kWithSwitchSource, 50);
                                         }));
    // Each text only when present, with the text constants expanded.
    const auto declareText = [&](const char* name, std::string Feature::*field) {
        // The getter and setter convert between the string member and AttributeValue. name and
        // field are copied into the reading step because it runs after this function has returned.
        AttributeEntry entry = FieldEntry(
            kAttributeString, AttributeValue(std::string()), fields, field,
            [](const std::string& v) { return AttributeValue(v); },
            [](const AttributeValue& v) { return static_cast<std::string>(static_cast<const std::string&>(v)); });
        DeclareFeatureAttribute<Feature>(list, name, std::move(entry), XmlForm::kText, std::nullopt,
                                         [name, field](Feature& feature, XmlAttributeReader& read) {
                                             if (const xml_tools::Attribute* text =
                                                     GetNodeAttribute(name, read.node, read.style))
                                                 feature.*field = read.shared.ExpandTextConstants(
                                                     std::string(text->value(), text->value_size()));
                                         });
    };
    declareText("tooltip-on", &Feature::tooltipOn);
    declareText("tooltip-off", &Feature::tooltipOff);
}

void WithSwitch::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

// Returning false leaves the event to the slider's own handling; true means the feature has dealt
// with it. An event already aimed at the switch parameter is passed on untouched.
bool WithSwitch::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    const int32_t id = slider.ResolveParamId(paramId);
    const int32_t switchId = SwitchId();
    if (id == switchId)
        return false;
    switch (kind) {
    case kSliderPress:
        // The edit opened here is closed in the release branch, so the switch writes of a whole
        // drag fall within one edit. Both branches return false, as the slider still has to handle
        // the press and release for the main parameter.
        anchor = AxisOf(e);
        slider.GetParameterController(switchId).BeginEdit();
        return false;
    case kSliderRelease:
        // The slider's own record: the event's flag also counts a still press
        // held a moment as a drag.
        if (!slider.releasedAfterMove) {
            // The switch's end, unless that is the on value (a switch at the
            // maximum with the default states), which would turn it back on.
            engaged = false;
            // Runs for a click in either state. At the minimum with on 0.5 it writes 0, not the
            // off value 1; at the maximum with on 1 the end equals the on value, so it writes the
            // off value 0.
            SetSwitch(End() != onState ? End() : offState);
            slider.viewPaintMode = 0;
        }
        slider.GetParameterController(switchId).EndEdit();
        return false;
    case kSliderDrag:
        return HandleDrag(e, id);
    case kSliderDoubleClick:
        // Writes the off value, where a click prefers the end. Returning false lets the slider
        // handle the double-click as well.
        if (engaged) {
            engaged = false;
            SetSwitch(offState);
        }
        return false;
    case kSliderWheelDrag:
        return HandleWheelDrag(e, id);
    default:
        return false;
    }
}

// Moves the main value itself and returns true in all cases, so the slider's own drag step doesn't
// run on top. Screen y grows downwards, hence the swapped subtraction for a vertical slider: a
// positive delta means a larger value in both orientations.
bool WithSwitch::HandleDrag(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    const float position = AxisOf(e);
    const float delta = slider.IsHorizontal() ? position - anchor : anchor - position;
    const float value = slider.GetDisplayedValue(paramId);
    const float offset = slider.GetDragSensitivity(e, paramId) * delta;
    const float proposed = slider.ComputeDragValue(value, offset, paramId).value;
    // Not a number counts as below the range.
    const float target = proposed > 0.0f ? std::min(proposed, 1.0f) : 0.0f;
    const float end = End();
    // While engaged, anchor stays put and the main value isn't written, so the offset grows over
    // successive events until it exceeds the threshold. With 0.15 at the minimum, an offset of
    // 0.12 keeps the switch on and 0.16 releases it.
    if (engaged) {
        if ((onMin ? offset : -offset) > switchSensitivity)
            Release(e);
    } else if (target != end || value != end) {
        slider.SetValue(target, paramId, slider.GetEffectiveMapping(paramId), false);
        // anchor follows only when the value changes. From 0.1 an offset of -0.12 stops at 0, and
        // moving anchor here drops the surplus 0.02. Once the value rests at the end, anchor
        // stays, so further travel adds up towards the threshold below; moving it on every event
        // would keep slow drags from ever engaging.
        if (target != value)
            anchor = position;
    } else if (std::abs(offset) > switchSensitivity) {
        Engage(e);
    }
    slider.repaint();
    return true;
}

bool WithSwitch::HandleWheelDrag(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    const float value = slider.GetDisplayedValue(paramId);
    const float travel = slider.GetMouseDiff(e);
    const float end = End();
    // An engaged switch ignores the wheel as long as the main value is at the end. Once it has
    // left the end, a step in either direction releases the switch.
    if (engaged) {
        if (value == end)
            return false;
        Release(e);
        return true;
    }
    if (value != end)
        return false;
    // Engages without a threshold, on the first step that pushes outwards from the end. Zero
    // travel counts as outwards at the minimum but not at the maximum.
    if (onMin ? travel <= 0.0f : travel > 0.0f) {
        Engage(e);
        return true;
    }
    return false;
}

void WithSwitch::OnParamChanged(int32_t paramId)
{
    ISlider& slider = GetSlider();
    const int32_t switchId = SwitchId();
    // The -1 check covers a notification that comes before the parameter has been found; without
    // it an id of -1 would match.
    if (switchId == -1 || paramId != switchId)
        return;
    // Exact comparison: with an on value of 0.5, a parameter value of 1 is off.
    engaged = slider.GetDisplayedValue(switchId) == onState;
    const int32_t mainId = slider.GetShownParamId();
    // Pinned whenever it is off the switch end: a switch at the maximum
    // also pins a main value of 0.
    if (engaged && slider.GetDisplayedValue(mainId) != End())
        slider.SetValue(End(), mainId, slider.GetEffectiveMapping(mainId), false);
    slider.viewPaintMode = engaged ? 1 : 0;
    slider.repaint();
}

void WithSwitch::Paint(juce::Graphics& g)
{
    if (!engaged)
        return;
    ISlider& slider = GetSlider();
    // The whole image is stretched over the slider's bounds, whatever its own size.
    const juce::Image image = slider.GetImageAttribute("switch-img");
    if (image.isValid())
        g.drawImage(image, 0, 0, slider.getWidth(), slider.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void WithSwitch::AddTooltipLines(std::vector<ParamTooltipInfo>& lines)
{
    if (tooltipOn.empty() && tooltipOff.empty())
        return;
    ISlider& slider = GetSlider();
    const int32_t switchId = SwitchId();
    // Asks the parameter's value and not engaged; any value other than 0, such as 0.5, selects the
    // on text. If the selected text is empty the standard line stays.
    const bool on = slider.GetDisplayedValue(switchId) != 0.0f;
    const std::string& text = on ? tooltipOn : tooltipOff;
    if (text.empty())
        return;
    // The switch's line replaces the last one instead of adding to it. The check is needed because
    // pop_back on an empty vector is undefined.
    if (!lines.empty())
        lines.pop_back();
    ParamTooltipInfo line;
    line.paramId = switchId;
    line.title = slider.GetParamName(switchId);
    line.text = text;
    // The editor's default tooltip colour, not the slider's "param-tooltip-color".
    line.colour = kTransparentWhite;
    lines.push_back(std::move(line));
}

int32_t WithSwitch::SwitchId() const
{
    // Resolved from the index at each call; -1 stands for a parameter not found yet.
    return switchIndex < 0 ? -1 : GetSlider().GetParamIdFromIdx(switchIndex);
}

float WithSwitch::AxisOf(const juce::MouseEvent& e) const
{
    // Screen coordinates don't depend on where the component sits in its parent. All writers and
    // readers of anchor have to use this same axis.
    const juce::Point<float> screen = e.getScreenPosition().toFloat();
    return GetSlider().IsHorizontal() ? screen.x : screen.y;
}

void WithSwitch::SetSwitch(float value)
{
    ISlider& slider = GetSlider();
    const int32_t switchId = SwitchId();
    slider.SetValue(value, switchId, slider.GetEffectiveMapping(switchId), false);
}

void WithSwitch::Engage(const juce::MouseEvent& e)
{
    // Restarts the measurement, so the way back is counted from where the switch engaged and not
    // from the press.
    anchor = AxisOf(e);
    engaged = true;
    SetSwitch(onState);
    GetSlider().viewPaintMode = 1;
}

void WithSwitch::Release(const juce::MouseEvent& e)
{
    // Restarting here keeps the travel that released the switch from also moving the main value:
    // the next drag starts from zero offset.
    anchor = AxisOf(e);
    engaged = false;
    SetSwitch(offState);
    GetSlider().viewPaintMode = 0;
}

} // namespace Vellmar::DuveZezorizIdo
