/*
 * Draws a scrolling curve of values read from a data parameter, over a painted grid and level
 * marks. UpdateViewFromModel turns the parameter's bytes into floats and adds them to a
 * FeedbackHistory, which merges samples of nearly equal slope into points. Publish turns the
 * points into vertices and stores them with the drawing settings as a Frame. The render pass
 * copies that frame under a mutex and draws from the copy, so a change to the curve shows after
 * the next Publish, which comes before the repaint request. The attribute table maps XML names to
 * members and is run by Create.
 */
#include "duvezezorizido/src/widgets/meters/FeedbackTracer.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/ADrawable.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

// ---- FeedbackHistory

void FeedbackHistory::DropOldest(uint32_t excess)
{
    // Takes samples off the left end: whole points first, then part of the segment the cut falls
    // in. The sum of the counts always matches the samples left. Example: points (0, 0), (1, 0),
    // (8, 0.08) and an excess of 3. The first point goes, then 2 of the 8 samples in the last
    // segment, so the front becomes 0.08 - 0.08 * 6 / 8 = 0.02 with count 0, and the last point
    // keeps 6.
    auto d = static_cast<float>(excess);
    while (d > 0.0f && !points.empty()) {
        Point& front = points.front();
        if (d <= front.count) {
            front.count -= d;
            return;
        }
        // With one point there is no segment to cut. Its value stays as the start from which the
        // next sample's slope is measured.
        if (points.size() == 1) {
            front.count = 0.0f;
            return;
        }
        Point& next = points[1];
        const float m = next.count;
        d -= front.count;
        if (d < m) {
            // The front moves along its segment to the cut.
            front.value = next.value - (next.value - front.value) * (m - d) / m;
            front.count = 0.0f;
            next.count -= d;
            return;
        }
        // The whole segment is gone. Its end becomes the front, with its count still to be taken
        // off in the next turn.
        points.pop_front();
    }
}

// Works in three stages: drop what the block pushes out, extend or add points sample by sample,
// then test whether the window is flat. The result tells UpdateViewFromModel whether to publish.
// An empty block or a size of 0 stores nothing and also returns true.
bool FeedbackHistory::Add(const std::vector<float>& block)
{
    if (block.empty() || size == 0)
        return true;
    // Of a block longer than the history only its newest samples can show;
    // the older ones would be counted past the window's right edge.
    const std::vector<float> samples(block.end() - std::min<size_t>(block.size(), size), block.end());
    // Room is made before the samples go in. The block is at most size long, so the excess cannot
    // exceed the samples already held: 40 held and 100 new in a window of 100 drop the 40.
    counter += static_cast<uint32_t>(samples.size());
    if (counter > size) {
        const uint32_t excess = counter - size;
        counter = size;
        DropOldest(excess);
    }

    // Starts from the slope of the last segment, so a run can continue across blocks. An empty
    // history first gets a point of count 0 that marks where the curve begins.
    float slope = 0.0f;
    if (points.empty())
        points.push_back({0.0f, samples.front()});
    else if (points.size() == 1)
        slope = FLT_MAX;
    else
        slope = (points.back().value - points[points.size() - 2].value) / points.back().count;
    float reference = points.back().value;
    float distance = 1.0f;
    for (const float sample : samples) {
        // This is the mean slope since the reference, distance samples back, so the tolerance
        // applies to the run and not to single steps.
        const float s = (sample - reference) / distance;
        // A single point has no segment to extend, so the next sample opens one. The tolerance is
        // 8 percent of the slope plus 0.001: at a slope of 0.01, a mean slope between 0.0082 and
        // 0.0118 extends the run. The fixed part lets flat runs, whose slope is 0, absorb small
        // noise.
        if (points.size() == 1 || points.back().count >= 8.0f
            || std::fabs(slope - s) > std::fabs(slope) * 0.08f + 0.001f) {
            points.push_back({1.0f, sample});
            slope = s;
            distance = 1.0f;
            reference = sample;
        } else {
            // The point moves on to this sample, and the values passed over are replaced by the
            // straight line to it.
            points.back().count += 1.0f;
            points.back().value = sample;
            distance += 1.0f;
        }
    }

    const float oldest = points.front().value;
    // A flat window in runs of 8 needs about size / 8 points, and 2 more allow for the starting
    // point and a partial run: 64 samples may take 10. A window with more points skips the scan.
    const bool constant = counter >= size && points.size() <= size / 8 + 2
                          && std::all_of(points.begin(), points.end(),
                                         [oldest](const Point& p) { return std::fabs(p.value - oldest) < 0.001f; });
    if (!constant) {
        // -1 means that no flat window has been reported, so the next one returns true once.
        lastConstant = -1.0f;
        return true;
    }
    const float previous = lastConstant;
    lastConstant = points.back().value;
    return !(lastConstant != -1.0f && lastConstant == previous);
}

// Keeps the size, so new samples enter at the right edge of a window of the same length.
void FeedbackHistory::Clear()
{
    counter = 0;
    points.clear();
}

// Starts x where the held samples begin and adds each point's count times the step. With 2 samples
// in a window of 4 over a width of 40, x starts at 20 and the step is 10. The counter must not
// exceed size, because the subtraction is unsigned.
std::vector<float> FeedbackHistory::Vertices(float width, float height, float thickness, bool bipolar) const
{
    std::vector<float> vertices;
    if (points.empty() || size == 0)
        return vertices;
    // Bipolar maps 0 to 1 onto the height between the thickness margins; unipolar maps 0.5 to 1
    // onto it. With height 20 and thickness 1, a value of 0.5 gives 10 bipolar and 1 unipolar,
    // while 1 gives 19 in both.
    const auto level = [&](float v) {
        return bipolar ? thickness + (height - 2.0f * thickness) * v
                       : thickness + (v - 0.5f) * 2.0f * (height - 2.0f * thickness);
    };
    constexpr size_t kMaxPairs = 1024;
    const float step = width / static_cast<float>(size);
    float x = std::floor(static_cast<float>(size - counter) * width / static_cast<float>(size));
    vertices.reserve(2 * kMaxPairs + 128);
    // When the front's count is 0, the first turn of the loop writes this same pair again.
    vertices.insert(vertices.end(), {x, level(points.front().value)});
    // The walk begins at the oldest point, so the cap cuts off the newest ones.
    for (size_t i = 0; i + 1 < points.size() && vertices.size() < 2 * kMaxPairs; ++i) {
        x += step * points[i].count;
        vertices.insert(vertices.end(), {x, level(points[i].value)});
    }
    // RenderOwnOpenGL subtracts these 128 floats to find the number of pairs, so both places must
    // change together.
    vertices.resize(vertices.size() + 128, 0.0f);
    return vertices;
}

// ---- FeedbackTracer

namespace {
// Becomes part of the data type error's source, together with the number given at the throw. A
// test compares both word for word.
constexpr const char* kFeedbackTracerSource = "duvezezorizido/src/widgets/FeedbackTracer";

// The cast is unchecked and valid only for a holder that is a FeedbackTracer.
FeedbackTracer& FeedbackTracerOf(AttributesHolder& holder)
{
    return static_cast<FeedbackTracer&>(static_cast<SmartComponent&>(holder));
}

// An absent attribute gives nullopt, so the caller can pick its own fallback: opaque red for the
// feedback colour, the graduation's colour for the grid.
std::optional<uint32_t> FeedbackTracerColour(XmlAttributeReader& read, const char* name)
{
    if (!read.Has(name))
        return std::nullopt;
    return AColour::ReadColourAttributeOrDefault(name, read.node, read.style, juce::Colour(kTransparentWhite),
                                                 read.shared)
        .getARGB();
}

uint32_t FeedbackTracerUnsigned(XmlAttributeReader& read, const char* name, uint32_t defaultValue)
{
    return XMLUtils::GetAttributeWithMax<uint32_t>(name, read.node, read.style, defaultValue,
                                                   read.shared.numericConstants, UINT32_MAX);
}

// An entry over a member of the tracer.
template <typename T>
AttributeEntry FeedbackTracerEntry(int32_t kind, AttributeValue defaultValue, T FeedbackTracer::*member)
{
    // The pointer to member is captured by value and applied to the tracer passed to each call, so
    // one entry serves all tracers.
    return WidgetAttributeEntry<FeedbackTracer>(
        kind, std::move(defaultValue), [member](const FeedbackTracer& tracer) { return AttributeValue(tracer.*member); },
        [member](FeedbackTracer& tracer, const AttributeValue& value) { tracer.*member = static_cast<T>(value); });
}

// An optional colour: unset reads back as transparent white.
AttributeEntry FeedbackTracerColourEntry(std::optional<uint32_t> FeedbackTracer::*member)
{
    return WidgetAttributeEntry<FeedbackTracer>(
        kAttributeColour, AttributeValue(juce::Colour(kTransparentWhite)),
        [member](const FeedbackTracer& tracer) {
            return AttributeValue(juce::Colour((tracer.*member).value_or(kTransparentWhite)));
        },
        [member](FeedbackTracer& tracer, const AttributeValue& value) {
            tracer.*member = static_cast<juce::Colour>(value).getARGB();
        });
}

// Each attribute gets an entry that reads and writes the member and a step that fills it from XML.
// The table is shared by all tracers, so its closures must not hold on to the one passed in here.
AttributesDescription BuildFeedbackTracerDescription(const FeedbackTracer& any)
{
    using Reader = XmlAttributeReader;
    using Holder = AttributesHolder;
    AttributesDescription description = WidgetDescription(any, "feedbacktracer");
    DeclareWidgetAttribute(
        description, "feedback-color",
        WidgetAttributeEntry<FeedbackTracer>(
            kAttributeColour, AttributeValue(juce::Colour(0xFFFF0000u)),
            [](const FeedbackTracer& tracer) { return AttributeValue(juce::Colour(tracer.feedbackColour)); },
            [](FeedbackTracer& tracer, const AttributeValue& value) {
                tracer.feedbackColour = static_cast<juce::Colour>(value).getARGB();
            }),
        XmlForm::kText, std::nullopt, [](Holder& holder, Reader& read) {
            FeedbackTracerOf(holder).feedbackColour = FeedbackTracerColour(read, "feedback-color").value_or(0xFFFF0000u);
        });
    // graduation-color has to come before grid-color, because the grid's step copies the
    // graduation colour read by then.
    const std::pair<const char*, std::optional<uint32_t> FeedbackTracer::*> colours[] = {
        {"center-color", &FeedbackTracer::centreColour},
        {"graduation-color", &FeedbackTracer::graduationColour},
        {"grid-color", &FeedbackTracer::gridColour},
    };
    // The init captures copy the bindings into the closure, since the local array is gone by the
    // time a step runs.
    for (const auto& [name, member] : colours)
        DeclareWidgetAttribute(description, name, FeedbackTracerColourEntry(member), XmlForm::kText, std::nullopt,
                               [name = name, member = member](Holder& holder, Reader& read) {
                                   FeedbackTracer& tracer = FeedbackTracerOf(holder);
                                   tracer.*member = FeedbackTracerColour(read, name);
                                   // Without its own colour the grid takes the graduation's.
                                   if (member == &FeedbackTracer::gridColour && !tracer.gridColour)
                                       tracer.gridColour = tracer.graduationColour;
                               });
    // These defaults and those of the flags below equal the members' initialisers, so a tracer
    // made without XML starts the same.
    const std::tuple<const char*, float, float FeedbackTracer::*> decimals[] = {
        {"glow-size", 0.0f, &FeedbackTracer::glowSize},
        {"line-thickness", 1.0f, &FeedbackTracer::lineThickness},
    };
    for (const auto& [name, initial, member] : decimals)
        DeclareWidgetAttribute(description, name, FeedbackTracerEntry(kAttributeDouble, AttributeValue(initial), member),
                               XmlForm::kDecimal, AttributeValue(initial),
                               [name = name, initial = initial, member = member](Holder& holder, Reader& read) {
                                   FeedbackTracerOf(holder).*member = read.Decimal(name, initial);
                               });
    const std::tuple<const char*, bool, bool FeedbackTracer::*> flags[] = {
        {"line-thickness-relative-to-width", true, &FeedbackTracer::thicknessRelativeToWidth},
        {"pretty", true, &FeedbackTracer::pretty},
        {"pretty-double-gradient", false, &FeedbackTracer::prettyDoubleGradient},
        {"bipolar", false, &FeedbackTracer::bipolar},
        {"with-alpha", false, &FeedbackTracer::withAlpha},
        {"with-alpha-double-gradient", false, &FeedbackTracer::withAlphaDoubleGradient},
        {"graduation-gradient", false, &FeedbackTracer::graduationGradient},
        {"pulse", false, &FeedbackTracer::pulse},
    };
    for (const auto& [name, initial, member] : flags)
        DeclareWidgetAttribute(description, name, FeedbackTracerEntry(kAttributeBool, AttributeValue(initial), member),
                               XmlForm::kConstantBool, AttributeValue(initial),
                               [name = name, initial = initial, member = member](Holder& holder, Reader& read) {
                                   FeedbackTracerOf(holder).*member = read.ConstantBool(name, initial);
                               });
    // Counts above the caps are refused: each line is painted on every paint.
    const std::tuple<const char*, uint32_t FeedbackTracer::*, uint32_t> counts[] = {
        {"horizontal-grid", &FeedbackTracer::verticalLines, 254u},
        {"vertical-grid", &FeedbackTracer::horizontalLines, 255u},
    };
    // horizontal-grid divides the width, which takes vertical lines; vertical-grid divides the
    // height.
    for (const auto& [name, member, maximum] : counts)
        DeclareWidgetAttribute(description, name, FeedbackTracerEntry(kAttributeUnsigned, AttributeValue(1u), member),
                               XmlForm::kInteger, AttributeValue(1u),
                               [name = name, member = member, maximum = maximum](Holder& holder, Reader& read) {
                                   FeedbackTracerOf(holder).*member = XMLUtils::GetAttributeWithMax<uint32_t>(
                                       name, read.node, read.style, 1u, read.shared.numericConstants, maximum);
                               });
    // Static, because the step is given its address and outlives this call.
    static const std::map<std::string, int> kDataTypes{{"float", 0}, {"byte", 1}};
    description.AddXmlStep(WidgetXmlOnlyStep(
        "feedback-data-type", XmlForm::kKeyword, AttributeValue(0),
        [](Holder& holder, Reader& read) {
            FeedbackTracer& tracer = FeedbackTracerOf(holder);
            const std::string type = read.Has("feedback-data-type") ? read.Text("feedback-data-type") : "float";
            const auto found = kDataTypes.find(type);
            if (found == kDataTypes.end())
                THROW_CEXCEPTION_AT(tracer.GetComponentName() + ": feedback-data-type unknown: " + type,
                                    kFeedbackTracerSource, 392);
            tracer.dataType = found->second == 0 ? FeedbackTracer::DataType::kFloat : FeedbackTracer::DataType::kByte;
        },
        &kDataTypes));
    // 0, also the default, is not a length: Create replaces it with the byte size of the
    // parameter's data.
    description.AddXmlStep(WidgetXmlOnlyStep("feedback-history-size", XmlForm::kInteger, AttributeValue(0u),
                                             [](Holder& holder, Reader& read) {
                                                 FeedbackTracerOf(holder).history.size =
                                                     FeedbackTracerUnsigned(read, "feedback-history-size", 0);
                                             }));
    return description;
}

// The alpha factor of vertical grid line i of n.
float FeedbackTracerLineAlpha(uint32_t n, uint32_t i)
{
    if (n < 12)
        return 1.0f;
    const auto every = [i](uint32_t k) { return i % k == 0; };
    switch (n) {
    case 12:
        return every(3) ? 1.0f : 0.35f;
    case 16:
        return every(4) ? 1.0f : 0.35f;
    case 32:
        return every(8) ? 1.0f : (every(4) ? 0.675f : 0.35f);
    default:
        return every(8) ? 1.0f : 0.35f;
    }
}

// Multiplies the colour's own alpha instead of replacing it: an alpha of 0.5 at factor 0.35 ends
// at 0.175.
juce::Colour FeedbackTracerScaled(uint32_t colour, float factor)
{
    const juce::Colour c(colour);
    return c.withAlpha(c.getFloatAlpha() * factor);
}

} // namespace

const AttributesDescription& FeedbackTracer::DescribeAttributes() const
{
    // Built once, on the first call, from whichever tracer makes it; C++ runs this initialiser
    // once even when several threads arrive together.
    static const AttributesDescription description = BuildFeedbackTracerDescription(*this);
    return description;
}

// The random phase, 0.00 to 0.99, is added to the shader's time, so tracers created together need
// not animate in step.
FeedbackTracer::FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this),
      mLastFrameTime(std::chrono::steady_clock::now()), mPhase(static_cast<float>(std::rand() % 100) * 0.01f)
{
    openGLRendered = true;
    // The colour affects the curve alone, so an OpenGL repaint is enough. The polarity slots also
    // move the painted level marks and therefore call repaint.
    RegisterSlot<void(const std::string&)>("SetFeedbackColor", [this](const std::string& text) {
        feedbackColour = ParseHexColour(text);
        Publish();
        TriggerOpenGLRepaint(this);
    });
    RegisterSlot<void(int)>("SetBipolar", [this](int on) {
        bipolar = on != 0;
        Publish();
        repaint();
    });
    RegisterSlot<void(int)>("SetUnipolar", [this](int on) {
        bipolar = on == 0;
        Publish();
        repaint();
    });
    RegisterSlot<void(int)>("ShowFeedback", [this](int on) { SetShowFeedback(on != 0); });
}

// The parameter is read first because the constructor needs its generator and id; the XML steps
// then run on the finished object.
std::unique_ptr<FeedbackTracer> FeedbackTracer::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto tracer = std::make_unique<FeedbackTracer>(name, parameters.generator, parameters.paramId);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    tracer->DescribeAttributes().ReadXml(*tracer, read, kWidgetOwnSteps);
    // The size is taken in bytes even for float data: 64 floats give a history of 256 samples. If
    // no bytes are reported yet, it stays 0 and UpdateViewFromModel sets it later.
    if (tracer->history.size == 0) {
        size_t bytes = 0;
        tracer->GetParameterController(-1).GetData(bytes);
        tracer->history.size = static_cast<uint32_t>(bytes);
    }
    return tracer;
}

void FeedbackTracer::SetShowFeedback(bool on)
{
    if (on == showFeedback)
        return;
    showFeedback = on;
    // With an empty history Publish stores no vertices, and the render pass then returns before
    // drawing. The repaint dims the level marks.
    if (!on)
        history.Clear();
    Publish();
    repaint();
}

// Once the children are loaded, a relative thickness is a share of the width: 2 on a width of 100
// is kept as 0.02, which gives 2 pixels there and 4 at a width of 200.
float FeedbackTracer::PixelThickness() const
{
    return lineThickness * (thicknessRelativeToWidth ? static_cast<float>(getWidth()) : GetScale());
}

void FeedbackTracer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Must run once per tracer, since each run divides again. A width of 0 is skipped to avoid
    // dividing by zero.
    if (thicknessRelativeToWidth && getWidth() > 0)
        lineThickness /= static_cast<float>(getWidth());
}

void FeedbackTracer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The frame holds the size, and its thickness and vertices depend on it, so new bounds need a
    // new frame.
    Publish();
}

void FeedbackTracer::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] {
        if (!showFeedback)
            return;
        size_t bytes = 0;
        const char* data = GetParameterController(-1).GetData(bytes);
        if (data == nullptr)
            return;
        // Has to be set before Add, which stores nothing while the size is 0.
        if (history.size == 0)
            history.size = static_cast<uint32_t>(bytes);
        std::vector<float> samples;
        if (dataType == DataType::kByte) {
            samples.reserve(bytes);
            // The cast to uint8_t matters because char may be signed: 0x80 has to become 128, not
            // -128. The factor is 1 / 255, so 128 gives about 0.502.
            for (size_t i = 0; i < bytes; ++i)
                samples.push_back(static_cast<float>(static_cast<uint8_t>(data[i])) * 0.003921569f);
        } else {
            // Up to 3 trailing bytes are dropped by the division. The copy avoids reading floats
            // through a char pointer that may not be aligned for them.
            samples.resize(bytes / sizeof(float));
            std::memcpy(samples.data(), data, samples.size() * sizeof(float));
        }
        if (!history.Add(samples))
            return;
        Publish();
        TriggerOpenGLRepaint(this);
    });
}

// Builds the frame in a local variable and holds the lock for the move alone, so computing the
// vertices does not keep the render thread waiting.
void FeedbackTracer::Publish()
{
    Frame frame;
    frame.width = getWidth();
    frame.height = getHeight();
    frame.thickness = PixelThickness();
    frame.vertices = history.Vertices(static_cast<float>(frame.width), static_cast<float>(frame.height),
                                      frame.thickness, bipolar);
    frame.glow = GetScale() * glowSize * 0.6f;
    frame.colour = feedbackColour;
    frame.pretty = pretty;
    frame.prettyDoubleGradient = prettyDoubleGradient;
    frame.withAlpha = withAlpha;
    frame.withAlphaDoubleGradient = withAlphaDoubleGradient;
    frame.pulse = pulse;
    frame.bipolar = bipolar;
    const std::lock_guard<std::mutex> lock(mFrameLock);
    mFrame = std::move(frame);
}

FeedbackTracer::Frame FeedbackTracer::TakeFrame() const
{
    // The copy is made before the lock is released, so the caller owns a whole frame that later
    // publishing cannot change.
    const std::lock_guard<std::mutex> lock(mFrameLock);
    return mFrame;
}

void FeedbackTracer::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const uint32_t grid = gridColour.value_or(kTransparentWhite);

    // n divisions take n + 1 lines, the outer two being the left and right frame edges; the
    // maximum with 1 prevents a division by zero. A width of 162 with 16 divisions puts line i at
    // 1 + 10 i.
    const uint32_t n = std::max<uint32_t>(verticalLines, 1);
    juce::Colour lastLine(grid);
    for (uint32_t i = 0; i <= n; ++i) {
        lastLine = FeedbackTracerScaled(grid, FeedbackTracerLineAlpha(n, i));
        g.setColour(lastLine);
        g.drawRect(juce::Rectangle<float>(1.0f + static_cast<float>(i) * (width - 2.0f) / static_cast<float>(n),
                                          1.0f, 2.0f, height - 2.0f),
                   1.0f);
    }
    // The top and bottom edges take the colour of the last vertical line, so with 20 divisions
    // they are drawn at 0.35.
    g.setColour(lastLine);
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, width - 2.0f, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(1.0f, height - 1.0f, width - 2.0f, 2.0f), 1.0f);
    g.setColour(FeedbackTracerScaled(grid, 0.35f));
    const uint32_t m = std::max<uint32_t>(horizontalLines, 1);
    // Runs over the inner lines, as the outer two belong to the frame. A height of 50 with 4
    // divisions gives y = 13, 25 and 37.
    for (uint32_t j = 1; j < m; ++j)
        g.drawRect(juce::Rectangle<float>(1.0f, 1.0f + static_cast<float>(j) * (height - 2.0f) / static_cast<float>(m),
                                          width - 2.0f, 2.0f),
                   1.0f);

    const float u = PixelThickness();
    const float a = std::ceil(u * 0.5f);
    const float inner = height - 2.0f * u;
    // Here y counts down from the top margin, opposite to the curve's vertices. Starting a quarter
    // of the thickness higher roughly centres the bar, half a thickness high, on its level.
    const auto fill = [&](juce::Colour colour, float y) {
        if (graduationGradient) {
            juce::ColourGradient gradient(colour.withAlpha(0.0f), u, 0.0f, colour.withAlpha(0.0f), width - u, 0.0f,
                                          false);
            gradient.addColour(0.5, colour);
            g.setGradientFill(gradient);
        } else {
            g.setColour(colour);
        }
        g.fillRect(juce::Rectangle<float>(u, std::round(u + y - u / 4.0f), width - 2.0f * u, a));
    };
    const uint32_t graduation = graduationColour.value_or(kTransparentWhite);
    if (juce::Colour(graduation).getAlpha() != 0) {
        const juce::Colour colour = FeedbackTracerScaled(graduation, showFeedback ? 1.0f : 0.1f);
        static constexpr float kBipolarLevels[] = {0.0f, 0.25f, 0.75f, 1.0f};
        static constexpr float kUnipolarLevels[] = {0.625f, 0.75f, 0.875f, 1.0f};
        // The marks follow the curve's scale: unipolar 0.75 lies at half of inner. The level 0.5
        // is left to the centre line. Both tables need the same length, because the conditional
        // selects one array by reference.
        for (const float level : bipolar ? kBipolarLevels : kUnipolarLevels)
            fill(colour, bipolar ? (1.0f - level) * inner : (2.0f - 2.0f * level) * inner);
    }
    // A centre colour of 00FFFFFF is none: the graduation colour stands in.
    const uint32_t centre = centreColour.value_or(kTransparentWhite) == kTransparentWhite ? graduation : *centreColour;
    // Painted last, so it covers the marks and grid it crosses. The level 0.5 lies in the middle
    // when bipolar and at the bottom when unipolar.
    fill(FeedbackTracerScaled(centre, showFeedback ? 1.0f : 0.5f), bipolar ? inner / 2.0f : inner);
}

void FeedbackTracer::RenderOwnOpenGL()
{
    const Frame frame = TakeFrame();
    const auto now = std::chrono::steady_clock::now();
    // Summed as a double, because short frame times added to a growing float would lose precision.
    // The clock also advances in passes that draw nothing.
    mElapsedSeconds += std::chrono::duration<double>(now - mLastFrameTime).count();
    mLastFrameTime = now;
    const RenderContext* context = GetRenderContext();
    IOpenGLRenderer* gl = context != nullptr ? context->openGL : nullptr;
    if (frame.vertices.empty() || gl == nullptr)
        return;
    try {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit per pixel with the origin at the bottom left, matching the y-up vertices.
        glOrtho(0.0, frame.width, 0.0, frame.height, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gl->SelectShaderProgram("common/FeedbackTracer");
        juce::OpenGLShaderProgram* program = gl->GetCurrentShaderProgram();
        if (program != nullptr) {
            const auto time = static_cast<float>(mElapsedSeconds) + mPhase;
            const juce::Colour colour(frame.colour);
            const auto lineWidth = static_cast<int>(std::max(frame.thickness, frame.glow));
            // Leaves out the zero padding: 134 floats are 3 pairs.
            const int count = static_cast<int>(frame.vertices.size() - 128) / 2;
            GLLineRenderer::SetSegmentUniforms(
                frame.vertices, count, lineWidth,
                {0.0f, 0.0f, static_cast<float>(frame.width), static_cast<float>(frame.height)},
                [&](juce::OpenGLShaderProgram& p) {
                    p.setUniform("time", time);
                    p.setUniform("thickness", std::max(0.8f * frame.thickness, 1.0f));
                    p.setUniform("glow_size", frame.glow);
                    p.setUniform("white_right", frame.pretty ? 1 : 0);
                    p.setUniform("curve_gradient_opacity", frame.prettyDoubleGradient ? 1 : 0);
                    p.setUniform("fill_with_alpha", frame.withAlpha ? 1 : 0);
                    p.setUniform("fill_gradient_opacity", frame.withAlphaDoubleGradient ? 1 : 0);
                    p.setUniform("pulse", frame.pulse ? 1 : 0);
                    p.setUniform("bipolar", frame.bipolar ? 1 : 0);
                    p.setUniform("color", colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
                                 colour.getFloatAlpha());
                },
                *program);
        }
        // Later drawing would otherwise still run through the tracer's shader.
        gl->SelectShaderProgram("common/Default");
    } catch (const std::exception& error) {
        // The exception ends this pass with a log entry and goes no further.
        CLog::Log("gui", 4, "FeedbackTracer ", GetComponentName(), ": ", error.what());
    }
}

} // namespace Vellmar::DuveZezorizIdo
