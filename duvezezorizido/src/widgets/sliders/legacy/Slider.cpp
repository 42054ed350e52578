/*
 * Builds the one-class slider from an XML node and carries values between its view and its
 * parameter. Create reads the attributes into a record, constructs the slider from it, registers
 * the image, sizes the slider to that image and binds it last. Values go out through SetValue,
 * which undoes the mirroring, rounds to a precision or a step, writes the parameter and then emits
 * signals. They come back through UpdateViewFromModel, which picks a strip frame or a step name.
 * TimerReset glides a slider to its default by calling SetValue once per tick, so both directions
 * share the same mapping, step count and precision offset.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/sliders/SliderGlide.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The source the slider's creation errors name (its attribute readers' too).
constexpr const char* kSliderSource = "duvezezorizido/src/widgets/Slider";

// The 1-based strip frame of a view value; frame 1 for a count below 1.
int StripFrame(int imageCount, float value)
{
    // With 4 frames, 0.5 gives index 2 and so frame 3, while 1.0 gives index 4, held at 3, so
    // frame 4. A count of 0 makes the upper limit -1, and the outer max lifts that to index 0.
    // std::clamp could not replace the pair, because it must not be given a high limit below its
    // low one.
    return std::max(0, std::min(static_cast<int>(static_cast<float>(imageCount) * value), imageCount - 1)) + 1;
}

} // namespace

// ---- Creation

std::unique_ptr<Slider> Slider::Create(const xml_tools::Node* node, const std::string& name,
                                       IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    const SliderAttributes attributes = ReadAttributes(node, shared);
    auto slider = std::make_unique<Slider>(name, attributes, parameters.generator, parameters.paramId);

    // Must come before FitToImage, which looks up the size of the image registered here.
    slider->LoadImage(attributes, "slider", kSliderSource);

    const xml_tools::Attribute* focusedBackground = GetNodeAttribute("focused-bg-color", node, styleNode);
    const xml_tools::Attribute* focusedBorder = GetNodeAttribute("focused-border-color", node, styleNode);
    // The two colours work as a pair: one given without the other is ignored and both stay unset.
    if (focusedBackground && focusedBorder) {
        slider->focusedBackgroundColour = AColour::ReadColourAttribute(focusedBackground, shared).getARGB();
        slider->focusedBorderColour = AColour::ReadColourAttribute(focusedBorder, shared).getARGB();
    }
    if (GetNodeAttribute("type-value", node, styleNode))
        slider->typeValue = true;
    slider->FitToImage("image");

    ApplyParametersAttributes(node, name, shared, parameters, *slider, true);
    // 2 leaves the popup as it stands; 1 turns it on and other values turn it off.
    if (parameters.paramTooltipPopup != 2)
        slider->tooltipPopup = parameters.paramTooltipPopup == 1;
    MidiAssignable::Init(*slider, midi, slider.get());
    // Binding comes last, once the images, size and parameter attributes are in place.
    BindViewToParameters(*slider, *slider, parameters);
    return slider;
}

Slider::Slider(const std::string& name, const SliderAttributes& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), resetTimer(*this)
{
    imageCount = attributes.imageCount;
    style = attributes.style;
    styleReverse = attributes.styleReverse;
    circular = attributes.circular;
    faderCursorSize = attributes.faderCursorSize;
    fineTune = attributes.fineTune;
    discreteValueOffset = attributes.discreteValueOffset;
    origin = attributes.origin;
    showGhost = attributes.showGhost;
    innerWidth = attributes.innerWidth > 1.0f || attributes.innerWidth < 0.0f ? 1.0f : attributes.innerWidth;
    shift = attributes.shiftPx;
    followMouse = attributes.followMouse;
    unboundedDrag = attributes.unboundedDrag;
    croppingMin = attributes.croppingMin;
    croppingMax = attributes.croppingMax;
    clickOnMouseDown = true;

    // Only the draggable text style owns an editor, so valueEditor stays null for the others and
    // must be tested before use. The editor takes over the input filter (the true argument), which
    // admits 6 characters made of digits, sign and point. It is added hidden.
    if (style == SliderStyle::kDraggableText) {
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        valueEditor = std::make_unique<juce::TextEditor>();
        valueEditor->setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(6, "-0.123456789"), true);
        valueEditor->setSelectAllWhenFocused(true);
        valueEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFF0000u));
        valueEditor->setColour(juce::TextEditor::highlightColourId,
                               juce::Colour(0xFFFF9900u).withAlpha(juce::uint8(102)));
        valueEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0xFF808080u));
        addChildComponent(valueEditor.get());
    } else {
        tooltipPopup = true;
    }

    DeclarativeUI::IParameterController& controller = ActiveController();
    // stepCount stays -1 for a continuous parameter, and the value methods use that to choose
    // between rounding by precision and snapping to steps.
    if (controller.IsDiscrete())
        stepCount = controller.GetNbValues();
    else if (discreteValueOffset != 0)
        THROW_CEXCEPTION_AT("The slider attribute discrete-value-offset can be used only for discrete parameters.",
                            kSliderSource, __LINE__);

    RegisterSlot<void(int)>("Reverse", [this](int value) { styleReverse = value > 0; });
    RegisterSlot<void(int)>("SetNbDiscretizationSteps", [this](int value) { discretizationSteps = value; });
    RegisterSlot<void(const std::string&)>(
        "SetImage", [this](const std::string& image) { SetImageStripAttribute("image", image, true); });

    // The parameter's mapping has to be in place before the precision offset is worked out, since
    // that needs a plain value.
    if (const MappingTools::RangedPotardMapping* parameterMapping = controller.GetMapping())
        mapping = *parameterMapping;
    dragValue = GetViewValue();
    precisionOffset = PrecisionOffsetOf(mapping.NormalizedToValue(dragValue));
    // Virtual calls made from a constructor stay in this class, so a derived slider's override
    // does not run here.
    UpdateViewFromModel(GetActiveParamId());
    // A mapping declared on the node replaces the parameter's. The precisions follow because they
    // are fields of the mapping and would be overwritten with it.
    if (attributes.nodeMappingDeclared)
        mapping = attributes.nodeMapping;
    if (attributes.mappingPrecision != -1) {
        mapping.precision = attributes.mappingPrecision;
        const int fine = attributes.mappingPrecisionFineTune;
        // Without a fine precision of its own, fine mode rounds like normal mode: a precision of 2
        // alone gives 2 and 2.
        mapping.finePrecision = fine == -1 ? attributes.mappingPrecision : fine;
    }
    // -1 means the attribute is absent; the duration then stays 0, with which the glide does not
    // run.
    if (attributes.automaticResetMs != -1)
        resetTimer.durationMs = attributes.automaticResetMs;
}

Slider::~Slider()
{
    // The timer reaches the slider through a raw pointer, so it is stopped before any member is
    // destroyed.
    resetTimer.stopTimer();
    if (valueEditor) {
        valueEditor->removeListener(this);
        if (isCurrentlyModal(false))
            exitModalState(0);
    }
}

bool Slider::CreateSignal(const std::string& name)
{
    // The signal is created on request only, so SetValue tests the pointer before emitting.
    if (name == "ValueScaledChanged") {
        valueScaledChanged = std::make_unique<DeclarativeUI::Signal<void(double, double)>>();
        RegisterSignal(name, valueScaledChanged.get());
        return true;
    }
    // The component base asks the view part in turn, which is this override again.
    if (forwardingSignal)
        return IViewControlled::CreateSignal(name);
    // Marks the outer call. The nested call made from within the component base sees the flag and
    // goes to the view part, which ends the recursion.
    forwardingSignal = true;
    bool created = false;
    try {
        created = SmartComponent::CreateSignal(name);
    } catch (...) {
        // The flag must be cleared on failure too, or later requests would skip the component
        // base.
        forwardingSignal = false;
        throw;
    }
    forwardingSignal = false;
    return created;
}

void Slider::LoadImage(const SliderAttributes& attributes, const std::string& kind, const char* source)
{
    const std::string& image = attributes.imageName;
    // A slider without an image name is valid and simply registers nothing.
    if (image.empty())
        return;
    // A count below 2 means one whole image; from 2 on the same name is loaded as a strip.
    if (attributes.imageCount < 2 && !SetImageAttribute("image", image, true))
        THROW_CEXCEPTION_AT("Can't find image " + image + " for " + kind + " " + GetComponentName(), source, __LINE__);
    if (attributes.imageCount >= 2 && !SetImageStripAttribute("image", image, true))
        THROW_CEXCEPTION_AT("Can't find image strip " + image + " for " + kind + " " + GetComponentName(), source,
                            __LINE__);
}

void Slider::FitToImage(const std::string& key)
{
    int width = 0;
    int height = 0;
    const bool found = imageCount < 2 ? GetImageAttributeSize(key, width, height)
                                      : GetImageAttributeFrameSize(key, currentFrame, width, height);
    if (!found)
        return;
    // A size already set wins, width and height separately: with a width of 80 and no height, a 50
    // x 60 frame gives 80 x 60.
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

// ---- Value model

int32_t Slider::GetActiveParamId() const { return GetParamIdFromIdx(std::max(GetCurrentIndex(), 0)); }

float Slider::GetDisplayPosition(float normalized)
{
    float value = normalized;
    if (stepCount > 0) {
        const int steps = ActiveController().GetNbValues();
        // For 4 steps, 0.6 gives int(2.4) = step 2 and is shown at 2 / 3 = 0.667, or at 0.333 when
        // mirrored. The clamp keeps 1.0 on step 3, where 4 x 1.0 would otherwise give step 4.
        const int step = steps <= 0 ? 0 : std::clamp(static_cast<int>(steps * normalized), 0, steps - 1);
        // A single step has no range to spread over; this avoids a division by 0.
        value = stepCount == 1 ? 0.0f : static_cast<float>(step) / static_cast<float>(stepCount - 1);
    }
    return styleReverse ? 1.0f - value : value;
}

float Slider::GetViewValue() { return GetDisplayPosition(ActiveController().GetValue()); }

float Slider::PrecisionOffsetOf(float plainValue) const { return mapping.PrecisionDifference(plainValue); }

std::string Slider::GetValueText(int32_t paramId)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    if (stepCount < 1) {
        const float plain = mapping.NormalizedToValue(controller.GetValue());
        // A value with digits beyond the coarse precision is shown with the fine one: for
        // precisions 1 and 2, 3.14 stays "3.14".
        const int precision = PrecisionOffsetOf(plain) != 0.0f ? mapping.finePrecision : mapping.precision;
        return MappingTools::FloatToString(plain, precision);
    }
    const int steps = controller.GetNbValues();
    const float view = GetDisplayPosition(controller.GetValue());
    const int step = steps <= 0 ? 0 : std::clamp(static_cast<int>(steps * view), 0, steps - 1);
    // The offset only shifts the shown number: step 2 with an offset of 1 reads "3", and the
    // parameter is untouched.
    return std::to_string(step + discreteValueOffset);
}

void Slider::SetValue(const float& viewValue)
{
    // Mirroring is its own inverse, so the same subtraction that GetDisplayPosition applies turns
    // the view value back into a normalized one.
    float x = styleReverse ? 1.0f - viewValue : viewValue;
    if (stepCount < 1) {
        // A precision of -1 means no rounding, and the value is written as it came.
        if (mapping.precision != -1) {
            const float plain = mapping.NormalizedToValue(x);
            const int precision = fineMode ? mapping.finePrecision : mapping.precision;
            // Rounding goes through text, so the value written equals the number as displayed at
            // that precision.
            float rounded = ParseFloatC(MappingTools::FloatToString(plain, precision).c_str(), nullptr);
            // Keeps the finer digits set earlier during a coarse move: at precision 1 with an
            // offset of 0.04, a move to 5.23 is rounded to 5.2 and written as 5.24. Fine mode
            // leaves the offset out, because its own rounding already holds those digits.
            if (!fineMode && precisionOffset != 0.0f)
                rounded += precisionOffset;
            x = mapping.ValueToNormalized(rounded);
        }
    } else {
        const int n = stepCount;
        const int step = std::clamp(static_cast<int>(n * x), 0, n - 1);
        // Step 2 of 4 is written as 0.667. Reading it back gives int(4 x 0.667) = 2, so a written
        // step survives the round trip through GetDisplayPosition.
        x = n == 1 ? 0.0f : static_cast<float>(step) / static_cast<float>(n - 1);
        // Listeners of the step signal are called before the parameter is written, those of the
        // signals below after it.
        if (discreteParameterValueChangedSignal)
            (*discreteParameterValueChangedSignal)(step);
    }
    // Taken before the write, so the signals that follow name the parameter that was active when
    // the write began.
    const int32_t id = GetActiveParamId();
    SetNotifiedParamsValue(x, true);
    if (valueScaledChanged)
        (*valueScaledChanged)(static_cast<double>(id), static_cast<double>(mapping.NormalizedToValue(x)));
    if (parameterValueChangedSignal)
        (*parameterValueChangedSignal)(static_cast<double>(x));
    if (parameterValueChangedWithParamIdSignal)
        (*parameterValueChangedWithParamIdSignal)(id, x);
}

void Slider::UpdateViewFromModel(int32_t /*paramId*/)
{
    const float v = GetViewValue();
    if (style != SliderStyle::kDraggableText) {
        if (imageCount != 0) {
            const int frame = StripFrame(imageCount, v);
            // Many small value changes fall on the same frame; leaving early spares their
            // repaints.
            if (frame == currentFrame)
                return;
            currentFrame = frame;
        } else {
            currentFrame = 1;
        }
        repaint();
        return;
    }
    if (stepCount != -1) {
        DeclarativeUI::IParameterController& controller = ActiveController();
        const int steps = controller.GetNbValues();
        // The inner max keeps the upper limit at 0 when the controller reports no values.
        const int step = std::clamp(static_cast<int>(steps * v), 0, std::max(steps - 1, 0));
        const std::vector<std::string>& names = controller.GetTextArray();
        // A text array shorter than the step count leaves the shown name as it is.
        if (step < static_cast<int>(names.size())) {
            if (GetText() != names[static_cast<size_t>(step)])
                SetText(names[static_cast<size_t>(step)]);
        } else {
            CLog::Log("gui", 3, "Slider ", GetComponentName(), ": no name for step ", step, " (", names.size(),
                      " names)");
        }
    }
    repaint();
}

void Slider::OnParamValueNotified(int32_t /*paramId*/, float ghost)
{
    if (!showGhost)
        return;
    ghostValue = ghost;
    // Written as a negated test so that NaN is turned away along with negative values; converting
    // NaN to an int below would be undefined.
    if (!(ghost >= 0.0f) || style == SliderStyle::kDraggableText)
        return;
    if (imageCount != 0) {
        const int frame = StripFrame(imageCount, ghost);
        if (frame == ghostFrame)
            return;
        ghostFrame = frame;
    } else {
        ghostFrame = 1;
    }
    repaint();
}

// ---- Automatic reset

void TimerReset::Start(float startViewValue)
{
    // Arm supplies the tick count that timerCallback counts down. The start value stays fixed for
    // the whole glide, so each tick is computed from it and not from the last written value.
    remainingTicks = SliderGlide::Arm(*this, durationMs);
    startValue = startViewValue;
}

void TimerReset::timerCallback()
{
    if (owner == nullptr)
        return;
    // Stopped first and armed again by Continue at the end, so the early return below leaves the
    // timer off.
    stopTimer();
    const int ticks = SliderGlide::TickCount(durationMs);
    if (ticks <= 0 || remainingTicks <= 0)
        return;
    try {
        // The default as a view value, so that a mirrored slider lands on it too.
        const float normalizedDefault = owner->GetParamDefaultValue(-1);
        const float target = owner->GetDisplayPosition(normalizedDefault);
        // The residue of the last press would move the end of the glide off the default.
        owner->SetPrecisionOffset(0.0f);
        owner->SetValue(SliderGlide::ValueAt(startValue, target, remainingTicks, ticks));
    } catch (const std::exception& error) {
        // A failed write is logged and must not escape a timer callback. The countdown goes on, so
        // the glide still ends.
        CLog::Log("gui", 4, "Slider reset: ", error.what());
    }
    // The last tick counts down too: a further tick then changes nothing.
    SliderGlide::Continue(*this, durationMs, remainingTicks);
    // Lowered after Continue, which is therefore given the count of the tick just handled.
    --remainingTicks;
}

} // namespace Vellmar::DuveZezorizIdo
