/*
 * Keeps a scrolling picture of engine stream values and draws it partly through OpenGL and partly
 * in software. A self-restarting timer moves values from each stream's FIFO into a ring of fixed
 * length, then asks for a repaint; the render pass turns the rings into one or two points per
 * pixel column and draws them. The count of pending columns links the two halves: pulling raises
 * it, rendering shifts the old points left by that much, recomputes the rest and resets it. A
 * resize, a clear or a highlight change sets it to the full width, which forces a complete
 * rebuild. The envelope variant reuses all this for two streams and adds a threshold band on top.
 */
#include "duvezezorizido/src/widgets/meters/StreamFeedbackTracer.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/log/CLog.h"
#include "basictools/stream/StreamDataBlock.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

namespace {

// The most streams a tracer draws.
constexpr uint32_t kMaxTracerStreams = 4096;
// The most values a stream's history holds (16 MB of floats): a longer span
// at its rate keeps its last values.
constexpr double kMaxTracerHistory = double(1 << 22);

// The values of seconds at rate, within 0 .. kMaxTracerHistory.
size_t TracerSpanValues(double seconds, double rate)
{
    // The product is taken in double, where two large floats cannot overflow, and is capped before
    // the cast, which would be undefined for a value too large. The test against 0 also turns NaN
    // into 0. 3 s at 1000 values per second give 3000.
    const double values = std::floor(seconds * rate);
    return values > 0.0 ? static_cast<size_t>(std::min(values, kMaxTracerHistory)) : 0;
}

// The bytes of an alpha factor applied to a colour's alpha: rounded, at most 255.
juce::Colour TracerAlphaScaled(uint32_t argb, float factor)
{
    // Alpha sits in the top byte: 0xFF at factor 0.5 gives 127.5, rounded to 128. The clamp keeps
    // a factor above 1 or below 0 from wrapping around in the byte.
    const float alpha = std::round(static_cast<float>(argb >> 24) * factor);
    return juce::Colour(argb).withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

void TracerColour(const juce::Colour& c)
{
    glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
}

void TracerTriangleStrip(const OpenGLHelpers::FloatList& vertices)
{
    // Floats come in x, y pairs, so this asks for at least two points, and half the size is the
    // vertex count.
    if (vertices.size() < 4)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertices.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Sets one unit per pixel, with y growing upwards from the bottom edge, or downwards from the top
// when flipped. Drawing the same vertices under the flipped projection gives their vertical mirror
// image, so mirrored streams need no geometry of their own.
void TracerOrtho(float width, float height, bool flipped)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (flipped)
        glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    else
        glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Reads comma separated numbers and skips items that are empty or blank: "0.5, ,1" gives two
// values, and an empty text gives an empty list.
std::vector<float> TracerNumberList(const std::string& text)
{
    std::vector<float> values;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ','))
        if (item.find_first_not_of(" \t") != std::string::npos)
            values.push_back(StofC(item));
    return values;
}

} // namespace

void StreamFeedbackTracer::History::Append(float value)
{
    // A ring of capacity 0 has no slot to write and would make the modulo below divide by zero.
    if (values.empty())
        return;
    // The slot of the oldest value takes the newest one, and the next slot becomes the oldest.
    // With capacity 3 and oldest at 2, the value goes to slot 2 and oldest wraps to 0, so At(2)
    // then reads the new value.
    values[oldest] = value;
    oldest = (oldest + 1) % values.size();
}

// The order of the names is the order of the streams: the constructor binds name i to stream i, so
// audio names must come first.
std::vector<std::string> StreamFeedbackTracer::StreamNames(size_t audioStreams, size_t valueStreams)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < audioStreams; ++i)
        names.push_back("AudioStream" + std::to_string(i));
    for (size_t j = 0; j < valueStreams; ++j)
        names.push_back("ValStream" + std::to_string(j));
    return names;
}

std::unique_ptr<StreamFeedbackTracer> StreamFeedbackTracer::Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    // The check after this read is written as a negated comparison so that NaN is refused along
    // with 0 and negative spans.
    const float seconds = XMLUtils::GetAttributeWithMax<float>("nb-seconds-shown", node, style, 3.0f, constants, FLT_MAX);
    // The span divides the width into columns: none is drawn over no time.
    if (!(seconds > 0.0f))
        THROW_CEXCEPTION(name + ": nb-seconds-shown must be above 0");
    // Each stream has its history, geometry and parameter: a count no GUI needs is refused.
    const auto count = [&](const char* attribute) {
        return static_cast<size_t>(
            XMLUtils::GetAttributeWithMax<uint32_t>(attribute, node, style, 0u, constants, kMaxTracerStreams));
    };
    const size_t audio = count("nb-audio-streams");
    const size_t values = count("nb-val-streams");
    if (audio == 0 && values == 0)
        THROW_CEXCEPTION(name + ": You must specify at least one stream");
    auto tracer = std::make_unique<StreamFeedbackTracer>(name, parameters.generator, parameters.paramIds,
                                                         parameters.paramTitles, StreamNames(audio, values), seconds,
                                                         audio, values);
    // This call is kept out of the constructor because it is virtual: from there a derived class's
    // override would not run. It also needs the streams already sized.
    tracer->ReadStreamAttributes(node, shared);
    return tracer;
}

StreamFeedbackTracer::StreamFeedbackTracer(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& paramIds,
                                           const std::vector<std::string>& titles,
                                           const std::vector<std::string>& streamNames, float seconds,
                                           size_t audioStreams, size_t valueStreams)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, streamNames, paramIds, titles),
      audioStreamCount(audioStreams), secondsShown(seconds)
{
    openGLRendered = true;
    // The streams get their number here and keep it for life; audioStreamCount is the border
    // between audio streams below it and value streams from it on.
    streams.resize(audioStreams + valueStreams);
    for (size_t i = 0; i < streams.size(); ++i) {
        // Only the parameters of streams are required and checked to be stream data. The name list
        // may be longer: EnvFollowerVisualizer passes three names for two streams, and its third
        // parameter is an ordinary value.
        RequireParam(i);
        streams[i].paramId = paramList[i];
        DeclarativeUI::IParameterController& controller = GetParameterController(paramList[i]);
        if (!controller.IsStreamData())
            THROW_CEXCEPTION("StreamFeedbackTracer : " + controller.GetName() + " param must be a stream data.");
    }
    RegisterSlot<void()>("ClearDisplayBuffers", [this] { ClearDisplayBuffers(); });
    RegisterSlot<void(int, int)>("ShowStream", [this](int index, int shown) { ShowStream(index, shown); });
}

void StreamFeedbackTracer::ClearDisplayBuffers()
{
    // Runs before any rate is known too, when history is still null, so both the pointer and the
    // capacity are tested.
    for (Stream& stream : streams)
        if (stream.history && stream.history->Capacity() > 0)
            stream.history->Fill(stream.defaultValue);
    // The points already built show the erased values, so shifting them would keep the old curve
    // on screen. A full width of pending columns makes the next render recompute them all.
    pendingColumns = static_cast<uint64_t>(std::max(getWidth(), 0));
}

void StreamFeedbackTracer::ShowStream(int index, int shown)
{
    // The sign is tested before the cast, since a negative index would become a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= streams.size()) {
        CLog::Log("gui", 3, "StreamFeedbackTracer ", GetComponentName(), ": ShowStream index ", index, " outside the ",
                  streams.size(), " streams, ignored");
        return;
    }
    // Only the low byte counts: 256 hides the stream, while -1 becomes 255 and shows it. A hidden
    // stream still has its values pulled and its geometry built, so it reappears with its history
    // up to date.
    streams[static_cast<size_t>(index)].shown = static_cast<uint8_t>(shown & 0xFF);
}

// The timer stops before the members are destroyed, so no callback can find the streams gone.
StreamFeedbackTracer::~StreamFeedbackTracer() { stopTimer(); }

// Must run before the histories are made, because SetDataRate fills each new ring with the default
// value read here. Attributes are looked up by stream prefix, with the style node passed along to
// each lookup.
void StreamFeedbackTracer::ReadStreamAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    const auto flag = [&](const std::string& attribute, bool fallback) {
        return GetNodeAttributeAsBool(attribute, node, style, fallback, constants);
    };
    const auto number = [&](const std::string& attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, fallback, constants, FLT_MAX);
    };
    const auto colour = [&](const std::string& attribute, uint32_t fallback) {
        return AColour::ReadColourAttributeOrDefault(attribute, node, style, juce::Colour(fallback), shared).getARGB();
    };
    bipolar = flag("bipolar", false);
    yRelativePadding = number("y-relative-padding", 0.05f);
    // Padding is taken off both top and bottom, so it must stay below half the height for any
    // usable height to remain: at 100 px, 0.05 leaves 90 px and 0.5 would leave none. The negated
    // form refuses NaN as well.
    if (!(yRelativePadding >= 0.0f && yRelativePadding < 0.5f))
        THROW_CEXCEPTION("StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is "
                         + FormatFixedC(yRelativePadding, 6));
    for (size_t i = 0; i < audioStreamCount; ++i) {
        Stream& s = streams[i];
        const std::string prefix = "AudioStream" + std::to_string(i);
        s.colour = colour(prefix + "-color", 0xFFFFE4C4u);
        s.plain = flag(prefix + "-plain", false);
        // The fallback has alpha 0, which BuildFillAndOutline takes as no outline, so an audio
        // stream gets one only when a visible line colour is given.
        s.lineColour = colour(prefix + "-line-color", 0x00FFFFFFu);
        // For an audio stream this is both the outline's width and the least height of the band.
        s.lineThickness = number(prefix + "-line-thickness", 2.0f);
        s.defaultValue = number(prefix + "-default", 0.0f);
        s.invert = flag(prefix + "-invert", false) ? 1 : 0;
        s.mirror = flag(prefix + "-mirror", false);
    }
    // Value streams are numbered from 0 in the attributes but stored after the audio streams: with
    // two audio streams, ValStream0 is streams[2].
    for (size_t j = 0; audioStreamCount + j < streams.size(); ++j) {
        Stream& s = streams[audioStreamCount + j];
        const std::string prefix = "ValStream" + std::to_string(j);
        s.colour = colour(prefix + "-color", 0xFFFF0000u);
        s.defaultValue = number(prefix + "-default", 0.0f);
        s.invert = flag(prefix + "-invert", false) ? 1 : 0;
        s.lineThickness = number(prefix + "-line-thickness", 2.0f);
        s.gradient = flag(prefix + "-gradient", false);
        s.gradientAlpha = number(prefix + "-gradient-alpha", 0.7f);
        s.mirror = flag(prefix + "-mirror", false);
        const std::string attribute = prefix + "-value-computing-type";
        const std::string type = shared.GetAttributeWithConstants(attribute, node, style, "middle");
        // Chooses which value of a pixel column the curve follows when the column covers several
        // samples. Once columns are narrower than a sample, lowest and highest are the same and
        // the choice has no effect.
        if (type == "middle")
            s.computing = ValueComputing::kMiddle;
        else if (type == "min")
            s.computing = ValueComputing::kMin;
        else if (type == "max")
            s.computing = ValueComputing::kMax;
        else
            THROW_CEXCEPTION("StreamFeedbackTracer: Attribute " + attribute + " - value '" + type + "' not expected.");
    }
    gridColour = colour("grid-lines-color", 0xFFFFE4C4u);
    gridThickness = number("grid-lines-thickness", 1.0f);
    // x positions are in seconds from the left edge, y positions in stream values; PaintDrawables
    // turns both into pixels.
    xGridLines = TracerNumberList(shared.GetAttributeWithConstants("x-grid-lines", node, style, ""));
    yGridLines = TracerNumberList(shared.GetAttributeWithConstants("y-grid-lines", node, style, ""));
}

// Fetches the blocks once the parameters are bound, then starts the timer. The call goes through
// the virtual method, so the envelope variant also gets its first threshold level here.
void StreamFeedbackTracer::UpdateAfterChildrenLoading()
{
    // Every bound id, not only the streams: a derived view shows other values too.
    for (const int32_t paramId : paramList)
        if (paramId != -1)
            UpdateViewFromModel(paramId);
    startTimer(100);
}

void StreamFeedbackTracer::UpdateViewFromModel(int32_t paramId)
{
    for (Stream& stream : streams) {
        if (stream.paramId != paramId)
            continue;
        size_t size = 0;
        const char* data = GetParameterController(paramId).GetData(size);
        StreamDataBlock* block = StreamDataBlock::FromData(data, size);
        // Without a block the stream keeps the one it had, and the data rate is left alone.
        if (block == nullptr)
            return;
        stream.block = block;
        // dataRate starts at 0, so the first block with a positive rate creates the histories.
        // Later only a changed rate rebuilds them, because a rebuild discards what they hold.
        if (block->Rate() != dataRate)
            SetDataRate(block->Rate());
        return;
    }
}

// One rate and one capacity serve all streams, which keeps position i at the same moment in each
// ring. The rings are replaced, so earlier values are lost: 3 s at 1000 per second give each
// stream 3000 default values. A rate of 0, below 0 or NaN changes nothing.
void StreamFeedbackTracer::SetDataRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    dataRate = rate;
    const size_t capacity = TracerSpanValues(secondsShown, rate);
    for (Stream& stream : streams)
        stream.history = std::make_unique<History>(capacity, stream.defaultValue);
}

void StreamFeedbackTracer::SetHighlighted(bool highlighted)
{
    SmartComponent::SetHighlighted(highlighted);
    pendingColumns = static_cast<uint64_t>(std::max(getWidth(), 0));
    // A hidden tracer pulls nothing, so its FIFOs may hold outdated values. Highlighting it
    // restarts the rings and leaves a flag, and the next pull drains the FIFOs before it reads.
    // Without the drain, those old values would flow into the fresh history.
    if (!isShowing() && highlighted) {
        SetDataRate(dataRate);
        dropPendingData = true;
    }
}

void StreamFeedbackTracer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int width = std::max(getWidth(), 0);
    // Points built for another width or height cannot be shifted into place, so every column is
    // marked for recomputing.
    pendingColumns = static_cast<uint64_t>(width);
    paddingPixels = static_cast<float>(getHeight()) * yRelativePadding;
    usableHeight = static_cast<float>(getHeight()) - 2.0f * paddingPixels;
    // An audio stream needs two points per column, the top and the bottom of its band; a value
    // stream needs one.
    for (size_t i = 0; i < streams.size(); ++i)
        streams[i].points.resize(static_cast<size_t>(width) * (i < audioStreamCount ? 2 : 1));
}

void StreamFeedbackTracer::timerCallback()
{
    // Each call stops the timer and restarts it at the pace the state needs: 20 ms while showing,
    // 100 ms while hidden or still waiting for data.
    stopTimer();
    // PullStreamData uses block and history of every stream without testing them in its reading
    // loop, so a single stream that lacks either holds back the whole tracer.
    const bool ready = std::all_of(streams.begin(), streams.end(),
                                   [](const Stream& s) { return s.block != nullptr && s.history != nullptr; });
    if (!ready) {
        startTimer(100);
        return;
    }
    if (isShowing()) {
        PullStreamData();
        TriggerOpenGLRepaint(this);
        startTimer(20);
        return;
    }
    startTimer(100);
}

void StreamFeedbackTracer::PullStreamData()
{
    if (dropPendingData) {
        for (Stream& stream : streams)
            if (stream.block != nullptr) {
                const StreamDataBlock::Lock lock(*stream.block);
                stream.block->Fifo().Drain();
            }
        dropPendingData = false;
    }
    const int width = getWidth();
    if (width < 1 || streams.empty())
        return;
    // All streams advance by the same number of values, that of the FIFO with the least available,
    // so their curves stay aligned in time. A stream without a block counts as 0 and stops the
    // pull.
    uint64_t d = UINT64_MAX;
    for (const Stream& stream : streams)
        d = std::min(d, stream.block != nullptr ? stream.block->Fifo().Available() : 0);
    // Example: 3 s at 1000 per second on 300 px give 3000 / 300 = 10 values per column. With 57
    // available, 50 are taken as 5 new columns and 7 stay in the FIFO for the next call.
    const auto shownSamples = static_cast<uint64_t>(TracerSpanValues(secondsShown, dataRate));
    const auto perColumn = static_cast<uint64_t>(static_cast<float>(shownSamples) / static_cast<float>(width));
    // A history shorter than the width would make every column empty: nothing is taken.
    if (perColumn == 0 || d == 0)
        return;
    // Only whole columns are taken, because the render pass shifts the picture by whole pixels.
    d -= d % perColumn;
    if (d == 0)
        return;
    // The buffer is a member so that its memory is reused from one tick to the next.
    pulled.resize(d);
    for (Stream& stream : streams) {
        uint64_t got = 0;
        {
            // The lock covers only the copy out of the FIFO; inverting and appending happen after
            // it is released, which keeps the time the block is held short.
            const StreamDataBlock::Lock lock(*stream.block);
            got = stream.block->Fifo().Read(pulled.data(), d);
        }
        // Only the values really read are appended. Inverting mirrors the range 0 to 1, so 0.25 is
        // stored as 0.75.
        for (uint64_t k = 0; k < got; ++k)
            stream.history->Append(stream.invert ? 1.0f - pulled[k] : pulled[k]);
    }
    // Columns add up over several pulls until a render uses them, and stop at the width, where
    // everything is recomputed anyway.
    pendingColumns = std::min<uint64_t>(static_cast<uint64_t>(width), pendingColumns + d / perColumn);
}

void StreamFeedbackTracer::BuildStreamGeometry(size_t index)
{
    Stream& stream = streams[index];
    const bool audio = index < audioStreamCount;
    // Without values there is nothing to scale, and a capacity of 0 would make the ring's modulo
    // divide by zero.
    if (!stream.history || stream.history->Capacity() == 0) {
        stream.strip.clear();
        return;
    }
    const int W = getWidth();
    if (W < 1)
        return;
    const size_t w = static_cast<size_t>(W);
    // Audio points form one closed contour: tops from left to right in the first half, then
    // bottoms from right to left. The bottom of column i is therefore at 2w - 1 - i.
    stream.points.resize(audio ? 2 * w : w);
    const size_t F = stream.history->Capacity();
    // The number of history values per pixel column, as a fraction: 3000 values on 400 px give
    // 7.5.
    const float G = static_cast<float>(F) / static_cast<float>(W);
    const float s = GetScale(), t = stream.lineThickness, U = usableHeight;
    const float half = static_cast<float>(getHeight()) / 2.0f;
    const size_t p = static_cast<size_t>(std::min<uint64_t>(pendingColumns, w));
    // Columns still on screen are moved instead of recomputed. With w = 4 and p = 1, tops 1 to 3
    // move to 0 to 2, and their x drops by 1 to match the new column.
    if (p < w) {
        auto& pts = stream.points;
        std::move(pts.begin() + static_cast<std::ptrdiff_t>(p), pts.begin() + static_cast<std::ptrdiff_t>(w),
                  pts.begin());
        for (size_t i = 0; i + p < w; ++i)
            pts[i].x -= static_cast<float>(p);
        if (audio) {
            // Bottoms are stored in reverse, so scrolling left means moving them towards the end
            // of the list. With w = 4 and p = 1, entries 4 to 6 move to 5 to 7. The ranges
            // overlap, hence the backward move.
            std::move_backward(pts.begin() + static_cast<std::ptrdiff_t>(w),
                               pts.begin() + static_cast<std::ptrdiff_t>(2 * w - p), pts.end());
            for (size_t i = w + p; i < 2 * w; ++i)
                pts[i].x -= static_cast<float>(p);
        }
    }
    // The interpolation below reaches one value before and two after its position; those outside
    // the ring read as 0.
    const auto sample = [&](int64_t k) {
        return k < 0 || static_cast<size_t>(k) >= F ? 0.0f : stream.history->At(static_cast<size_t>(k));
    };
    const size_t first = p >= w ? 0 : w - p;
    float pos = 0.0f;
    // pos advances for skipped columns too, so a partial rebuild finds the same history positions
    // as a full one.
    for (size_t i = 0; i < w; ++i, pos += G) {
        if (i < first)
            continue;
        float low = 0.0f, high = 0.0f;
        if (G >= 1.0f) {
            // pos is a running float sum and can drift past the end, so both bounds are held to
            // the capacity. If that leaves the range empty, the column shows 0.
            const size_t from = std::min(F, static_cast<size_t>(pos));
            const size_t to = std::min(F, static_cast<size_t>(pos + G));
            float m = from < to ? stream.history->At(from) : 0.0f, M = m;
            for (size_t k = from; k < to; ++k) {
                m = std::min(m, stream.history->At(k));
                M = std::max(M, stream.history->At(k));
            }
            low = m;
            high = M;
        } else {
            // With less than one value per column, a fifth-degree polynomial through four
            // neighbours smooths the curve. It gives x0 at f = 0 and x1 at f = 1, so it meets the
            // stored values, and neighbours on a straight line give that same line.
            const auto k = static_cast<int64_t>(std::floor(pos));
            const float f = pos - static_cast<float>(k);
            const float xm1 = sample(k - 1), x0 = sample(k), x1 = sample(k + 1), x2 = sample(k + 2);
            const float c0 = x0, c1 = (x1 - xm1) / 2.0f, c2 = (x1 + xm1) / 2.0f - x0;
            const float c3 = 4.5f * (x1 - x0) - 1.5f * (x2 - xm1);
            const float c4 = 2.5f * (x2 - xm1) - 7.5f * (x1 - x0);
            const float c5 = 3.0f * (x1 - x0) + xm1 - x2;
            low = high = ((((c5 * f + c4) * f + c3) * f + c2) * f + c1) * f + c0;
        }
        const float x = static_cast<float>(i);
        if (audio) {
            // The band is stretched to include 0, so it hangs on the base line even when all
            // values of a column lie on one side of it.
            const float bandLow = std::min(low, 0.0f), bandHigh = std::max(high, 0.0f);
            float top = 0.0f, bottom = 0.0f;
            // The bottom is kept at least s * t below the top, so silence still shows as a line.
            // Example for a height of 100 px and padding 0.05: U is 90 and half is 50, so a high
            // of 0.5 puts the top at 50 + 45 * 0.5 = 72.5.
            if (bipolar) {
                top = half + U / 2.0f * std::clamp(bandHigh, -1.0f, 1.0f);
                bottom = std::min(half + U / 2.0f * std::clamp(bandLow, -1.0f, 1.0f), top - s * t);
            } else {
                top = U * std::clamp(bandHigh, 0.0f, 1.0f);
                bottom = std::min(U * std::clamp(bandLow, 0.0f, 1.0f), top - s * t);
            }
            stream.points[i] = {x, top};
            stream.points[2 * w - 1 - i] = {x, bottom};
        } else {
            const float value = stream.computing == ValueComputing::kMin   ? low
                                : stream.computing == ValueComputing::kMax ? high
                                                                           : (low + high) / 2.0f;
            const float y = bipolar ? half + U / 2.0f * std::clamp(value, -1.0f, 1.0f)
                                    : U * std::clamp(value, 0.0f, 1.0f);
            stream.points[i] = {x, y};
        }
    }
    if (audio) {
        OpenGLHelpers::CopyPointsToFloats(stream.points, stream.strip);
        // Repeating the first point closes the contour.
        stream.strip.push_back(stream.points.front().x);
        stream.strip.push_back(stream.points.front().y);
    } else {
        stream.strip.clear();
        OpenGLHelpers::BuildThickLineStrip(stream.points, stream.strip, s * t);
    }
}

void StreamFeedbackTracer::BuildFillAndOutline(size_t index)
{
    Stream& stream = streams[index];
    const float W = static_cast<float>(getWidth());
    if (index >= audioStreamCount) {
        stream.fill.clear();
        // The fill's contour is the curve itself, then the base line's right end, then its left
        // end: the middle of the widget when bipolar, the bottom otherwise.
        if (stream.gradient && !stream.points.empty()) {
            const float base = bipolar ? static_cast<float>(getHeight()) / 2.0f : 0.0f;
            OpenGLHelpers::CopyPointsToFloats(stream.points, stream.fill);
            stream.fill.insert(stream.fill.end(), {W, base, stream.points.front().x, base});
        }
        return;
    }
    stream.outline.clear();
    if ((stream.lineColour >> 24) != 0 && !stream.points.empty()) {
        const size_t w = static_cast<size_t>(getWidth());
        const OpenGLHelpers::PointList top(stream.points.begin(),
                                           stream.points.begin() + static_cast<std::ptrdiff_t>(std::min(w, stream.points.size())));
        // A bipolar band is outlined all around. Otherwise its lower side rests on the base line,
        // so only the tops, the first w points, are traced.
        OpenGLHelpers::BuildThickLineStrip(bipolar ? stream.points : top, stream.outline,
                                           GetScale() * stream.lineThickness);
    }
}

void StreamFeedbackTracer::DrawAudioStream(const Stream& stream) const
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight()), half = H / 2.0f;
    if (!stream.strip.empty())
        GLLineRenderer::ForEachPoint(stream.strip, [&] {
            // The callback colours the whole widget area, not the stream's shape, so the shading
            // belongs to fixed places in the widget and does not scroll with the data.
            if (stream.plain) {
                OpenGLHelpers::FillRectangle({0.0f, 0.0f, W, H}, juce::Colour(stream.colour));
                return;
            }
            const auto corner = [&](float x, float y, float factor) {
                TracerColour(TracerAlphaScaled(stream.colour, factor));
                glVertex2f(x, y);
            };
            glBegin(GL_QUAD_STRIP);
            // Corners come in left and right pairs, from bottom to top. The left, older side has
            // half the alpha of the right one: with an opaque colour, 0.5 gives 128 and 1.0 gives
            // 255 on the middle line.
            if (bipolar) {
                corner(0.0f, 0.0f, 0.4f);
                corner(W, 0.0f, 0.8f);
                corner(0.0f, half, 0.5f);
                corner(W, half, 1.0f);
                corner(0.0f, H, 0.4f);
                corner(W, H, 0.8f);
            } else {
                corner(0.0f, 0.0f, 0.5f);
                corner(W, 0.0f, 1.0f);
                corner(0.0f, H, 0.4f);
                corner(W, H, 0.8f);
            }
            glEnd();
        });
    if (!stream.outline.empty()) {
        TracerColour(juce::Colour(stream.lineColour));
        TracerTriangleStrip(stream.outline);
    }
}

void StreamFeedbackTracer::DrawValueStream(const Stream& stream) const
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight()), half = H / 2.0f;
    if (stream.gradient && !stream.fill.empty())
        GLLineRenderer::ForEachPoint(stream.fill, [&] {
            const auto row = [&](float y, float factor) {
                TracerColour(TracerAlphaScaled(stream.colour, factor));
                glVertex2f(0.0f, y);
                glVertex2f(W, y);
            };
            glBegin(GL_QUAD_STRIP);
            row(0.0f, stream.gradientAlpha);
            // The fill is strongest at the outer edges and fades to nothing at the middle line.
            // When not bipolar, it is strongest at the bottom and fades towards the top.
            if (bipolar) {
                row(half, 0.0f);
                row(H, stream.gradientAlpha);
            } else {
                row(H, 0.0f);
            }
            glEnd();
        });
    if (!stream.strip.empty()) {
        TracerColour(juce::Colour(stream.colour));
        TracerTriangleStrip(stream.strip);
    }
}

void StreamFeedbackTracer::RenderOwnOpenGL()
{
    try {
        // Leaves pendingColumns alone, so columns that came in are still owed to the next visible
        // render.
        if (!isShowing())
            return;
        for (size_t i = 0; i < streams.size(); ++i) {
            BuildStreamGeometry(i);
            BuildFillAndOutline(i);
        }
        // Reset only after the loop, since each stream's geometry shifts by this same count.
        pendingColumns = 0;
        const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight()), s = GetScale();
        TracerOrtho(W, H, false);
        const uint32_t base = GetBorderColour();
        if (bipolar)
            OpenGLHelpers::FillRectangle({0.0f, H / 2.0f - s, W, 2.0f * s}, juce::Colour(base));
        else
            OpenGLHelpers::FillRectangle({0.0f, 0.0f, W, 2.0f * s}, juce::Colour(base));
        // Two passes draw the audio bands first, so that value curves lie over them.
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t i = pass == 0 ? 0 : audioStreamCount; i < (pass == 0 ? audioStreamCount : streams.size()); ++i) {
                const Stream& stream = streams[i];
                if (!stream.shown)
                    continue;
                const auto draw = [&] { pass == 0 ? DrawAudioStream(stream) : DrawValueStream(stream); };
                draw();
                // The upright projection is put back after the mirrored copy, since the following
                // streams, and the threshold band of EnvFollowerVisualizer, rely on it.
                if (stream.mirror) {
                    TracerOrtho(W, H, true);
                    draw();
                    TracerOrtho(W, H, false);
                }
            }
    } catch (const std::exception& error) {
        // The exception is logged here so that it does not leave the render call.
        CLog::Log("gui", 4, "StreamFeedbackTracer ", GetComponentName(), ": ", error.what());
    }
}

void StreamFeedbackTracer::PaintDrawables(juce::Graphics& g)
{
    const float s = GetScale();
    const int W = getWidth(), H = getHeight();
    // A line is at most as thick as the widget is large.
    const float thickness = std::round(s * gridThickness);
    // A thickness that rounds to 0 hides the lines. The cap is applied while the value is still a
    // float, so the cast to int stays in range.
    const int T = thickness > 0.0f ? static_cast<int>(std::min(thickness, static_cast<float>(std::max({W, H, 0})))) : 0;
    g.setColour(juce::Colour(gridColour));
    // A line off the widget is not drawn (nor its position made an int).
    const auto shown = [](float position, int extent) {
        return position >= 0.0f && position <= static_cast<float>(extent);
    };
    // Example: on 300 px showing 3 s, x = 1 falls on column 100.
    for (const float x : xGridLines)
        if (const float column = std::floor(static_cast<float>(W) * x / secondsShown); shown(column, W))
            g.fillRect(static_cast<int>(column), 0, T, H);
    // e and o map the value range to the usable height: -1 to 1 when bipolar, 0 to 1 otherwise.
    // Bipolar at 100 px with 5 px padding: 0 falls on row 5 + 90 - 1 * 90 * 0.5 = 50, and 1 on row
    // 5. Rows count from the top here, unlike in the OpenGL pass.
    const float e = bipolar ? 0.5f : 1.0f, o = bipolar ? -1.0f : 0.0f;
    for (const float v : yGridLines)
        if (const float row = std::floor(paddingPixels + usableHeight - (v - o) * usableHeight * e); shown(row, H))
            g.fillRect(0, static_cast<int>(row), W, T);
}

const std::vector<std::string>& EnvFollowerVisualizer::RoleNames()
{
    // The order is fixed by its users: entry 0 becomes the audio stream, entry 1 the value stream,
    // and UpdateViewFromModel expects the threshold at index 2.
    static const std::vector<std::string> names = {"audio-in", "env-follower-out", "threshold"};
    return names;
}

// Span and stream counts are constants here, so the attributes that set them for the plain tracer
// are not read.
std::unique_ptr<EnvFollowerVisualizer> EnvFollowerVisualizer::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto visualizer = std::make_unique<EnvFollowerVisualizer>(name, parameters.generator, parameters.paramIds,
                                                              parameters.paramTitles);
    visualizer->ReadStreamAttributes(node, shared);
    return visualizer;
}

EnvFollowerVisualizer::EnvFollowerVisualizer(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<int32_t>& paramIds,
                                             const std::vector<std::string>& titles)
    : StreamFeedbackTracer(name, generator, paramIds, titles, RoleNames(), kSecondsShown, 1, 1)
{
    // Any value above 0 shows the band; 0 and negative values hide it.
    RegisterSlot<void(int)>("DisplayEnvFollowerThreshold", [this](int value) {
        thresholdShown = value > 0;
        TriggerOpenGLRepaint(this);
    });
}

void EnvFollowerVisualizer::ReadStreamAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    StreamFeedbackTracer::ReadStreamAttributes(node, shared);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // The current members serve as fallbacks, so an attribute that is not given leaves the colour
    // and the visibility as they were.
    thresholdColour =
        AColour::ReadColourAttributeOrDefault("threshold-color", node, style, juce::Colour(thresholdColour), shared)
            .getARGB();
    thresholdShown = GetNodeAttributeAsBool("DisplayEnvFollowerThreshold", node, style, thresholdShown,
                                            shared.numericConstants);
}

void EnvFollowerVisualizer::UpdateViewFromModel(int32_t paramId)
{
    // Anything but a bound threshold goes to the base class, which looks for the id among its
    // streams.
    if (paramList.size() < 3 || paramId != paramList[2] || paramId == -1) {
        StreamFeedbackTracer::UpdateViewFromModel(paramId);
        return;
    }
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    const float normalized = controller.GetValue();
    const MappingTools::RangedPotardMapping* mapping = controller.GetMapping();
    // Without a mapping, the parameter's value is itself taken as dB.
    const float dB = mapping != nullptr ? static_cast<float>(mapping->NormalizedToValue(normalized)) : normalized;
    // Turns dB into an amplitude factor: 0 dB gives 1, -20 dB gives 0.1, and about -6 dB gives
    // 0.5.
    const float level = std::pow(10.0f, 0.05f * dB);
    // A hidden band needs no repaint, but its level is still stored, so it is right when the band
    // is shown again.
    if (level != thresholdLevel && thresholdShown)
        TriggerOpenGLRepaint(this);
    thresholdLevel = level;
}

juce::Rectangle<float> EnvFollowerVisualizer::ThresholdBand() const
{
    const float s = GetScale();
    // The band's own height is taken off first, so level 1 ends exactly at the top edge: with a
    // height of 100 and s = 1, y is 98 and the band reaches 100. A level above 1 lies partly or
    // wholly beyond the widget.
    const float y = (static_cast<float>(getHeight()) - 2.0f * s) * thresholdLevel;
    return {0.0f, y, static_cast<float>(getWidth()), 2.0f * s};
}

void EnvFollowerVisualizer::RenderOwnOpenGL()
{
    // The base runs first, so the band lies over the curves, and it leaves the upright pixel
    // projection in which ThresholdBand is given.
    StreamFeedbackTracer::RenderOwnOpenGL();
    if (!thresholdShown || !isShowing())
        return;
    try {
        OpenGLHelpers::FillRectangle(ThresholdBand(), juce::Colour(thresholdColour));
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "EnvFollowerVisualizer ", GetComponentName(), ": ", error.what());
    }
}

} // namespace Vellmar::DuveZezorizIdo
