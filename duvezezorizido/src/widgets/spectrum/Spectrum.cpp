/*
 * Draws the spectra of one or more audio streams as curves, filled shapes or shaded columns over a
 * grid of level and frequency lines. Create collects the stream ids and builds the component, and
 * ReadAttributes then fills in its settings. UpdateViewFromModel attaches a stream's data block
 * and starts the timer, whose ticks pull new levels and ask for a redraw. Drawing has a software
 * path and an OpenGL path; both take their grid from ForEachGridRect and their shapes from
 * BuildCurveGeometry, which rebuilds them at each draw. The streams share one level range, minDb
 * to maxDb, which automatic scaling widens while the geometry is built.
 */
#include "duvezezorizido/src/widgets/spectrum/Spectrum.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/CException.h"
#include "basictools/stream/StreamDataBlock.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Called from the constructor's initialiser list, so an order of 0 throws before the mapping is
// made with it.
float CheckedAlphaOrder(const std::string& name, float order)
{
    if (order == 0.0f)
        THROW_CEXCEPTION(name + ": Exponential mapping can't have 0 order (not defined)");
    return order;
}

// Passes the largest value of T as the upper limit, so the attribute has no tighter maximum of its
// own. Ranges that matter are checked by the caller.
template <typename T>
T SpectrumNumber(const char* attribute, const xml_tools::Node* node, const xml_tools::Node* style, T value,
                 DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetAttributeWithMax<T>(attribute, node, style, value, shared.numericConstants,
                                            std::numeric_limits<T>::max());
}

bool SpectrumBool(const char* attribute, const xml_tools::Node* node, const xml_tools::Node* style, bool value,
                  DeclarativeUI::SShared& shared)
{
    return GetNodeAttributeAsBool(attribute, node, style, value, shared.numericConstants);
}

uint32_t SpectrumColour(const std::string& attribute, const xml_tools::Node* node, const xml_tools::Node* style,
                        uint32_t value, DeclarativeUI::SShared& shared)
{
    return AColour::ReadColourAttributeOrDefault(attribute, node, style, juce::Colour(value), shared).getARGB();
}

std::string UnknownValueText(const std::string& name, const char* attribute, const std::string& value,
                             const std::string& allowed)
{
    return name + ": Parameter " + attribute + " has unknown value: " + value + ". Can only be " + allowed;
}

// Needs low <= high. A NaN fails both comparisons and is returned as it came.
float ClampedLevel(float v, float low, float high)
{
    return v < low ? low : (v > high ? high : v);
}

juce::Colour SpectrumGLColour(uint32_t argb)
{
    return juce::Colour(argb);
}

} // namespace

// ---- Creation

std::unique_ptr<Spectrum> Spectrum::Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    // Falls back to the single "param" id when no list was given; -1 means that there is none.
    if (ids.empty() && parameters.paramId != -1)
        ids.push_back(parameters.paramId);
    if (ids.empty())
        THROW_CEXCEPTION(name + ": Stream parameter ID is mandatory.");
    // Read ahead of the other attributes because the constructor needs it to build the alpha
    // mapping, while ReadAttributes needs the finished object.
    const float order = SpectrumNumber<float>("alpha-mapping-order", node, shared.GetStyleNode(node), 4.0f, shared);
    auto spectrum = std::make_unique<Spectrum>(name, parameters.generator, ids, order);
    spectrum->ReadAttributes(node, name, shared, ids.size());
    return spectrum;
}

// The colour and geometry lists hold at least one entry even without ids. The alpha mapping is
// fixed here; the other display settings keep their defaults until ReadAttributes runs.
Spectrum::Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& ids, float alphaMappingOrder)
    : SmartComponent(name),
      IViewControlled(generator, ids, this),
      SpectrumAnalysis(ids.size()),
      streamIds(ids),
      spectrumColours(std::max<size_t>(ids.size(), 1), kDefaultSpectrumColour),
      outlineColours(std::max<size_t>(ids.size(), 1), kDefaultSpectrumColour),
      geometry(std::max<size_t>(ids.size(), 1)),
      alphaMapping(CheckedAlphaOrder(name, alphaMappingOrder))
{
    openGLRendered = true;
    // Rejects a parameter that carries no stream before any slot is registered. The message has
    // the parameter's name, not the component's.
    for (const int32_t id : streamIds) {
        DeclarativeUI::IParameterController& controller = GetParameterController(id);
        if (!controller.IsStreamData())
            THROW_CEXCEPTION("Spectrum : " + controller.GetName() + " param must be a stream data.");
    }
    RegisterSpectrumSlots();
}

Spectrum::~Spectrum()
{
    // Ends the callbacks before the stream and geometry members they work on are destroyed.
    stopTimer();
}

// Makes display settings changeable by name at run time. The handlers capture this, so they must
// not be called after the component is gone. Those that change a colour or a stream's visibility
// ask for an OpenGL frame, and for a normal repaint as well when the spectra are painted in
// software.
void Spectrum::RegisterSpectrumSlots()
{
    RegisterSlot<void(const std::string&)>("SetSpectrumColor", [this](const std::string& text) {
        std::fill(spectrumColours.begin(), spectrumColours.end(), ParseHexColour(text));
        TriggerOpenGLRepaint(this);
        if (PaintsInSoftware())
            repaint();
    });
    RegisterSlot<void(const std::string&, int)>("SetSpectrumColorForIndex", [this](const std::string& text, int index) {
        SetColourForIndex(spectrumColours, text, index);
    });
    RegisterSlot<void(const std::string&, int)>("SetSpectrumOutlineColorForIndex",
                                                [this](const std::string& text, int index) {
                                                    SetColourForIndex(outlineColours, text, index);
                                                });
    RegisterSlot<void(int, int)>("DisplaySpectrum", [this](int index, int show) {
        // Indices count from 1; others are ignored.
        if (index < 1 || static_cast<size_t>(index) > streams.size())
            return;
        Stream& stream = streams[static_cast<size_t>(index) - 1];
        // A stream that goes from hidden to shown drops its old levels. With hasData false,
        // IsStreamDrawn keeps it off the screen until new data arrives, so no stale curve flashes
        // up. Showing a stream that is already visible keeps its levels.
        if (show > 0 && !stream.displayed) {
            std::fill(stream.levels.begin(), stream.levels.end(), 0.0f);
            std::fill(stream.levelsDb.begin(), stream.levelsDb.end(), kFloorDb);
            stream.hasData = false;
        }
        stream.displayed = show > 0;
        TriggerOpenGLRepaint(this);
        if (PaintsInSoftware())
            repaint();
    });
    // Takes whole decibels. With automatic scaling on, this is the range from which later levels
    // widen.
    RegisterSlot<void(int, int)>("SetdBScale", [this](int low, int high) {
        minDb = static_cast<float>(low);
        maxDb = static_cast<float>(high);
        repaint();
    });
}

// Indices count from 1, so index 2 changes colours[1]; 0, negative numbers and those past the end
// are ignored.
void Spectrum::SetColourForIndex(std::vector<uint32_t>& colours, const std::string& text, int index)
{
    if (index < 1 || static_cast<size_t>(index) > colours.size())
        return;
    colours[static_cast<size_t>(index) - 1] = ParseHexColour(text);
    TriggerOpenGLRepaint(this);
    if (PaintsInSoftware())
        repaint();
}

// Some attributes depend on ones read earlier, so the order matters. Bad values throw and leave
// the settings read so far in place. The count decides whether the colour attributes are numbered.
void Spectrum::ReadAttributes(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                              size_t count)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const bool displayed = SpectrumBool("display-spectrum", node, style, true, shared);
    for (Stream& stream : streams)
        stream.displayed = displayed;
    const size_t colourCount = std::max<size_t>(count, 1);
    // Grows the lists but never shrinks them, so each stream index stays valid when count is
    // smaller than the number of streams.
    spectrumColours.resize(std::max(colourCount, spectrumColours.size()), kDefaultSpectrumColour);
    outlineColours.resize(spectrumColours.size(), kDefaultSpectrumColour);
    for (size_t i = 0; i < colourCount; ++i) {
        // A single stream reads "spectrum-color", while two streams read "spectrum-color-1" and
        // "spectrum-color-2".
        const std::string suffix = count >= 2 ? "-" + std::to_string(i + 1) : "";
        spectrumColours[i] = SpectrumColour("spectrum-color" + suffix, node, style, kDefaultSpectrumColour, shared);
        outlineColours[i] =
            SpectrumColour("spectrum-outline-color" + suffix, node, style, kDefaultSpectrumColour, shared);
    }
    gridColour = SpectrumColour("grid-color", node, style, gridColour, shared);
    gridHighlightColour = SpectrumColour("grid-highlight-color", node, style, gridHighlightColour, shared);
    // This colour and the next default to the highlight colour just read, so they must stay below
    // it.
    boldLinesColour = SpectrumColour("bold-lines-highlight-color", node, style, gridHighlightColour, shared);
    amplitudeLabelsColour = SpectrumColour("amplitude-labels-color", node, style, gridHighlightColour, shared);

    // A power of two has a single bit set, so number & (number - 1) is 0 for it: 4096 & 4095 gives
    // 0, but 3000 & 2999 gives 2992 and is refused.
    const auto windowSamples = SpectrumNumber<uint64_t>("window-size-samples", node, style, kDefaultWindowSize, shared);
    // 0 is no power of two: it would leave no transform.
    if (windowSamples == 0 || (windowSamples & (windowSamples - 1)) != 0)
        THROW_CEXCEPTION(name + ": Parameter " + "window-size-samples" + " must be a power of two.");
    SetWindowSize(windowSamples);

    dbAutoScale = SpectrumBool("db-auto-scale", node, style, false, shared);
    // Automatic scaling starts from a reversed range, so that the first level seen sets both ends.
    // "min-db" and "max-db" are not read in that case.
    if (dbAutoScale) {
        minDb = FLT_MAX;
        maxDb = -FLT_MAX;
    } else {
        minDb = SpectrumNumber<float>("min-db", node, style, -160.0f, shared);
        maxDb = SpectrumNumber<float>("max-db", node, style, 0.0f, shared);
    }
    wantExpAlphaMapping = SpectrumBool("want-exp-alpha-mapping", node, style, false, shared);

    const std::string axis = shared.ExpandTextConstants(GetNodeAttributeAsString("frequency-axis", node, style, "log"));
    if (axis == "log")
        SetFrequencyAxis(FrequencyAxis::Logarithmic);
    else if (axis == "lin")
        SetFrequencyAxis(FrequencyAxis::Linear);
    else
        THROW_CEXCEPTION(UnknownValueText(name, "frequency-axis", axis, std::string("log") + " or " + "lin"));

    // -1 stands for a value that was not given. An overlap and a hop size would both fix the
    // distance between windows, so just one of them may be positive.
    const float overlap = SpectrumNumber<float>("overlap-factor", node, style, -1.0f, shared);
    const float hopMs = SpectrumNumber<float>("hop-size-ms", node, style, -1.0f, shared);
    if (overlap > 0.0f && hopMs > 0.0f)
        THROW_CEXCEPTION(name + ": hop-size and overlap-factor are exclusive.");
    SetOverlapFactor(overlap);
    SetHopSizeMs(hopMs);
    paddingRatio = SpectrumNumber<float>("padding-ratio", node, style, 0.0f, shared);

    const std::string mode = shared.ExpandTextConstants(GetNodeAttributeAsString("display-mode", node, style, "curve"));
    if (mode == "curve")
        displayMode = DisplayMode::Curve;
    else if (mode == "gradient")
        displayMode = DisplayMode::Gradient;
    else if (mode == "plain-curve")
        displayMode = DisplayMode::PlainCurve;
    else if (mode == "curve-gradient")
        displayMode = DisplayMode::CurveGradient;
    else if (mode == "plain-curve-outlined")
        displayMode = DisplayMode::PlainCurveOutlined;
    else
        THROW_CEXCEPTION(UnknownValueText(name, "display-mode", mode,
                                          std::string("curve") + ", " + "curve-gradient" + " or " + "gradient"));
    fillPrettyAlpha = SpectrumBool("fill-pretty-alpha", node, style, false, shared);
    displayFrequencyLabels = SpectrumBool("display-frequency-labels", node, style, true, shared);
    displayVerticalLines = SpectrumBool("display-vertical-lines", node, style, true, shared);
    displayAmplitudeLabels = SpectrumBool("display-amplitude-labels", node, style, true, shared);
    frequencyLabelsOnTop = SpectrumBool("frequency-labels-on-top", node, style, true, shared);
    flipCurve = SpectrumBool("flip-curve", node, style, false, shared);
    SetMinFrequency(SpectrumNumber<float>("min-frequency", node, style, 1.0f, shared));
    dbLinesInterval = SpectrumNumber<int32_t>("db-lines-interval", node, style, 12, shared);
    // GridLevels divides by this number and steps down by it: 0 would be a division by zero, and a
    // negative step would move away from the bottom.
    if (dbLinesInterval <= 0)
        THROW_CEXCEPTION(name + ": Attribute " + "db-lines-interval" + " has value: " + std::to_string(dbLinesInterval) +
                         ". Should be > 0");
    clipCurveInBounds = SpectrumBool("clip-curve-in-bounds", node, style, true, shared);
    SetMaxFrequency(SpectrumNumber<float>("max-frequency", node, style, 22050.0f, shared));
    SetAveragingTimeMs(SpectrumNumber<float>("time-avg-ms", node, style, 70.0f, shared));
    // Takes effect at the next startTimer; a timer already running keeps its old period.
    pullPeriodMs = SpectrumNumber<int32_t>("pull-period-ms", node, style, 10, shared);
    curveThickness = SpectrumNumber<float>("spectrum-curve-thickness", node, style, 4.0f, shared);
    SetWindowFollowsSampleRate(SpectrumBool("window-size-follows-sample-rate", node, style, false, shared));
    const float tilt = SpectrumNumber<float>("tilt-amount", node, style, 0.0f, shared);
    SetTilt(tilt, SpectrumNumber<float>("tilt-center-frequency", node, style, 1000.0f, shared));
}

// ---- Build passes and parameters

void Spectrum::UpdateAfterChildrenLoading()
{
    // Picks up blocks that the parameters already hold, without waiting for a change.
    for (const int32_t id : streamIds)
        UpdateViewFromModel(id);
}

void Spectrum::InitAfterAllGUILoaded()
{
    // Starts polling even if no block has arrived yet; timerCallback returns early until each
    // stream has one.
    startTimer(pullPeriodMs);
}

// Attaches the data block of one stream; ids that are not streams are ignored, so a derived screen
// can pass on its own parameters too. Polling stops while the block is exchanged and restarts at
// the end. Null data or fewer than 8 bytes return with the timer stopped, and a later call with
// data starts it again.
void Spectrum::UpdateViewFromModel(int32_t paramId)
{
    const auto found = std::find(streamIds.begin(), streamIds.end(), paramId);
    if (found == streamIds.end())
        return;
    if (isTimerRunning())
        stopTimer();
    size_t size = 0;
    const char* data = GetParameterController(paramId).GetData(size);
    if (data == nullptr || size < 8)
        return;
    StreamDataBlock* block = StreamDataBlock::FromData(data, size);
    // Goes through the whole list rather than stopping at the first match, because the same id may
    // be listed more than once and each entry needs the block.
    for (size_t i = 0; i < streamIds.size(); ++i)
        if (streamIds[i] == paramId)
            streams[i].block = block;
    // The block may be null here, so it is tested before its rate is read. The rate is passed on
    // just when it differs from the current one.
    if (block != nullptr && block->Rate() != GetSampleRate())
        SetSampleRate(block->Rate());
    startTimer(pullPeriodMs);
}

void Spectrum::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The padding is taken off both sides: a width of 400 with a ratio of 0.25 leaves 200 points.
    // A ratio of 0.5 or more leaves none, and the test below keeps a negative number out of the
    // unsigned conversion.
    const float points = static_cast<float>(getWidth()) * (1.0f - 2.0f * paddingRatio);
    SetDisplayPointCount(points > 0.0f ? static_cast<uint64_t>(points) : 0);
    SetSampleRate(GetSampleRate());
}

void Spectrum::timerCallback()
{
    // Nothing is pulled while the component is hidden or a stream still lacks its block.
    if (!isShowing() || !AllStreamsHaveBlocks())
        return;
    // A redraw is requested just when PullStreams reports a change, so ticks without news cost no
    // painting.
    if (PullStreams())
        RequestLevelsRedraw();
}

float Spectrum::FontSize()
{
    return GetCurrentDrawables().GetTextDrawable().GetFontSize();
}

void Spectrum::RequestLevelsRedraw()
{
    if (PaintsInSoftware()) {
        repaint();
        return;
    }
    // The OpenGL frame is asked for in both cases: the curves are drawn there.
    if (displayMode != DisplayMode::Gradient && displayAmplitudeLabels)
        repaint(0, 0, static_cast<int>(3.0f * FontSize()), getHeight());
    TriggerOpenGLRepaint(this);
}

// The reversed extremes also tell GridTopDb and GridBottomDb that no level has been seen yet.
void Spectrum::RestartAutoScale()
{
    minDb = FLT_MAX;
    maxDb = -FLT_MAX;
}

// A click forgets the widest range reached so far, and the next geometry build measures it again
// from the current levels. With a fixed range the click does nothing.
void Spectrum::mouseDown(const juce::MouseEvent&)
{
    if (!dbAutoScale)
        return;
    RestartAutoScale();
    RequestLevelsRedraw();
}

// ---- Geometry

void Spectrum::BuildCurveGeometry(size_t streamIndex)
{
    // The work runs in two passes: the first copies the levels and, with automatic scaling, widens
    // the shared range; the second turns decibels into heights or shades. They can't be merged,
    // since a later point may still move the range that an earlier one is scaled by.
    const Stream& stream = streams[streamIndex];
    Geometry& g = geometry[streamIndex];
    const size_t m = stream.levelsDb.size();
    const float height = static_cast<float>(getHeight());
    g.curve.resize(m);
    g.levels.resize(m);
    for (size_t p = 0; p < m; ++p) {
        const float v = stream.levelsDb[p];
        if (dbAutoScale) {
            // Widens the range to include this level but holds it within -280 to 36 dB, so a level
            // of -400 lowers the bottom to -280 and no further.
            minDb = std::max(std::min(minDb, v), -280.0f);
            maxDb = std::min(std::max(maxDb, v), 36.0f);
        }
        g.curve[p] = {static_cast<float>(p), v};
        g.levels[p] = {static_cast<float>(p), v};
    }
    // An empty or reversed range (auto-scale over the floor alone) puts every
    // point at the bottom rather than dividing by it.
    const float range = maxDb - minDb;
    const bool usable = range > 0.0f && std::isfinite(range);
    const bool curve = displayMode != DisplayMode::Gradient;
    if (curve)
        for (auto& point : g.curve) {
            // With a range of -60 to 0 and a height of 200, -15 dB lands at 45 / 60 * 200 = 150
            // above the bottom. Without clipping, a level outside the range gives a point outside
            // the component.
            const float v = clipCurveInBounds && usable ? ClampedLevel(point.y, minDb, maxDb) : point.y;
            point.y = usable ? (v - minDb) / range * height : 0.0f;
        }
    g.strip.clear();
    // Uses the scaled heights, so it must follow the loop above. The other modes leave the strip
    // empty, which the drawing code skips.
    if (displayMode == DisplayMode::Curve || displayMode == DisplayMode::PlainCurveOutlined)
        OpenGLHelpers::BuildThickLineStrip(g.curve, g.strip, GetScale() * curveThickness);
    g.fill.clear();
    if (displayMode == DisplayMode::PlainCurve || displayMode == DisplayMode::CurveGradient ||
        displayMode == DisplayMode::PlainCurveOutlined) {
        OpenGLHelpers::CopyPointsToFloats(g.curve, g.fill);
        // Adds the corners (m, 0) and (0, 0), closing the shape along the bottom. Three curve
        // points thus give 6 + 4 = 10 floats.
        g.fill.insert(g.fill.end(), {static_cast<float>(m), 0.0f, 0.0f, 0.0f});
    }
    // Turns the levels into shades from 0 to 1; -45 dB in a range of -60 to 0 gives 0.25, before
    // any exponential mapping. In the other modes they stay in decibels and aren't used for
    // drawing.
    if (displayMode == DisplayMode::Gradient || displayMode == DisplayMode::CurveGradient)
        for (auto& point : g.levels) {
            float u = usable ? (ClampedLevel(point.y, minDb, maxDb) - minDb) / range : 0.0f;
            if (wantExpAlphaMapping)
                u = alphaMapping.NormalizedToValue(u);
            point.y = u;
        }
}

// Until a level has been seen, the grid uses a stand-by range of -220 to -180 dB, as the extremes
// held in minDb and maxDb would give no usable positions.
float Spectrum::GridTopDb() const
{
    if (maxDb == -FLT_MAX || minDb == FLT_MAX)
        return -180.0f;
    return std::min(maxDb, 36.0f);
}

float Spectrum::GridBottomDb() const
{
    if (maxDb == -FLT_MAX || minDb == FLT_MAX)
        return -220.0f;
    return std::max(minDb, -280.0f);
}

// Lists the multiples of the interval from the top down, leaving out the bottom itself: 0 to -60
// in steps of 12 gives 0, -12, -24, -36 and -48. The remainder takes the sign of the top, so a top
// of -5 starts at 0, above the range; both callers drop such a line by its distance from the top
// edge.
std::vector<int> Spectrum::GridLevels() const
{
    std::vector<int> levels;
    const int t = static_cast<int>(GridTopDb());
    const int bottom = static_cast<int>(GridBottomDb());
    for (int l = t - t % dbLinesInterval; l > bottom; l -= dbLinesInterval)
        levels.push_back(l);
    return levels;
}

// The highest byte of a colour is its alpha, so a fully transparent stream is skipped. The
// outlined mode is exempt, because its outline has a colour of its own that may still be visible.
bool Spectrum::IsStreamDrawn(size_t i) const
{
    if (!streams[i].hasData || !streams[i].displayed)
        return false;
    return displayMode == DisplayMode::PlainCurveOutlined || (spectrumColours[i] >> 24) != 0;
}

// ---- Drawing

bool Spectrum::PaintsInSoftware() const
{
    // The spectra go through juce::Graphics when a software rasteriser is in use or no OpenGL
    // context is attached. Each pointer is tested before the next is reached through it.
    if (ViewComp::SoftwareRasteriserFound())
        return true;
    const RenderContext* context = GetRenderContext();
    return context == nullptr || context->openGL == nullptr || context->openGL->context == nullptr;
}

void Spectrum::PaintDrawables(juce::Graphics& g)
{
    // Without this test the grid and curves would be painted a second time over those of the
    // OpenGL pass. The labels are painted here in both cases.
    if (PaintsInSoftware())
        PaintGridAndSpectra(g);
    PaintLabels(g);
}

// Passes each grid line as a rectangle whose y runs up from the bottom, which the caller converts
// for its own surface. The corners may come in either order, as flipped lines go downwards, so the
// receiver has to sort them.
void Spectrum::ForEachGridRect(const GridRectSink& rect)
{
    const float height = static_cast<float>(getHeight());
    const float scale = GetScale();
    const float fs = FontSize();
    const auto points = static_cast<float>(GetDisplayPointCount());
    const float top = GridTopDb(), bottom = GridBottomDb();
    if (displayMode != DisplayMode::Gradient && top > bottom) {
        // Lines start just right of the label boxes, which are 3 font sizes wide.
        const float xl = displayAmplitudeLabels ? 3.2f * fs : 0.0f;
        for (const int l : GridLevels()) {
            // For 0 to -60 dB and a height of 200, the -12 dB line lies at 48 / 60 * 200 = 160, or
            // at 40 when flipped. Lines within 1.1 font sizes of the range's top are left out, by
            // the same limit that PaintLabels applies.
            const float y = (static_cast<float>(l) - bottom) / (top - bottom) * height;
            if (height - y > 1.1f * fs) {
                if (flipCurve)
                    rect(xl, height - y, points, height - y - scale, gridColour);
                else
                    rect(xl, y, points, y + scale, gridColour);
            }
        }
    }
    if (displayVerticalLines) {
        const float lh = displayFrequencyLabels ? fs : 0.0f;
        const auto& lx = GetLinePositions();
        const auto& lc = GetLineClearances();
        for (size_t i = 0; i < lx.size(); ++i) {
            // Each line stops short of the label row by its own clearance, a multiple of the font
            // size. Without frequency labels lh is 0 and the lines run the full height.
            if (frequencyLabelsOnTop)
                rect(lx[i], 0.0f, lx[i] + scale, height - lc[i] * lh, gridColour);
            else
                rect(lx[i], lc[i] * lh, lx[i] + scale, height, gridColour);
        }
        // Labelled frequencies get a line twice as wide in the bold colour, after the ordinary
        // lines and thus on top of them.
        for (const float fx : GetLabelPositions()) {
            if (frequencyLabelsOnTop)
                rect(fx, 0.0f, fx + 2.0f * scale, height - lh, boldLinesColour);
            else
                rect(fx, lh, fx + 2.0f * scale, height, boldLinesColour);
        }
    }
}

void Spectrum::PaintGridAndSpectra(juce::Graphics& g)
{
    const float height = static_cast<float>(getHeight());
    const float scale = GetScale();
    // Drawing units run up from the bottom; the curves run down with flip-curve.
    const auto gridRect = [&](float x0, float y0, float x1, float y1, uint32_t colour) {
        g.setColour(juce::Colour(colour));
        // juce::Graphics counts y downwards: at a height of 200, a line from 160 to 161 becomes
        // the row from 39 to 40.
        g.fillRect(juce::Rectangle<float>::leftTopRightBottom(std::min(x0, x1), height - std::max(y0, y1),
                                                              std::max(x0, x1), height - std::min(y0, y1)));
    };
    // Painted first so that the spectra lie over the grid.
    ForEachGridRect(gridRect);
    const auto toPixels = [&](float x, float y) { return juce::Point<float>(x, flipCurve ? y : height - y); };
    for (size_t i = 0; i < streams.size(); ++i) {
        if (!IsStreamDrawn(i))
            continue;
        BuildCurveGeometry(i);
        const Geometry& geo = geometry[i];
        const juce::Colour colour(spectrumColours[i]);
        // Paints one full-height column per point, with the level as a factor on the colour's
        // alpha: alpha 128 at level 0.5 gives 64. It relies on levels scaled to 0 to 1, so it fits
        // the two gradient modes alone.
        const auto columns = [&] {
            for (const auto& level : geo.levels) {
                const int alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * level.y)));
                g.setColour(colour.withAlpha(static_cast<uint8_t>(std::max(alpha, 0))));
                g.fillRect(juce::Rectangle<float>(level.x, 0.0f, 1.0f, height));
            }
        };
        juce::Path area;
        // Six floats are three points, the fewest that enclose an area.
        if (geo.fill.size() >= 6) {
            area.startNewSubPath(toPixels(geo.fill[0], geo.fill[1]));
            for (size_t k = 2; k + 1 < geo.fill.size(); k += 2)
                area.lineTo(toPixels(geo.fill[k], geo.fill[k + 1]));
            area.closeSubPath();
            // Selects even-odd filling, so a part that the outline encloses twice stays empty.
            area.setUsingNonZeroWinding(false);
        }
        juce::Path line;
        if (geo.curve.size() >= 2) {
            line.startNewSubPath(toPixels(geo.curve.front().x, geo.curve.front().y));
            for (size_t k = 1; k < geo.curve.size(); ++k)
                line.lineTo(toPixels(geo.curve[k].x, geo.curve[k].y));
        }
        const juce::PathStrokeType stroke(scale * curveThickness);
        switch (displayMode) {
        case DisplayMode::Curve:
            g.setColour(colour);
            g.strokePath(line, stroke);
            break;
        case DisplayMode::Gradient:
            columns();
            break;
        case DisplayMode::PlainCurve:
        case DisplayMode::PlainCurveOutlined:
            // The fill fades from the full colour at the peak side to nothing at the base of the
            // curve, and flipping swaps the two ends.
            if (fillPrettyAlpha)
                g.setGradientFill(juce::ColourGradient(colour, 0.0f, flipCurve ? height : 0.0f,
                                                       colour.withAlpha(uint8_t{0}), 0.0f, flipCurve ? 0.0f : height,
                                                       false));
            else
                g.setColour(colour);
            g.fillPath(area);
            // The outline comes after the fill, which would otherwise cover its inner half.
            if (displayMode == DisplayMode::PlainCurveOutlined) {
                g.setColour(juce::Colour(outlineColours[i]));
                g.strokePath(line, stroke);
            }
            break;
        case DisplayMode::CurveGradient:
            // The clip confines the columns to the area under the curve. Without restoring the
            // state, the streams that follow would be clipped to this one's shape.
            g.saveState();
            g.reduceClipRegion(area);
            columns();
            g.restoreState();
            break;
        }
    }
}

void Spectrum::PaintLabels(juce::Graphics& g)
{
    const float height = static_cast<float>(getHeight());
    const float fs = FontSize();
    g.setFont(GetCurrentDrawables().GetTextDrawable().GetFont());
    if (displayFrequencyLabels) {
        g.setColour(juce::Colour(gridHighlightColour));
        const auto& fx = GetLabelPositions();
        const auto& ft = GetLabelTexts();
        for (size_t i = 0; i < fx.size() && i < ft.size(); ++i) {
            // The box is 100 pixels wide and centred on the line: one at x = 200 gets the box from
            // 150 to 250.
            const int x = static_cast<int>(fx[i] - 50.0f);
            if (frequencyLabelsOnTop)
                g.drawText(ft[i], juce::Rectangle<int>(x, 0, 100, static_cast<int>(fs)), juce::Justification::centred,
                           false);
            else
                g.drawText(ft[i], juce::Rectangle<int>(x, static_cast<int>(height - 0.8f * fs), 100, static_cast<int>(fs)),
                           juce::Justification::centredBottom, false);
        }
    }
    if (displayMode == DisplayMode::Gradient || !displayAmplitudeLabels)
        return;
    const float top = GridTopDb(), bottom = GridBottomDb();
    // Protects the division by top - bottom below; written this way it also returns for a NaN.
    if (!(top > bottom))
        return;
    g.setColour(juce::Colour(amplitudeLabelsColour));
    for (const int l : GridLevels()) {
        // The levels at the two ends of the range get no text, as it would be cut off by the edge.
        if (l == static_cast<int>(top) || l == static_cast<int>(bottom))
            continue;
        // Here y runs down from the top, unlike in ForEachGridRect. A level above the top gives a
        // negative y and is dropped by the next test.
        float y = (top - static_cast<float>(l)) / (top - bottom) * height;
        if (!(y > 1.1f * fs))
            continue;
        y -= 0.5f * fs;
        // Mirrors the box, not just its upper edge. With a height of 200, a font size of 10 and a
        // line at 40, y is 35 and the flipped box starts at 155, centred on 160.
        const int boxY = flipCurve ? static_cast<int>(height - y - fs) : static_cast<int>(y);
        g.drawText(std::to_string(l) + "dB", juce::Rectangle<int>(0, boxY, static_cast<int>(3.0f * fs), static_cast<int>(fs)),
                   juce::Justification::centredRight, false);
    }
}

void Spectrum::RenderOwnOpenGL()
{
    // Goes through the virtual method, so a derived screen that overrides it decides what is
    // drawn.
    RenderOpenGLContent();
}

void Spectrum::RenderOpenGLContent()
{
    using namespace juce::gl;
    if (GetRenderContext() == nullptr)
        return;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // Sets one drawing unit to one component pixel, with y = 0 at the bottom or, with fromTop, at
    // the top.
    const auto project = [width, height](bool fromTop) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (fromTop)
            glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
        else
            glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    };
    const auto rect = [](float x0, float y0, float x1, float y1, uint32_t colour) {
        OpenGLHelpers::FillRectangle(juce::Rectangle<float>::leftTopRightBottom(std::min(x0, x1), std::min(y0, y1),
                                                                                std::max(x0, x1), std::max(y0, y1)),
                                     SpectrumGLColour(colour));
    };
    project(false);
    ForEachGridRect(rect);
    // Flips the axis for the curves, so their points need no change. It must come after the grid,
    // which ForEachGridRect has already mirrored by itself.
    if (flipCurve)
        project(true);
    // Expects x and y in turn, two floats per vertex. OpenGL reads the list during glDrawArrays,
    // so it must stay unchanged until that call returns.
    const auto drawStrip = [](const OpenGLHelpers::FloatList& strip, juce::Colour colour) {
        if (strip.size() < 4)
            return;
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, strip.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    };
    for (size_t i = 0; i < streams.size(); ++i) {
        if (!IsStreamDrawn(i))
            continue;
        // Must run before the shapes are used, as it refills the buffers that geo refers to.
        BuildCurveGeometry(i);
        const Geometry& geo = geometry[i];
        const juce::Colour colour(spectrumColours[i]);
        const auto columns = [&] {
            for (const auto& level : geo.levels) {
                // The same rounding and limits as in the software path, so both give a level the
                // same shade.
                const int alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * level.y)));
                OpenGLHelpers::FillRectangle({level.x, 0.0f, 1.0f, height},
                                             colour.withAlpha(static_cast<uint8_t>(std::max(alpha, 0))));
            }
        };
        // The callback covers the whole component, so the shape of the curve comes from geo.fill
        // and not from the rectangle or quad painted here.
        const auto plainFill = [&] {
            GLLineRenderer::ForEachPoint(geo.fill, [&] {
                if (!fillPrettyAlpha) {
                    OpenGLHelpers::FillRectangle({0.0f, 0.0f, width, height}, colour);
                    return;
                }
                glBegin(GL_QUADS);
                // The side at y = 0 is transparent and the one at y = height has the full alpha.
                // With flip-curve the projection is turned over, so the transparent side stays at
                // the base of the curve.
                glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 0.0f);
                glVertex2f(0.0f, 0.0f);
                glVertex2f(width, 0.0f);
                glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
                glVertex2f(width, height);
                glVertex2f(0.0f, height);
                glEnd();
            });
        };
        switch (displayMode) {
        case DisplayMode::Curve:
            drawStrip(geo.strip, colour);
            break;
        case DisplayMode::Gradient:
            columns();
            break;
        case DisplayMode::PlainCurve:
            plainFill();
            break;
        case DisplayMode::CurveGradient:
            GLLineRenderer::ForEachPoint(geo.fill, columns);
            break;
        case DisplayMode::PlainCurveOutlined:
            plainFill();
            // Drawn after the fill so that the outline stays on top, in its own colour.
            drawStrip(geo.strip, juce::Colour(outlineColours[i]));
            break;
        }
    }
    OpenGLHelpers::CheckGLError("Spectrum", 1);
}

} // namespace Vellmar::DuveZezorizIdo
