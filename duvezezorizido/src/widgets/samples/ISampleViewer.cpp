/*
 * Reduces one sample slot to a low and a high value per pixel and fills the derived view's outline
 * of them with OpenGL. Signals, zoom, size and sample changes mark the peaks dirty and call
 * Prepare, which updates the margins, recomputes the peaks if needed and copies geometry, colour
 * and size into the shared frame. RenderOwnOpenGL takes its own copy of that frame under the same
 * mutex and draws from the copy. Hover, enablement and colour changes call Prepare without the
 * dirty mark, so they renew the frame but keep the peaks.
 */
#include "duvezezorizido/src/widgets/samples/ISampleViewer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/xml/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

namespace {

// The sample at i; 0 outside the channel.
float ViewerSampleAt(const std::vector<float>& channel, int64_t i)
{
    return i >= 0 && i < static_cast<int64_t>(channel.size()) ? channel[static_cast<size_t>(i)] : 0.0f;
}

// The four-point polynomial between the samples at ⌊p⌋ and ⌊p⌋ + 1.
float ViewerInterpolate(const std::vector<float>& channel, double p)
{
    // Floor rather than a cast keeps the fraction in 0..1 for negative positions too: -0.25 gives
    // base -1 and fraction 0.75.
    const double base = std::floor(p);
    const auto i = static_cast<int64_t>(base);
    const auto x = static_cast<float>(p - base);
    const float ym1 = ViewerSampleAt(channel, i - 1);
    const float y0 = ViewerSampleAt(channel, i);
    const float y1 = ViewerSampleAt(channel, i + 1);
    const float y2 = ViewerSampleAt(channel, i + 2);
    const float d = y1 - y0;
    const float s = y2 - ym1;
    const float c1 = (y1 - ym1) / 2.0f;
    const float c2 = (ym1 + y1) / 2.0f - y0;
    const float c3 = 4.5f * d - 1.5f * s;
    const float c4 = 2.5f * s - 7.5f * d;
    const float c5 = 3.0f * d - s;
    // At x = 0 this is y0; at x = 1 the terms c3, c4 and c5 cancel and c1 + c2 = y1 - y0, so the
    // result is y1. The curve therefore runs through the samples, and its slope there, half the
    // difference of the two neighbours, matches from one interval to the next.
    return y0 + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * c5))));
}

} // namespace

ISampleViewer::ISampleViewer(const std::string& name, MultiSampleMemory* memory, uint64_t slot)
    : SmartComponent(name), memory(memory), listenSlot(slot)
{
    openGLRendered = true;
    colour.normal = juce::Colours::white;
    if (memory != nullptr)
        memory->AddListener(this, listenSlot);
    RegisterSignal("ZoomChanged", &zoomChanged);
    RegisterSignal("LengthChanged", &lengthChanged);
    RegisterSignal("SampleLength", &sampleLength);
    RegisterSignal("SampleLengthAndSR", &sampleLengthAndRate);
    RegisterSlot<void(double, double)>("NewZoom", [this](double width, double start) { NewZoom(width, start); });
    // The cast turns -1 into all bits set, which is kAllSlots.
    RegisterSlot<void(int)>("ListenSlot", [this](int slot) { ListenSlot(static_cast<uint64_t>(slot)); });
    RegisterSlot<void(const std::string&)>("SetCurveColor", [this](const std::string& text) { SetCurveColour(text); });
}

// The memory keeps a raw pointer to this viewer, so it must be withdrawn here, under the slot it
// was added with. After MemoryDestroyed the pointer is null and there is nothing to withdraw from.
ISampleViewer::~ISampleViewer()
{
    if (memory != nullptr)
        memory->RemoveListener(this, listenSlot);
    DisconnectAll();
}

MultiSampleMemory* ISampleViewer::ReadMemory(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // The viewer's own attribute table gives "no memory" when the attribute is
    // absent: only a written index goes to the builder's required reading.
    if (GetNodeAttribute("memory-index", node, shared.GetStyleNode(node)) == nullptr)
        return nullptr;
    // Null here as well when no memory has the written index.
    return FindSampleMemory(node, shared);
}

uint64_t ISampleViewer::ReadListenSlot(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    return MultiSampleMemory::ReadListenSlot(node, shared);
}

// Called from the memory's destructor. The frame already handed over stays; the next ComputePeaks
// finds no memory and empties the peaks.
void ISampleViewer::MemoryDestroyed()
{
    memory = nullptr;
}

// Both values are fractions of the sample length and are not clamped. Width 0.5 and start 0.25 on
// 1000 frames show frames 250 to 750.
void ISampleViewer::NewZoom(double width, double start)
{
    zoomStart = start;
    zoomEnd = start + width;
    dirty = true;
    Prepare();
}

void ISampleViewer::ListenSlot(uint64_t slot)
{
    if (memory != nullptr) {
        // Needs the old slot, so listenSlot is overwritten only after this.
        memory->RemoveListener(this, listenSlot);
        memory->AddListener(this, slot);
    }
    listenSlot = slot;
    SampleChanged(slot);
}

void ISampleViewer::SetCurveColour(const std::string& text)
{
    uint32_t argb = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, argb, 16);
    // The whole text must be digits: "FF00FF00" is opaque green, while "0x10" stops at the x and
    // nine significant digits overflow. A partial parse has already written argb, hence the
    // overwrite.
    if (text.empty() || error != std::errc() || stop != end)
        argb = 0x00FFFFFFu;
    if (colour.normal.getARGB() != argb) {
        colour.normal = juce::Colour(argb);
        repaint();
    }
    Prepare();
}

// The argument is not used; the viewer's own slot is read. With kAllSlots the lookup is out of
// range and gives null, so the lengths are announced as those of an empty slot.
void ISampleViewer::SampleChanged(uint64_t)
{
    GuardCallback(*this, "SampleChanged", [this] {
        zoomStart = 0.0;
        zoomEnd = 1.0;
        dirty = true;
        zoomChanged(1.0, 0.0);
        const SampleData* data = memory != nullptr ? memory->GetSample(listenSlot) : nullptr;
        if (data != nullptr && data->channelCount != 0) {
            const auto length = static_cast<double>(data->length);
            const auto rate = static_cast<double>(data->sampleRate);
            // In seconds: 96000 frames at 48000 Hz give 2.0.
            lengthChanged(rate != 0.0 ? length / rate : 0.0);
            sampleLength(static_cast<int>(data->length));
            sampleLengthAndRate(length, rate);
        } else {
            sampleLength(0);
            // Rate 1.0 lets a receiver divide the length by it and get 0 seconds.
            sampleLengthAndRate(0.0, 1.0);
        }
        repaint();
        Prepare();
    });
}

void ISampleViewer::ComputePeaks()
{
    dirty = false;
    peaks[0].clear();
    peaks[1].clear();
    const SampleData* data = memory != nullptr ? memory->GetSample(listenSlot) : nullptr;
    const bool present = data != nullptr && data->channelCount != 0;
    const double total = present ? static_cast<double>(data->length) : 0.0;
    const double visible = (zoomEnd - zoomStart) * total;
    // 0 without a sample or a visible window, and negative when the margins exceed the width; in
    // both cases the loop below makes no peaks.
    const int pixels = present && visible > 0.0 ? static_cast<int>(std::floor(innerWidth)) : 0;
    // Frames per pixel: 48000 visible frames on 800 pixels give 60.
    const double spp = visible > 0.0 && pixels >= 1 ? visible / pixels : 1.0;
    const uint32_t channels = present ? std::min<uint32_t>(data->channelCount, 2) : 0;
    for (uint32_t c = 0; c < channels && pixels > 0; ++c) {
        const std::vector<float>& samples = data->channels[c];
        // A channel buffer shorter than the stated length is read only up to its own end.
        const double available = std::min(total, static_cast<double>(samples.size()));
        std::vector<Peak>& out = peaks[c];
        out.resize(static_cast<size_t>(pixels));
        double p = total * zoomStart;
        double t = std::floor(p);
        for (int j = 0; j < pixels; ++j) {
            const double e = p + spp;
            // A pixel that covers no frame, as where the window reaches outside the sample, keeps
            // these values, so its minimum lies above its maximum. BuildGeometry receives it like
            // that.
            float low = FLT_MAX;
            float high = -FLT_MAX;
            if (spp >= 1.0) {
                // Each pixel starts at the frame where the previous one ended, so none is skipped
                // or counted twice. With 2.5 frames per pixel from 0, the first takes frames 0 and
                // 1, the second 2 to 4.
                const double h = std::min(total, std::floor(e));
                for (double i = std::max(t, 0.0); i < std::min(h, available); i += 1.0) {
                    const float v = samples[static_cast<size_t>(i)];
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
                t = h;
            } else {
                // Less than one frame per pixel: the curve is evaluated at the pixel's position,
                // and minimum and maximum coincide.
                low = high = ViewerInterpolate(samples, p);
            }
            out[static_cast<size_t>(j)] = {static_cast<float>(j), low, high};
            p = e;
        }
    }
    // Also called with empty peaks and length 0, so that the derived view learns its sample is
    // gone.
    BuildGeometry(peaks, present ? data->length : 0);
}

void ISampleViewer::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                  DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, styleNode, shared);
    StateColour::ReadFromXML(colour, "curve-color", node, styleNode, shared, this);
}

void ISampleViewer::UpdateAfterChildrenLoading()
{
    dirty = true;
    Prepare();
}

void ISampleViewer::UpdateMargins()
{
    const auto [x, y] = GetMargins();
    marginX = x;
    marginY = y;
    innerWidth = static_cast<float>(getWidth()) - 2.0f * marginX;
    innerHeight = static_cast<float>(getHeight()) - 2.0f * marginY;
}

void ISampleViewer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The width sets the number of peaks, so a new size makes the old ones stale.
    dirty = true;
    Prepare();
}

void ISampleViewer::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    Prepare();
}

void ISampleViewer::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    Prepare();
}

void ISampleViewer::enablementChanged()
{
    SmartComponent::enablementChanged();
    Prepare();
}

float ISampleViewer::GuiScale() const
{
    return GetScale();
}

float ISampleViewer::DisplayScale() const
{
    const RenderContext* context = GetRenderContext();
    return context != nullptr ? context->desktopScale : 1.0f;
}

void ISampleViewer::Prepare()
{
    // Must come before ComputePeaks, which takes its pixel count from innerWidth.
    UpdateMargins();
    if (dirty)
        ComputePeaks();
    {
        // Taken after the peaks are done, so the render thread waits only while the frame is
        // filled.
        const std::lock_guard<std::mutex> lock(frameLock);
        frame.fans.clear();
        TakeGeometry(frame);
        frame.colour = GetCurrentColour();
        frame.width = getWidth();
        frame.height = getHeight();
    }
    TriggerOpenGLRepaint(this);
}

void ISampleViewer::StencilFill(const Frame& frame)
{
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 1);
    // Every triangle over a pixel flips its bit: two layers give 0, three give 1. That even-odd
    // count lets a fan from the first point fill a concave outline correctly.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    glStencilMask(1);
    for (const std::vector<Point>& fan : frame.fans) {
        if (fan.size() < 3)
            continue;
        glBegin(frame.triangles ? GL_TRIANGLES : GL_TRIANGLE_FAN);
        for (const auto& [x, y] : fan)
            glVertex2f(x, y);
        glEnd();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The rectangle touches a pixel once, so a translucent colour is not blended twice where
    // triangles overlap.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    glColor4f(frame.colour.getFloatRed(), frame.colour.getFloatGreen(), frame.colour.getFloatBlue(),
              frame.colour.getFloatAlpha());
    const auto w = static_cast<float>(frame.width);
    const auto h = static_cast<float>(frame.height);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(w, 0.0f);
    glVertex2f(w, h);
    glVertex2f(0.0f, h);
    glEnd();
    // glClear obeys the stencil mask, so the full mask must be back before clearing.
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_STENCIL_TEST);
}

void ISampleViewer::RenderOwnOpenGL()
{
    Frame drawn;
    {
        const std::lock_guard<std::mutex> lock(frameLock);
        drawn = frame;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // glOrtho rejects an empty range, hence at least 1. The vertical axis runs upwards from 0, so
    // the geometry must be given that way.
    glOrtho(0.0, std::max(drawn.width, 1), 0.0, std::max(drawn.height, 1), -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    StencilFill(drawn);
}

} // namespace Vellmar::DuveZezorizIdo
