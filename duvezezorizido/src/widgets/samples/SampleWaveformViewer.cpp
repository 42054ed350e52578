/*
 * Shows a sample file named by a parameter as an animated, zoomable waveform drawn with OpenGL. A
 * parameter change stores the path and starts the load timer; its tick loads the file, announces
 * the lengths and starts the animation timer. PrepareFrame turns the samples into columns or
 * points when something has changed, copies the result into a frame under a lock and asks for a
 * repaint. RenderOwnOpenGL draws from its own copy of that frame, so a new value appears on screen
 * only after another PrepareFrame.
 */
#include "duvezezorizido/src/widgets/samples/SampleWaveformViewer.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/log/CLog.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

namespace {

// About 30 ticks a second. Progress grows by 0.1 per tick, so the grow-in lasts a little over a
// third of a second.
constexpr int kAnimationIntervalMs = 33;

float WaveformClamp(float value)
{
    return std::clamp(value, -1.0f, 1.0f);
}

// An alpha byte scaled by the factor, ties to even, at most 255.
uint8_t WaveformAlpha(uint32_t argb, float factor)
{
    return static_cast<uint8_t>(std::min(255.0f, std::nearbyint(static_cast<float>(argb >> 24) * factor)));
}

// Takes only red, green and blue from argb. Its alpha byte is ignored in favour of the argument,
// so callers that want the colour's own alpha have to pass it.
void WaveformColour(uint32_t argb, float alpha)
{
    const juce::Colour colour(argb);
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), alpha);
}

} // namespace

SampleWaveformViewer::SampleWaveformViewer(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                                           SampleFileReaderFactory readers)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    openGLRendered = true;
    // Without a reader factory, file stays null, and LoadFile then treats each non-empty path as
    // one that cannot be read.
    if (readers)
        file = readers();
    RegisterSignal("ZoomChanged", &zoomChanged);
    RegisterSignal("LengthChanged", &lengthChanged);
    RegisterSignal("SampleLength", &sampleLength);
    RegisterSignal("SampleLengthAndSR", &sampleLengthAndRate);
    RegisterSignal("EmptySample", &emptySample);
    RegisterSignal("ClickOnEmptyWaveform", &clickOnEmptyWaveform);
    RegisterSlot<void(double, double)>("NewZoom", [this](double width, double start) { NewZoom(width, start); });
}

SampleWaveformViewer::~SampleWaveformViewer()
{
    // The timers stop before anything else is taken down, so that no tick reaches a viewer that is
    // half gone.
    stopTimer(kLoadTimer);
    stopTimer(kAnimationTimer);
    DisconnectAll();
}

std::unique_ptr<SampleWaveformViewer> SampleWaveformViewer::Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    // If the node names several parameters, the viewer follows the first of them.
    const int32_t id = parameters.paramIds.empty() ? parameters.paramId : parameters.paramIds.front();
    auto viewer = std::make_unique<SampleWaveformViewer>(name, parameters.generator, id, shared.sampleFileReaders);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    viewer->SetColours(
        AColour::ReadColourAttributeOrDefault("curve-color", node, style, juce::Colour(0u), shared).getARGB(),
        AColour::ReadColourAttributeOrDefault("glow-color", node, style, juce::Colour(0u), shared).getARGB());
    return viewer;
}

void SampleWaveformViewer::SetColours(uint32_t curve, uint32_t glow)
{
    curveColour = curve;
    glowColour = glow;
}

// Fills data in one of two forms. With more samples in view than pixels, each column gets the
// extremes of its samples; otherwise each sample becomes a point. pointMode tells which form is
// valid, and the vectors of the other form may still hold old values. The zoom is a fraction of
// the range, which is itself a fraction of the file: range 0 to 1 with zoom 0.25 to 0.75 shows the
// middle half.
void SampleWaveformViewer::ComputeDisplayData(const std::vector<float>& samples, int width, double rangeStart,
                                              double rangeEnd, double zoomStart, double zoomEnd, DisplayData& data)
{
    if (width < 0 || samples.empty()) {
        data.points.clear();
        data.columnTop.clear();
        data.columnBottom.clear();
        return;
    }
    const double n = static_cast<double>(samples.size());
    const double w = static_cast<double>(width);
    const double start = rangeStart + (rangeEnd - rangeStart) * zoomStart;
    const double visible = (rangeEnd - rangeStart) * (zoomEnd - zoomStart) * n;
    if (visible > w) {
        data.pointMode = false;
        const size_t columns = width >= 1 ? static_cast<size_t>(width - 1) : 0;
        data.columnTop.resize(columns);
        data.columnBottom.resize(columns);
        const double spp = visible / w;
        for (size_t u = 0; u < columns; ++u) {
            // A column starts one sample before its own share, so that neighbours overlap and the
            // strokes join. With 128 samples over 64 pixels, column 10 reads samples 19 to 21 and
            // column 11 reads 21 to 23. Both ends are kept within the samples.
            const double hi = std::min(n - 1.0, static_cast<double>(u + 1) * spp + n * start);
            const double lo = std::max(0.0, static_cast<double>(u) * spp + n * start - 1.0);
            if (hi < lo)
                break;
            const size_t first = static_cast<size_t>(std::floor(std::min(n - 1.0, lo)));
            const size_t last = static_cast<size_t>(std::floor(hi));
            float smallest = samples[last];
            float largest = samples[last];
            // The end of the search is exclusive, so an empty stretch, where first equals last,
            // falls back to the one sample read above.
            if (first < last) {
                const auto [low, high] = std::minmax_element(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                                             samples.begin() + static_cast<std::ptrdiff_t>(last));
                smallest = *low;
                largest = *high;
            }
            // The sign is turned because y grows downwards when drawn: the largest sample becomes
            // the smallest y, the top.
            data.columnBottom[u] = WaveformClamp(-smallest);
            data.columnTop[u] = WaveformClamp(-largest);
        }
        return;
    }
    data.pointMode = true;
    data.points.clear();
    // One sample or less in view gives no curve to draw, so a flat line over the whole width
    // stands in for it.
    if (visible <= 1.0) {
        data.points.emplace_back(0.0f, 0.0f);
        data.points.emplace_back(static_cast<float>(width), 0.0f);
        return;
    }
    // A window starting past the samples (or no number) shows none; one
    // starting before them shows them from the first.
    const double firstIndex = n * start;
    if (!(firstIndex < n) || !std::isfinite(visible))
        return;
    // Pixels per sample. 16 samples over 64 pixels give 4, so the points lie at 0, 4, 8 and so on.
    // A fraction of a sample in view shifts all points left: with 15.5 in view, offset is -0.5 and
    // the first point lies half a step before the left edge.
    const double ppx = w / visible;
    const double offset = std::floor(visible) - visible;
    const size_t first = static_cast<size_t>(std::max(0.0, firstIndex));
    for (size_t k = 0;; ++k) {
        if (w <= (static_cast<double>(k) - 1.0 + offset) * ppx || first + k >= samples.size())
            break;
        data.points.emplace_back(static_cast<float>((static_cast<double>(k) + offset) * ppx),
                                 WaveformClamp(-samples[first + k]));
    }
    // The last point is moved past the right edge so that the curve does not end short of it. In
    // the example of 16 samples over 64 pixels, it goes from 60 to 65.
    if (!data.points.empty() && data.points.back().first < static_cast<float>(width))
        data.points.back().first = static_cast<float>(width + 1);
}

// Grows from 0 to 1 with a slight overshoot: progress 0 gives 0, 0.5 gives about 0.96, 0.8 about
// 1.01. From 1 on the result is exactly 1.
float SampleWaveformViewer::AmplitudeScaleAt(float progress)
{
    if (progress >= 1.0f)
        return 1.0f;
    const float c = 1.0f - progress;
    return 1.0f - (c * c * c - std::sin(c * juce::MathConstants<float>::pi) * c / 6.0f);
}

// Takes the width first and the start second, in the order ZoomChanged sends them. The new window
// is not announced from here.
void SampleWaveformViewer::NewZoom(double width, double start)
{
    // A window that is no number keeps the shown one.
    if (!std::isfinite(width) || !std::isfinite(start))
        return;
    zoomStart = start;
    zoomEnd = start + width;
    dirty = true;
    PrepareFrame();
}

bool SampleWaveformViewer::LoadFile(const std::string& filePath)
{
    if (filePath.empty()) {
        samples.clear();
        path.clear();
        return false;
    }
    facts = {};
    // Files with more than two channels are handled like files that cannot be opened. The facts
    // were reset above, so nothing of an earlier file is left in them.
    if (file && file->Open(filePath, facts) && facts.channels <= 2) {
        if (facts.frames < 0) {
            file->Close();
            samples.clear();
            path.clear();
            return false;
        }
        std::vector<float> left;
        std::vector<float> right;
        const bool read = file->ReadChannels(left, right);
        file->Close();
        samples.clear();
        if (read) {
            samples = std::move(left);
            // Both channels of a stereo file count alike.
            if (facts.channels == 2)
                for (size_t i = 0; i < samples.size() && i < right.size(); ++i)
                    samples[i] = 0.5f * (samples[i] + right[i]);
        }
        // Counted from the samples really read, not from the frames the file claims to have.
        sampleCount = static_cast<double>(samples.size());
        rangeStart = 0.0;
        rangeEnd = 1.0;
        zoomStart = 0.0;
        zoomEnd = 1.0;
        // Makes the next PrepareFrame announce the window again, in addition to the signal sent
        // just below.
        pendingZoomSignal = true;
        dirty = true;
        zoomChanged(1.0, 0.0);
        EmitLengths();
        return true;
    }
    // Only the copy for the log gets forward slashes; the path itself is left as it is.
    std::string shown = filePath;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    CLog::Log("internal", 4, "Failed to read file ", shown, " with error: ", file ? file->LastErrorText() : "");
    if (file)
        file->Close();
    // The path is kept here, so a click on the viewer does not count as a click on an empty
    // waveform.
    samples.clear();
    sampleCount = 0.0;
    return false;
}

void SampleWaveformViewer::EmitLengths()
{
    const double rate = static_cast<double>(facts.sampleRate);
    // A rate of zero, as before any file is loaded, gives zero seconds instead of a division by
    // zero.
    lengthChanged(rate != 0.0 ? sampleCount / rate : 0.0);
    sampleLength(static_cast<int>(sampleCount));
    sampleLengthAndRate(sampleCount, rate);
}

void SampleWaveformViewer::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [this, paramId] {
        const std::string bytes = GetParameterController(paramId).GetDataAsString();
        // Cuts the text at its first zero byte, since the parameter data may be longer than the
        // path it holds.
        path.assign(bytes.c_str(), strnlen(bytes.c_str(), bytes.size()));
        emptySample(path.empty() ? 1 : 0);
        // The load is left to the timer. Several changes before its tick lead to one load, of the
        // last path.
        if (!isTimerRunning(kLoadTimer))
            startTimer(kLoadTimer, 0);
    });
}

void SampleWaveformViewer::timerCallback(int timerId)
{
    GuardCallback(*this, "timerCallback", [this, timerId] {
        if (timerId == kLoadTimer) {
            // Timers repeat until stopped, and this one is meant to fire once per request.
            stopTimer(kLoadTimer);
            if (path == loadedPath)
                return;
            dirty = true;
            // Noted before the load, so a path that fails is not tried again until another one has
            // come between. LoadFile is given this copy because it may clear path while it still
            // uses its argument.
            loadedPath = path;
            if (!LoadFile(loadedPath)) {
                PrepareFrame();
                return;
            }
            // One step below zero, so that the first tick brings it to about 0. If the animation
            // of an earlier file is still running, its timer simply carries on from here.
            animationProgress = -0.1f;
            // Flat until the first tick, which is the grow-in's start.
            amplitudeScale = 0.0f;
            if (!isTimerRunning(kAnimationTimer))
                startTimer(kAnimationTimer, kAnimationIntervalMs);
            PrepareFrame();
            return;
        }
        animationProgress += 0.1f;
        amplitudeScale = AmplitudeScaleAt(animationProgress);
        if (animationProgress >= 1.0f) {
            amplitudeScale = 1.0f;
            stopTimer(kAnimationTimer);
        }
        PrepareFrame();
    });
}

void SampleWaveformViewer::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    EmitLengths();
}

void SampleWaveformViewer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The number of columns and the spacing of the points depend on the width, so a new size needs
    // new display data.
    dirty = true;
    PrepareFrame();
}

void SampleWaveformViewer::mouseDown(const juce::MouseEvent&)
{
    if (path.empty())
        clickOnEmptyWaveform();
}

void SampleWaveformViewer::PrepareFrame()
{
    const bool empty = display.pointMode ? display.points.empty() : display.columnTop.empty();
    // An empty display is computed again on each call, even if nothing was marked as changed.
    if (empty)
        dirty = true;
    if (dirty) {
        dirty = false;
        ComputeDisplayData(samples, getWidth(), rangeStart, rangeEnd, zoomStart, zoomEnd, display);
    }
    {
        // Only frame is shared with the drawing code and guarded by this lock. The lock ends with
        // this block, before the signal below: a listener may answer with NewZoom, which comes
        // back here and would wait forever for a lock already held.
        const std::lock_guard<std::mutex> lock(frameLock);
        frame.display = display;
        frame.amplitudeScale = amplitudeScale;
        frame.curveColour = curveColour;
        frame.glowColour = glowColour;
        frame.width = getWidth();
        frame.height = getHeight();
        const RenderContext* context = GetRenderContext();
        frame.lineWidth = 2.0f * (context != nullptr ? context->desktopScale : 1.0f);
    }
    // The window is announced once the first frame after a load is ready.
    if (pendingZoomSignal) {
        // Cleared before the signal goes out, so that a listener which calls NewZoom does not
        // cause a second announcement.
        pendingZoomSignal = false;
        if (zoomEnd != zoomStart)
            zoomChanged(zoomEnd - zoomStart, zoomStart);
    }
    TriggerOpenGLRepaint(this);
}

void SampleWaveformViewer::RenderOwnOpenGL()
{
    Frame drawn;
    {
        // The lock is held just for the copy, so PrepareFrame does not have to wait for the
        // drawing.
        const std::lock_guard<std::mutex> lock(frameLock);
        drawn = frame;
    }
    const DisplayData& data = drawn.display;
    const float height = static_cast<float>(drawn.height);
    const float centre = height / 2.0f;
    // At full scale a viewer 200 pixels high has its centre at 100 and an amp of 80, so the curve
    // stays within 20 to 180, and the glow adds 10 on either side.
    const float amp = 0.4f * height * drawn.amplitudeScale;
    const float glow = 0.05f * height * drawn.amplitudeScale;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is height and top is 0, so y grows downwards, as the display data expects. OpenGL
    // refuses a projection without width, hence the minimum of 1 for viewers up to one pixel wide.
    glOrtho(0.0, std::max(drawn.width - 1, 1), height, 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glEnable(GL_LINE_SMOOTH);
    glLineWidth(drawn.lineWidth / 2.0f);
    // The centre line has half the width and half the alpha of the curve: 255 becomes 127.5,
    // rounded to 128.
    WaveformColour(drawn.curveColour, static_cast<float>(WaveformAlpha(drawn.curveColour, 0.5f)) / 255.0f);
    glBegin(GL_LINES);
    glVertex2f(0.0f, centre);
    glVertex2f(static_cast<float>(drawn.width), centre);
    glEnd();

    const juce::Colour curve(drawn.curveColour);
    glLineWidth(drawn.lineWidth);
    WaveformColour(drawn.curveColour, curve.getFloatAlpha());
    const bool columns = !data.pointMode && data.columnTop.size() == data.columnBottom.size();
    if (data.pointMode && data.points.size() >= 2) {
        glBegin(GL_LINE_STRIP);
        for (const auto& [x, y] : data.points)
            glVertex2f(x, centre + amp * y);
        glEnd();
    } else if (columns) {
        glBegin(GL_LINE_STRIP);
        for (size_t i = 0; i < data.columnTop.size(); ++i) {
            // One strip runs down each column and on to the top of the next. The extra pixel at
            // both ends keeps a silent column visible, two pixels high.
            glVertex2f(static_cast<float>(i), centre + amp * data.columnTop[i] - 1.0f);
            glVertex2f(static_cast<float>(i), centre + amp * data.columnBottom[i] + 1.0f);
        }
        glEnd();
    }
    glDisable(GL_LINE_SMOOTH);

    if (data.pointMode) {
        glBegin(GL_QUADS);
        for (size_t i = 1; i < data.points.size(); ++i)
            for (const float side : {glow, -glow}) {
                const auto& [x0, y0] = data.points[i - 1];
                const auto& [x1, y1] = data.points[i];
                WaveformColour(drawn.glowColour, 51.0f / 255.0f);
                glVertex2f(x0, centre + amp * y0);
                glVertex2f(x1, centre + amp * y1);
                WaveformColour(drawn.glowColour, 0.0f);
                glVertex2f(x1, centre + amp * y1 + side);
                glVertex2f(x0, centre + amp * y0 + side);
            }
        glEnd();
    } else if (columns) {
        glBegin(GL_LINES);
        for (size_t i = 0; i < data.columnTop.size(); ++i) {
            const float x = static_cast<float>(i);
            const float top = centre + amp * data.columnTop[i] - 1.0f;
            const float bottom = centre + amp * data.columnBottom[i] + 1.0f;
            // In column form the glow is a short line out of each end of the column, fading from
            // about a tenth to nothing. The ends are offset by the same pixel as the strip above,
            // so that the glow begins where the column stops.
            WaveformColour(drawn.glowColour, 26.0f / 255.0f);
            glVertex2f(x, top);
            WaveformColour(drawn.glowColour, 0.0f);
            glVertex2f(x, top - glow);
            WaveformColour(drawn.glowColour, 26.0f / 255.0f);
            glVertex2f(x, bottom);
            WaveformColour(drawn.glowColour, 0.0f);
            glVertex2f(x, bottom + glow);
        }
        glEnd();
    }
}

} // namespace Vellmar::DuveZezorizIdo
