/*
 * Draws five parameter-bound points on a turned square and turns mouse drags back into parameter
 * values. Create reads the XML settings and images and builds the widget, whose constructor
 * refuses missing point parameters so that later code can use their controllers unchecked. The
 * controllers hold the current values: points is a copy that RefreshPoints reloads after a model
 * update or a drag, and PaintDrawables draws from that copy. A press picks a point and opens its
 * edit gesture, drags write values through WriteParam, and the release closes the gesture before
 * the selection is cleared.
 */
#include "duvezezorizido/src/widgets/envelopes/EnvelopeMixer.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>
#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kEnvelopeMixerSource = "duvezezorizido/src/widgets/EnvelopeMixer";

// After kMixerShrink the turned square spans 0 to 1 on both axes; the view shows -0.08 to 1.08,
// which leaves a margin of 0.08 around the corners. kMixerGrow undoes kMixerShrink, as their
// product is almost 1, so a change to one needs the other.
constexpr float kMixerMin = -0.08f;
constexpr float kMixerRange = 1.16f;
constexpr float kMixerAngle = 0.785379f;
constexpr float kMixerShrink = 0.707107f;
constexpr float kMixerGrow = 1.41421f;

// (x, y) turned about the square's centre by the angle and scaled.
juce::Point<float> MixerTurned(juce::Point<float> p, float angle, float scale)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = p.x - 0.5f;
    const float dy = p.y - 0.5f;
    return {0.5f + scale * (c * dx - s * dy), 0.5f + scale * (s * dx + c * dy)};
}

const char* const kMixerImageSuffixes[EnvelopeMixer::kImageCount] = {
    "0Off.png", "0On.png", "1Off.png", "1On.png", "2Off.png", "2On.png", "3Off.png", "3On.png", "4Off.png", "4On.png"};

std::string MixerImageKey(int index) { return "img-path" + std::to_string(index); }

} // namespace

EnvelopeMixer::EnvelopeMixer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& ids, const Settings& settings)
    : SmartComponent(name), IViewControlled(generator, ids, this), settings(settings)
{
    static const char* const names[kPointParamCount] = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"};
    // The size test comes first because it guards ids[i]. RefreshPoints and SetGesture dereference
    // these ten controllers without a null check, so this loop has to run before them. With nine
    // ids it stops at index 9 and names Y4.
    for (size_t i = 0; i < kPointParamCount; ++i)
        if (i >= ids.size() || ids[i] == -1 || IViewControlled::entries[i].controller == nullptr)
            THROW_CEXCEPTION_AT(std::string("EnvelopeMixer::Create : unable to find parameter attached to ") + names[i],
                                kEnvelopeMixerSource, __LINE__);
    // Only the number of ids is tested here; a weight position without a controller is skipped by
    // WriteParam.
    if (settings.computeCoefficients && ids.size() < kPointParamCount + kWeightParamCount)
        THROW_CEXCEPTION_AT("EnvelopeMixer::Create : compute-coeff needs "
                                + std::to_string(kPointParamCount + kWeightParamCount) + " parameters for " + name,
                            kEnvelopeMixerSource, __LINE__);
    drag.SetPrecisions(settings.precision, settings.finePrecision);
    clickOnMouseDown = true;
    RefreshPoints();
    repaint();
}

std::unique_ptr<EnvelopeMixer> EnvelopeMixer::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    Settings settings;
    settings.lineColour =
        AColour::ReadColourAttributeOrDefault("line-color", node, styleNode, settings.lineColour, shared);
    settings.highlightColour =
        AColour::ReadColourAttributeOrDefault("hl-line-color", node, styleNode, settings.highlightColour, shared);
    FivePointDrag precisions;
    precisions.ReadPrecisions(node, styleNode, shared);
    settings.precision = precisions.normalPrecision;
    settings.finePrecision = precisions.finePrecision;
    settings.computeCoefficients = ReadFivePointBool("compute-coeff", node, styleNode, false);
    auto mixer =
        std::make_unique<EnvelopeMixer>(name, shared.parameterControllerGenerator, parameters.paramIds, settings);
    // Without the attribute no image keys are set here, and PaintDrawables skips a point whose key
    // is absent.
    if (GetNodeAttribute("img-path", node, styleNode) != nullptr) {
        const std::string base = shared.GetAttributeWithConstants("img-path", node, styleNode, "");
        for (int i = 0; i < kImageCount; ++i) {
            const std::string image = base + kMixerImageSuffixes[i];
            if (!mixer->SetImageAttribute(MixerImageKey(i), image, true))
                THROW_CEXCEPTION("Can't find image " + image + " for envelopemixer " + name);
        }
    }
    BindViewToParameters(*mixer, *mixer, parameters);
    return mixer;
}

juce::Point<int> EnvelopeMixer::ValueToPixel(juce::Point<float> value, int width, int height)
{
    // Value (0, 0) turns to (0, 0.5); at 117 x 117 that gives 0.08 / 1.16 * 116 = 8 and 0.58 /
    // 1.16 * 116 = 58. Adding 0.5 before the cast rounds to the nearest pixel.
    const juce::Point<float> turned = MixerTurned(value, -kMixerAngle, kMixerShrink);
    return {static_cast<int>((turned.x - kMixerMin) / kMixerRange * static_cast<float>(width - 1) + 0.5f),
            static_cast<int>((turned.y - kMixerMin) / kMixerRange * static_cast<float>(height - 1) + 0.5f)};
}

juce::Point<float> EnvelopeMixer::PixelToValue(juce::Point<float> pixel, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const juce::Point<float> turned(pixel.x / static_cast<float>(width) * kMixerRange + kMixerMin,
                                    pixel.y / static_cast<float>(height) * kMixerRange + kMixerMin);
    // The result is not clamped: the top left pixel gives about (0.5, -0.66).
    // FivePointDrag::Dragged limits the values that get written.
    return MixerTurned(turned, kMixerAngle, kMixerGrow);
}

void EnvelopeMixer::RefreshPoints()
{
    const std::vector<ParamEntry>& bound = GetEntries();
    for (size_t k = 0; k < points.size(); ++k)
        points[k] = {bound[2 * k].controller->GetValue(), bound[2 * k + 1].controller->GetValue()};
}

void EnvelopeMixer::WriteParam(size_t position, float value)
{
    if (position < IViewControlled::entries.size() && IViewControlled::entries[position].controller != nullptr)
        SetParamValueById(IViewControlled::entries[position].paramId, value, false);
}

void EnvelopeMixer::SetGesture(int point, bool begin)
{
    // mouseUp also calls this with -1 when no point was picked, and the range test makes that a
    // no-op. Point 2 maps to positions 2 and 3.
    if (point < 1 || point > 5)
        return;
    for (const size_t position : {static_cast<size_t>(2 * point - 2), static_cast<size_t>(2 * point - 1)}) {
        DeclarativeUI::IParameterController& controller = *IViewControlled::entries[position].controller;
        if (begin)
            controller.BeginEdit();
        else
            controller.EndEdit();
    }
}

// Accepts any parameter id, even -1, since it reloads all the points instead of the one that
// changed.
void EnvelopeMixer::UpdateViewFromModel(int32_t)
{
    RefreshPoints();
    repaint();
}

void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    int width = 0;
    int height = 0;
    // The first image's size, kept as a share of the widget's size at this moment, serves for all
    // ten, so images scale with the widget later: 20 pixels in a 400 wide widget store 0.05 and
    // are drawn 40 wide at 800.
    if (getWidth() > 0 && getHeight() > 0 && GetImageAttributeSize(MixerImageKey(0), width, height)) {
        imageWidthRatio = static_cast<float>(width) / static_cast<float>(getWidth());
        imageHeightRatio = static_cast<float>(height) / static_cast<float>(getHeight());
    } else {
        imageWidthRatio = 0.0f;
        imageHeightRatio = 0.0f;
    }
}

void EnvelopeMixer::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    const int w = getWidth();
    const int h = getHeight();
    bool highlightDrawn = false;
    for (size_t n = 0; n < highlights.size(); ++n) {
        // Only the first highlighted segment takes the highlight colour.
        const bool highlighted = highlights[n] && !highlightDrawn;
        highlightDrawn = highlightDrawn || highlighted;
        g.setColour(highlighted ? settings.highlightColour : settings.lineColour);
        g.drawLine(juce::Line<float>(ValueToPixel(points[n], w, h).toFloat(),
                                     ValueToPixel(points[n + 1], w, h).toFloat()),
                   static_cast<float>(h) * 0.007f);
    }
    const int imageWidth = static_cast<int>(static_cast<float>(w) * imageWidthRatio);
    const int imageHeight = static_cast<int>(static_cast<float>(h) * imageHeightRatio);
    for (int i = 0; i < 5; ++i) {
        // Each point owns two keys, 2i and 2i + 1, and drag.selected chooses between them, which
        // is why a press and a release both repaint.
        const int key = drag.selected == i + 1 ? 2 * i : 2 * i + 1;
        if (!HasImageAttribute(MixerImageKey(key)))
            continue;
        const juce::Image image = GetImageAttribute(MixerImageKey(key));
        if (!image.isValid())
            continue;
        const juce::Point<int> at = ValueToPixel(points[static_cast<size_t>(i)], w, h);
        g.drawImage(image, at.x - imageWidth / 2, at.y - imageHeight / 2, imageWidth, imageHeight, 0, 0,
                    image.getWidth(), image.getHeight());
    }
}

void EnvelopeMixer::mouseDown(const juce::MouseEvent& e)
{
    if (isEnabled()) {
        const juce::Point<float> at = PixelToValue(e.position, getWidth(), getHeight());
        const int picked = FivePointDrag::Pick(points, at, kPickThreshold);
        if (picked != -1) {
            // The point's value is taken once, at the press, because Dragged measures the whole
            // mouse movement from it rather than adding up small steps.
            drag.Press(e, at, picked, PointValue(picked));
            SetGesture(picked, true);
            repaint();
        }
    }
    SmartComponent::mouseDown(e);
}

void EnvelopeMixer::mouseDrag(const juce::MouseEvent& e)
{
    if (isEnabled() && drag.selected != -1) {
        const juce::Point<float> value = drag.Dragged(PixelToValue(e.position, getWidth(), getHeight()));
        const auto k = static_cast<size_t>(drag.selected - 1);
        WriteParam(2 * k, value.x);
        WriteParam(2 * k + 1, value.y);
        if (settings.computeCoefficients) {
            // From the values written, which the widget does not hear back.
            const float x = value.x;
            const float y = value.y;
            // The weights belong to the corners (0, 0), (1, 0), (1, 1) and (0, 1) in that order: x
            // = 0.8 and y = 0.3 give 0.14, 0.56, 0.24 and 0.06.
            WriteParam(kPointParamCount, (1.0f - x) * (1.0f - y));
            WriteParam(kPointParamCount + 1, x * (1.0f - y));
            WriteParam(kPointParamCount + 2, x * y);
            WriteParam(kPointParamCount + 3, (1.0f - x) * y);
        }
        RefreshPoints();
        repaint();
    }
    SmartComponent::mouseDrag(e);
}

void EnvelopeMixer::mouseUp(const juce::MouseEvent& e)
{
    // Gestures opened at the press are closed even when the widget was
    // disabled meanwhile.
    SetGesture(drag.selected, false);
    // Release resets the selection to -1, so it has to follow SetGesture, which needs the point
    // number to find its controllers.
    drag.Release();
    repaint();
    SmartComponent::mouseUp(e);
}

bool EnvelopeMixer::CreateSlot(const std::string& name)
{
    // The flag is set while SmartComponent::CreateSlot runs: a call that comes back through this
    // override then goes to the binding instead of looping. The setter below restores the flag on
    // return.
    if (creatingSlot)
        return IViewControlled::CreateSlot(name);
    for (int n = 1; n <= 4; ++n) {
        const std::string segment = "segment-" + std::to_string(n);
        for (const bool on : {true, false}) {
            if (name != segment + (on ? "-hl" : "-no-hl"))
                continue;
            RegisterSlot(name, std::function<void()>([this, n, on] {
                highlights[static_cast<size_t>(n - 1)] = on;
                repaint();
            }));
            return true;
        }
    }
    const juce::ScopedValueSetter<bool> guard(creatingSlot, true);
    return SmartComponent::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
