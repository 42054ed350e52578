/*
 * Lights a toggle button when a peak parameter reaches full scale and darkens it again after a
 * hold time, on a click or through a slot. Create picks out the bound parameters by title, and the
 * attribute table then fills in the reset time and glow margins. UpdateViewFromModel handles mode
 * changes, lights the lamp and starts the hold timer once the peak has dropped. ApplyResetTime
 * sets the hold for both the XML attribute and the mode parameter, so the later of the two wins.
 * Painting puts a squeeze transform around the button's own drawing.
 */
#include "duvezezorizido/src/widgets/meters/VuMeterClip.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr float kVuMeterClipFullScale = 0.999f;

// Goes down through SmartComponent in two casts without a runtime check, so the table's readers
// must be run on a VuMeterClip.
VuMeterClip& VuMeterClipOf(AttributesHolder& holder)
{
    return static_cast<VuMeterClip&>(static_cast<SmartComponent&>(holder));
}

AttributeEntry VuMeterClipMarginEntry(float VuMeterClip::*field)
{
    return WidgetAttributeEntry<VuMeterClip>(
        kAttributeDouble, AttributeValue(0.0),
        [field](const VuMeterClip& c) { return AttributeValue(static_cast<double>(c.*field)); },
        [field](VuMeterClip& c, const AttributeValue& v) { c.*field = static_cast<float>(static_cast<double>(v)); });
}

AttributesDescription BuildVuMeterClipDescription(const VuMeterClip& any)
{
    // The qualified call gets the base table. A virtual call would come back to
    // VuMeterClip::DescribeAttributes while its static is still being initialised.
    AttributesDescription description = any.Button::DescribeAttributes();
    description.className = "vumeterclip";
    // Milliseconds, cut to an integer; applied with the reset-time rule.
    DeclareWidgetAttribute(
        description, "reset-time",
        WidgetAttributeEntry<VuMeterClip>(
            kAttributeInt, AttributeValue(0), [](const VuMeterClip& c) { return AttributeValue(c.GetResetTimeMs()); },
            [](VuMeterClip& c, const AttributeValue& v) { c.ApplyResetTime(static_cast<int>(v)); }),
        XmlForm::kInteger, AttributeValue(0), [](AttributesHolder& holder, XmlAttributeReader& read) {
            VuMeterClipOf(holder).ApplyResetTime(read.Integer("reset-time", 0));
        });
    for (const auto& [name, field] : {std::pair{"glow-margin-vertical", &VuMeterClip::glowMarginVertical},
                                      std::pair{"glow-margin-horizontal", &VuMeterClip::glowMarginHorizontal}}) {
        // Copies, because the reader lambda outlives the loop and a structured binding cannot be
        // captured before C++20.
        const std::string attribute = name;
        const auto member = field;
        DeclareWidgetAttribute(description, attribute, VuMeterClipMarginEntry(member), XmlForm::kDecimal,
                               AttributeValue(0.0), [attribute, member](AttributesHolder& holder, XmlAttributeReader& read) {
                                   VuMeterClipOf(holder).*member = read.Decimal(attribute, 0.0f);
                               });
    }
    return description;
}

} // namespace

const AttributesDescription& VuMeterClip::DescribeAttributes() const
{
    // Built on the first call and shared by later clips, so the table must not depend on the
    // instance that happened to ask first.
    static const AttributesDescription description = BuildVuMeterClipDescription(*this);
    return description;
}

std::unique_ptr<VuMeterClip> VuMeterClip::Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    if (ids.empty())
        ids.push_back(parameters.paramId);
    int32_t peak = -1;
    int32_t resetMode = -1;
    // Ids and titles are matched by position: titles Level, Peak and Reset Mode with ids 1, 2 and
    // 9 give peak 2 and reset mode 9. A repeated title takes the last id, a missing one leaves -1.
    for (size_t i = 0; i < parameters.paramTitles.size() && i < ids.size(); ++i) {
        if (parameters.paramTitles[i] == "Reset Mode")
            resetMode = ids[i];
        else if (parameters.paramTitles[i] == "Peak")
            peak = ids[i];
    }
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    auto clip = std::make_unique<VuMeterClip>(name, parameters.generator, ids, peak, resetMode);
    clip->SetToggleAttributes(toggleAttributes);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // A reset-time above 0 already starts the timer here, through ApplyResetTime, before a first
    // peak has been seen.
    clip->DescribeAttributes().ReadXml(*clip, read, kWidgetOwnSteps);
    return clip;
}

VuMeterClip::VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, int32_t peakParamId, int32_t resetModeParamId)
    : Button(name, true), IViewControlled(generator, paramIds, this), mPeakParamId(peakParamId),
      mResetModeParamId(resetModeParamId)
{
}

VuMeterClip::~VuMeterClip() { stopTimer(); }

int32_t VuMeterClip::ResetTimeOfMode(int32_t mode)
{
    switch (mode) {
    case 0:
        return 200;
    case 2:
        return 1500;
    case 3:
        return 3000;
    default:
        return 0;
    }
}

void VuMeterClip::ApplyResetTime(int32_t milliseconds)
{
    if (milliseconds > 0) {
        mAutoReset = true;
        // The period held before the change; juce::Timer raises 0 to 1 ms.
        startTimer(mResetTimeMs);
    } else {
        mAutoReset = false;
        stopTimer();
    }
    // Stored after the timer start, so the new period counts from the next start on: going from
    // 200 to 1500 runs 200 once, then 1500.
    mResetTimeMs = milliseconds;
}

void VuMeterClip::ResetClip()
{
    mClipped = false;
    SetState(false);
}

void VuMeterClip::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        // mResetModeParamId is -1 when no Reset Mode is bound, so without the second test an
        // update with id -1 would be taken for a mode change.
        if (paramId == mResetModeParamId && paramId != -1) {
            mResetMode = GetParameterController(paramId).GetItemIndex();
            ApplyResetTime(ResetTimeOfMode(mResetMode));
            return;
        }
        // Whichever parameter changed, the peak is read.
        if (GetParameterController(mPeakParamId).GetValue() >= kVuMeterClipFullScale) {
            // Stopping the timer keeps the lamp lit while the peak stays up; the hold is counted
            // from the drop.
            stopTimer();
            mClipped = true;
            SetState(true);
        } else if (mClipped && mAutoReset && !isTimerRunning()) {
            startTimer(mResetTimeMs);
        }
    });
}

void VuMeterClip::timerCallback()
{
    GuardCallback(*this, "reset", [this] {
        ResetClip();
        // juce::Timer repeats, so it is stopped here to fire once per hold.
        stopTimer();
    });
}

void VuMeterClip::mouseDown(const juce::MouseEvent& e)
{
    ResetClip();
    // Passes over Button::mouseDown, and the empty mouseUp below drops the release too, so the
    // button's own click handling does not run.
    SmartComponent::mouseDown(e);
}

void VuMeterClip::mouseUp(const juce::MouseEvent&) {}

// The vertical margin wins when both are set. Width 40 with a margin of 0.25 keeps 0.5, so the
// image shrinks to 20 pixels and moves right by 10, covering 10 to 30. The size tests keep the
// divisors above zero.
juce::AffineTransform VuMeterClip::GlowTransform(int width, int height) const
{
    if (glowMarginVertical > 0.0f && width > 0) {
        // A margin of half the width or more leaves no glow (not a mirrored one).
        const float kept = std::clamp(1.0f - 2.0f * glowMarginVertical, 0.0f, 1.0f);
        const int squeezed = static_cast<int>(kept * static_cast<float>(width));
        return juce::AffineTransform::scale(static_cast<float>(squeezed) / static_cast<float>(width), 1.0f)
            .translated(static_cast<float>((width - squeezed) / 2), 0.0f);
    }
    if (glowMarginHorizontal > 0.0f && height > 0) {
        const float kept = std::clamp(1.0f - 2.0f * glowMarginHorizontal, 0.0f, 1.0f);
        const int squeezed = static_cast<int>(kept * static_cast<float>(height));
        return juce::AffineTransform::scale(1.0f, static_cast<float>(squeezed) / static_cast<float>(height))
            .translated(0.0f, static_cast<float>((height - squeezed) / 2));
    }
    return {};
}

void VuMeterClip::PaintDrawables(juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved(g);
    g.addTransform(GlowTransform(getWidth(), getHeight()));
    Button::PaintDrawables(g);
}

// Both bases declare the lookups: the component's asks the view's, which is
// this override again, so the second call goes to the view's part itself.
bool VuMeterClip::CreateSlot(const std::string& name)
{
    if (mAskingView)
        return IViewControlled::CreateSlot(name);
    if (name == "ResetClip") {
        RegisterSlot<void()>(name, std::function<void()>([this] {
                                 ResetClip();
                                 repaint();
                             }));
        return true;
    }
    // The setter puts the flag back when the lookup returns or throws; left set, the next lookup
    // would skip ResetClip and the button's slots.
    const juce::ScopedValueSetter<bool> asking(mAskingView, true);
    return Button::CreateSlot(name);
}

bool VuMeterClip::CreateSignal(const std::string& name)
{
    if (mAskingView)
        return IViewControlled::CreateSignal(name);
    const juce::ScopedValueSetter<bool> asking(mAskingView, true);
    return Button::CreateSignal(name);
}

} // namespace Vellmar::DuveZezorizIdo
