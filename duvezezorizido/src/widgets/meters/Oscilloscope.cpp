/*
 * Turns a stream of audio samples into a picture of one period. A usable samples value sets the
 * block and starts the step timer; a frequencies value is copied and only marks the period for a
 * new estimate. A step first drops what the previous one consumed, pulls samples by elapsed time,
 * waits until more than keep are held, finds the trigger and resamples one period into
 * displayBuffer, from which painting draws the curve. The held samples, trigger, periodSamples and
 * lastRead carry over between steps, so the order inside a step matters.
 */
#include "duvezezorizido/src/widgets/meters/Oscilloscope.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/stream/StreamDataBlock.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Removes every later period that divides an earlier one exactly.
void RemoveDivisors(std::vector<float>& periods)
{
    // Expects the periods longest first. Duplicates go too, since fmod(x, x) is 0.
    for (size_t i = 0; i < periods.size(); ++i) {
        const float element = periods[i];
        periods.erase(std::remove_if(periods.begin() + static_cast<std::ptrdiff_t>(i) + 1, periods.end(),
                                     [element](float d) { return std::fmod(element, d) == 0.0f; }),
                      periods.end());
    }
}

// A sample of the period window, 0 outside [0, end).
float ScopeSampleAt(const std::vector<float>& s, int64_t index, float end)
{
    // The sign is tested first, so a negative index never reaches the cast to size_t, where it
    // would turn huge.
    if (index < 0 || static_cast<float>(index) >= end || static_cast<size_t>(index) >= s.size())
        return 0.0f;
    return s[static_cast<size_t>(index)];
}

} // namespace

std::unique_ptr<Oscilloscope> Oscilloscope::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto scope = std::make_unique<Oscilloscope>(name, parameters.generator, parameters.paramIds);
    // The attribute's text comes with a separate length, so it is copied into a string to get a
    // terminator.
    if (const xml_tools::Attribute* zoom = xml_tools::FindAttribute(node, "zoom"))
        scope->SetZoom(ParseFloatC(std::string(zoom->value(), zoom->value_size()).c_str(), nullptr));
    return scope;
}

// initTimer is built before the body checks the ids, hence its own guard against an empty list.
Oscilloscope::Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this),
      initTimer(*this, paramIds.empty() ? -1 : paramIds[0])
{
    if (paramIds.size() < 2)
        THROW_CEXCEPTION("[Oscilloscope] needs a samples stream and a frequencies data parameter.");
    samplesId = paramIds[0];
    frequenciesId = paramIds[1];
    SetTextColour(textColour);
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(1);
    if (!controller.IsDataParameter())
        THROW_CEXCEPTION("[Oscilloscope] Paremeter used for frequencies data is not a data.");
    // The data's size at construction fixes the number of frequency slots; later values are cut to
    // it and never resize the vector.
    size_t size = 0;
    controller.GetData(size);
    frequencies.assign(size / sizeof(float), 0.0f);
}

Oscilloscope::~Oscilloscope()
{
    initTimer.stopTimer();
    stopTimer();
}

bool Oscilloscope::ComparePeriodDistance(float referencePeriod, float x, float y)
{
    // Distance to the nearest multiple of the candidate: for reference 10, candidate 4 gives 2 and
    // candidate 3 gives 1, so 4 sorts before 3.
    const auto distance = [referencePeriod](float candidate) {
        const float r = std::fmod(referencePeriod, candidate);
        return r >= candidate * 0.5f ? candidate - r : r;
    };
    const float dx = distance(x), dy = distance(y);
    // Equal values give false both ways, as the sort's strict ordering requires.
    return dx > dy || (dx == dy && x > y);
}

float Oscilloscope::DisplayPeriod(const std::vector<float>& frequenciesHz)
{
    std::vector<float> periods;
    for (const float f : frequenciesHz)
        if (f > 0.0f)
            periods.push_back(1.0f / f);
    if (periods.empty())
        return 0.0f;
    // RemoveDivisors tests only later entries against earlier ones, so the longest must come
    // first.
    std::sort(periods.begin(), periods.end(), std::greater<float>());
    RemoveDivisors(periods);
    // Each round folds periods[1] into periods[0] and erases it, so the loop ends with one period.
    // Divisors are removed again because the grown period may now be a multiple of a remaining
    // one.
    while (periods.size() >= 2) {
        RemoveDivisors(periods);
        if (periods.size() < 2)
            break;
        const float p0 = periods[0];
        std::stable_sort(periods.begin() + 1, periods.end(),
                         [p0](float x, float y) { return ComparePeriodDistance(p0, x, y); });
        const float p1 = periods[1];
        const float c = std::fmod(p0, p1);
        const float d = c >= p1 / 2.0f ? p1 - c : c;
        // A distance up to 5 % of p0 is tolerated; beyond it, one p1 is added for each started 5 %
        // of p1. With p0 = 0.010 and p1 = 0.004, d is 0.002, k = ceil(0.0015 x 5000) = 8 and the
        // new period is 0.042.
        float k = std::ceil((d - 0.05f * p0) * (20.0f / p1));
        // Negated so that a NaN also becomes 0.
        if (!(k > 0.0f))
            k = 0.0f;
        periods[0] = p0 + k * p1;
        periods.erase(periods.begin() + 1);
    }
    return std::min(periods[0], 0.08f);
}

float Oscilloscope::FindTrigger(const std::vector<float>& s, uint64_t searchStart)
{
    if (s.size() < 2)
        return 0.0f;
    const auto [low, high] = std::minmax_element(s.begin(), s.end());
    const float min = *low, max = *high;
    // A signal on one side of zero, within 0.001, triggers at its middle.
    const bool oneSided = (min >= -0.001f && max >= 0.001f) || (min < -0.001f && max < 0.001f);
    const float c = oneSided ? (max - min) / 2.0f + min : 0.0f;
    // Rising crossings count for a level of 0 or more, falling ones for a negative level. One
    // comparison is strict, so the two samples differ and the division in at is never by zero.
    const auto crosses = [&s, c](size_t i) {
        return c >= 0.0f ? s[i] < c && c <= s[i + 1] : s[i] > c && c >= s[i + 1];
    };
    // Linear interpolation: -0.1 at index 7 and 0.3 at index 8 cross 0 at 7.25.
    const auto at = [&s, c](size_t i) { return static_cast<float>(i) + (c - s[i]) / (s[i + 1] - s[i]); };
    for (size_t i = searchStart; i + 1 < s.size(); ++i)
        if (crosses(i))
            return at(i);
    // A searchStart above 0 skipped the first pair, so it is tried before falling back to index 0.
    return crosses(0) ? at(0) : 0.0f;
}

void Oscilloscope::InitTimer::timerCallback()
{
    // Polls until a samples value has yielded a block, then stops itself at the next tick.
    if (owner.streamBlock != nullptr) {
        stopTimer();
        return;
    }
    owner.UpdateViewFromModel(samplesId);
}

void Oscilloscope::UpdateAfterChildrenLoading()
{
    initTimer.startTimer(kInitMilliseconds);
    period = 0.02f;
    periodSamples = static_cast<int>(std::floor(period * sampleRate));
}

void Oscilloscope::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == samplesId) {
        // Stopped first, so each early return below leaves the stepping off.
        stopTimer();
        size_t size = 0;
        const char* data = GetParameterControllerAt(0).GetData(size);
        if (data == nullptr || size < 8)
            return;
        streamBlock = StreamDataBlock::FromData(data, size);
        if (streamBlock == nullptr)
            return;
        // Samples held from before are dropped with the new rate. EstimatePeriod must run before
        // keep, which derives from periodSamples: 882 gives 1768.
        if (const float rate = streamBlock->Rate(); rate > 0.0f) {
            samples.clear();
            sampleRate = rate;
            EstimatePeriod();
            searchStart = 0;
            keep = 2 * periodSamples + 4;
        }
        // The first step then asks only for the time since this moment.
        lastTime = NowNanoseconds();
        startTimer(kStepMilliseconds);
    } else if (paramId == frequenciesId) {
        size_t size = 0;
        const char* data = GetParameterControllerAt(1).GetData(size);
        // A shorter value fills what it has; the rest keeps its frequencies.
        const size_t count = std::min(frequencies.size(), data == nullptr ? 0 : size / sizeof(float));
        if (count > 0)
            std::memcpy(frequencies.data(), data, count * sizeof(float));
        // The estimate waits for a step that finds the scope showing; until then the flag stays
        // set.
        frequenciesChanged = true;
    }
}

void Oscilloscope::SetHighlighted(bool highlighted)
{
    SmartComponent::SetHighlighted(highlighted);
    if (highlighted)
        forceRedraw = true;
}

void Oscilloscope::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    displayBuffer.assign(static_cast<size_t>(std::max(getWidth(), 0)), 0.0f);
}

int64_t Oscilloscope::NowNanoseconds() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Oscilloscope::EstimatePeriod()
{
    const float estimated = DisplayPeriod(frequencies);
    // With no positive frequency the last period stays in use.
    if (estimated <= 0.0f)
        return;
    period = estimated;
    periodSamples = static_cast<int>(std::floor(period * sampleRate));
}

void Oscilloscope::ReadSamples()
{
    if (frequenciesChanged && isShowing()) {
        EstimatePeriod();
        keep = 2 * periodSamples + 4;
        searchStart = 0;
        frequenciesChanged = false;
    }
    if (streamBlock == nullptr)
        return;
    currentTime = NowNanoseconds();
    const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(currentTime - lastTime)));
    if (elapsed < 1)
        return;
    lastTime = currentTime;
    // 20 ms at 44100 Hz asks for 882 samples.
    const int n = static_cast<int>(static_cast<float>(elapsed) * 1e-9f * sampleRate);
    // Stays at the requested count when the read delivers nothing.
    lastRead = n;
    if (n <= 0)
        return;
    pulled.resize(static_cast<size_t>(n));
    const uint64_t got = streamBlock->Read(pulled.data(), pulled.size());
    if (got > 0) {
        samples.insert(samples.end(), pulled.begin(), pulled.begin() + static_cast<std::ptrdiff_t>(got));
        lastRead = static_cast<int>(got);
    }
}

void Oscilloscope::Step()
{
    // Uses the previous step's trigger, periodSamples and lastRead, so it must run before
    // ReadSamples changes them. Trigger 4.6, period 882 and lastRead 882 drop 886 samples.
    if (trimPending) {
        const size_t drop = std::min(samples.size(),
                                     static_cast<size_t>(std::max(static_cast<int>(trigger) + periodSamples, lastRead)));
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(drop));
        trimPending = false;
    }
    ReadSamples();
    const size_t count = samples.size();
    if (count <= static_cast<size_t>(std::max(keep, 0)))
        return;
    const bool silent = std::all_of(samples.begin(), samples.end(), [](float v) { return v == 0.0f; });
    if (isShowing()) {
        trigger = FindTrigger(samples, searchStart);
        // The period would run past the held samples: nothing is trimmed, and the next step
        // searches again with more.
        if (trigger + static_cast<float>(periodSamples) > static_cast<float>(count))
            return;
        if (periodSamples > 0 && periodSamples < lastRead) {
            const float p = static_cast<float>(periodSamples);
            // Predicts where a later cycle's trigger lands after the trim. With period 100,
            // lastRead 882 and trigger 30, the trim drops 882; the crossing nine periods on, at
            // 930, then lies at 900 - 882 + 30 = 48.
            const float start = std::ceil(static_cast<float>(lastRead) / p) * p - static_cast<float>(lastRead) + trigger;
            searchStart = static_cast<uint64_t>(std::floor(start)) % static_cast<uint64_t>(periodSamples);
        } else {
            // Here the trim already reaches at least one period past the trigger, so the search
            // starts at the front.
            searchStart = 0;
        }
        // The first silent frame is still drawn, which flattens the old curve.
        if (!(silent && previousSilent && !forceRedraw)) {
            Resample(trigger);
            ++framesDrawn;
            repaint();
            if (IsOpenGLRendered())
                TriggerOpenGLRepaint(this);
            forceRedraw = false;
        }
    }
    // Also reached while hidden, so samples pulled then are still dropped at the next step.
    previousSilent = silent;
    trimPending = true;
}

void Oscilloscope::Resample(float start)
{
    const int width = getWidth();
    if (width < 1)
        return;
    displayBuffer.resize(static_cast<size_t>(width), 0.0f);
    const float p = static_cast<float>(periodSamples);
    const float end = p + start;
    const float step = p / static_cast<float>(width);
    float x = start;
    for (int k = 0; k < width; ++k, x += step) {
        const float fi = std::floor(x);
        const auto i = static_cast<int64_t>(fi);
        const float t = x - fi;
        const float g = ScopeSampleAt(samples, i - 1, end), h = ScopeSampleAt(samples, i, end);
        const float l = ScopeSampleAt(samples, i + 1, end), m = ScopeSampleAt(samples, i + 2, end);
        // A fifth-degree polynomial in t from h at t = 0 to l at t = 1. Its end slopes are (l - g)
        // / 2 and (m - h) / 2, so neighbouring pieces join without a kink.
        displayBuffer[static_cast<size_t>(k)] =
            (((((m - g) * 2.5f - (l - h) * 7.5f + ((l - h) * 3.0f + g - m) * t) * t + (l - h) * 4.5f -
               (m - g) * 1.5f) * t + (g + l) * 0.5f - h) * t + (l - g) * 0.5f) * t + h;
    }
}

void Oscilloscope::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    PaintTextsAndCurve(g);
}

void Oscilloscope::PaintTextsAndCurve(juce::Graphics& g, bool curve)
{
    uint32_t colour = textColour;
    if (colour == 0x00FFFFFFu)
        colour = GetTextColour();
    g.setColour(juce::Colour(colour));
    // Fixed places in the context's current font; a text too long for its box ends in an ellipsis.
    g.drawText("Sample rate : " + FormatFixedC(sampleRate, 6) + " Hz", juce::Rectangle<int>(10, 10, 300, 30),
               juce::Justification::topLeft, true);
    g.drawText("Period : " + FormatFixedC(period, 6) + " s", juce::Rectangle<int>(10, 40, 300, 30),
               juce::Justification::topLeft, true);
    const int width = getWidth();
    if (!curve || width < 1 || displayBuffer.size() < static_cast<size_t>(width))
        return;
    const int c = getHeight() / 2;
    juce::Path line;
    line.startNewSubPath(0.0f, static_cast<float>(c));
    for (int i = 0; i <= width - 2; ++i) {
        // Held within int's range: a zoom or sample that is no number draws
        // on the centre line, one too large at the edge of the range.
        const int dy = SaturatedInt(static_cast<float>(c) * displayBuffer[static_cast<size_t>(i)] * zoom);
        // Subtracted in 64 bits, since dy at int's lower limit would overflow an int. Positive
        // samples go up, as y grows downwards.
        line.lineTo(static_cast<float>(i), static_cast<float>(static_cast<int64_t>(c) - dy));
    }
    g.setColour(juce::Colour(kCurveColour));
    g.strokePath(line, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Vellmar::DuveZezorizIdo
