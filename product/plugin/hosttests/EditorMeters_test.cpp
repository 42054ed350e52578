// The authored editor open in JUCE's VST3 hosting while the host's audio
// thread renders a held chord: the main page's left and right output meters
// light up with the sound, hold their peaks while the released chord fades
// and go dark again once the instrument falls silent; beside them the
// oscilloscope draws the chord as a wave that swings around its centre line
// and lies flat on it in silence. A single held note sets the scope's period
// to one cycle of the note. The scope's rate and period texts show whole in
// its view at the smallest resolution.
#include "product/plugin/hosttests/EditorMap.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace KestrolynHostTests;

constexpr int kMeterBlockSize = 256;
constexpr double kMeterSampleRate = 48000.0;
// The skin's engine-written value colour and the accent band above -6 dB.
constexpr uint32_t kMeterDisplay = 0x6FB3D2;
constexpr uint32_t kMeterAccent = 0xF2A03D;
// The peak cursor's colour.
constexpr uint32_t kMeterPeak = 0xE6E6E6;
// The oscilloscope's curve.
constexpr uint32_t kScopeCurve = 0x21DD98;

// A host's audio thread rendering blocks in real time: a C major chord (or
// the notes given) from the start, released when the test says so; the
// loudest sample of the blocks since the release is published.
class ChordRenderer
{
public:
    explicit ChordRenderer(juce::AudioPluginInstance& instance, std::vector<int> notes = {60, 64, 67})
        : instance(instance), notes(std::move(notes))
    {
        thread = std::thread([this] { Render(); });
    }
    ~ChordRenderer()
    {
        playing.store(false);
        thread.join();
    }
    void Release() { releaseWanted.store(true); }
    int Blocks() const { return blocks.load(); }
    // The loudest sample of the last 40 blocks (about 0.2 s).
    float RecentPeak() const { return recentPeak.load(); }

private:
    void Render()
    {
        juce::AudioBuffer<float> buffer(2, kMeterBlockSize);
        juce::MidiBuffer midi;
        for (const int note : notes)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(110)), 0);
        bool released = false;
        float windowPeak = 0.0f;
        int inWindow = 0;
        while (playing.load()) {
            if (!released && releaseWanted.load()) {
                for (const int note : notes)
                    midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
                released = true;
            }
            buffer.clear();
            instance.processBlock(buffer, midi);
            midi.clear();
            windowPeak = std::max({windowPeak, buffer.getMagnitude(0, 0, kMeterBlockSize),
                                   buffer.getMagnitude(1, 0, kMeterBlockSize)});
            if (++inWindow == 40) {
                recentPeak.store(windowPeak);
                windowPeak = 0.0f;
                inWindow = 0;
            }
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    juce::AudioPluginInstance& instance;
    const std::vector<int> notes;
    std::atomic<bool> playing{true};
    std::atomic<bool> releaseWanted{false};
    std::atomic<int> blocks{0};
    std::atomic<float> recentPeak{1.0f};
    std::thread thread;
};

// The scope's texts (FFAAAAAA, smoothed onto the view's dark background):
// grey pixels, well lighter than the background; the curve is green.
bool IsScopeText(uint32_t rgb)
{
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    return std::min({r, g, b}) > 0x60 && std::max({r, g, b}) - std::min({r, g, b}) < 20;
}

// The box of the text pixels of the rows [top, bottom) of the picture.
struct TextBox
{
    int left = -1, right = -1, top = -1, bottom = -1, pixels = 0;
};

TextBox ScopeTextBox(const Snapshot& picture, int top, int bottom)
{
    TextBox box;
    for (int y = top; y < std::min(bottom, picture.height); ++y)
        for (int x = 0; x < picture.width; ++x)
            if (IsScopeText(picture.At(x, y))) {
                box.left = box.pixels == 0 ? x : std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = box.pixels == 0 ? y : box.top;
                box.bottom = y;
                ++box.pixels;
            }
    return box;
}

// Pixels of a meter lit in its level colours.
int LitPixels(const Snapshot& picture)
{
    int lit = 0;
    for (const uint32_t rgb : picture.rgb)
        lit += Near(rgb, kMeterDisplay, 24) || Near(rgb, kMeterAccent, 24) ? 1 : 0;
    return lit;
}

int PeakCursorPixels(const Snapshot& picture)
{
    int cursor = 0;
    for (const uint32_t rgb : picture.rgb)
        cursor += Near(rgb, kMeterPeak, 24) ? 1 : 0;
    return cursor;
}

// The oscilloscope's curve as one row per column (its pixels' mean row; -1
// where the column has none).
std::vector<double> ScopeTrace(const Snapshot& picture)
{
    std::vector<double> trace(static_cast<size_t>(picture.width), -1.0);
    for (int x = 0; x < picture.width; ++x) {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            if (Near(picture.At(x, y), kScopeCurve, 40)) {
                sum += y;
                ++count;
            }
        if (count > 0)
            trace[static_cast<size_t>(x)] = sum / count;
    }
    return trace;
}

// How often the curve passes from one side of the centre row to the other,
// counting only excursions of more than 2 rows.
int CentreCrossings(const std::vector<double>& trace, int height)
{
    const double centre = height / 2;
    int crossings = 0, side = 0;
    for (const double y : trace) {
        if (y < 0.0)
            continue;
        const int now = y < centre - 2.0 ? -1 : (y > centre + 2.0 ? 1 : 0);
        if (now != 0 && side != 0 && now != side)
            ++crossings;
        if (now != 0)
            side = now;
    }
    return crossings;
}

// The largest distance of the curve from the centre row.
double LargestExcursion(const std::vector<double>& trace, int height)
{
    double largest = 0.0;
    for (const double y : trace)
        if (y >= 0.0)
            largest = std::max(largest, std::abs(y - height / 2));
    return largest;
}

class JuceHostEditorMetersThreaded : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
    FixedEngineSeeds seeds;
};

TEST_F(JuceHostEditorMetersThreaded, AHeldChordMovesBothOutputMetersAndSilenceDropsThem)
{
    using namespace std::chrono_literals;
    ASSERT_FALSE(dataRoot.Path().empty());
    JuceEditorDriver driver(dataRoot.Path() + "/editor-map.xml");
    const std::string failure = driver.Open(format, kMeterSampleRate, kMeterBlockSize);
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(driver.MapHolds([&](const EditorMap& map) {
        return map.width == driver.Editor().getWidth() && map.Control("VU_LevelLeft") != nullptr
               && map.Control("VU_LevelRight") != nullptr;
    })) << "no shown output meters in the editor's map";
    const EditorMapView meters[] = {*driver.Map().Control("VU_LevelLeft"), *driver.Map().Control("VU_LevelRight")};
    ASSERT_NE(driver.Map().Control("OutputScope"), nullptr) << "no oscilloscope in the editor's map";
    const EditorMapView scope = *driver.Map().Control("OutputScope");
    const auto traceOf = [&] {
        return ScopeTrace(Capture(driver.XDisplay(), driver.EditorWindow(), scope.w, scope.h, scope.x, scope.y));
    };
    const auto litOf = [&](const EditorMapView& meter) {
        return LitPixels(Capture(driver.XDisplay(), driver.EditorWindow(), meter.w, meter.h, meter.x, meter.y));
    };
    const auto cursorOf = [&](const EditorMapView& meter) {
        return PeakCursorPixels(
            Capture(driver.XDisplay(), driver.EditorWindow(), meter.w, meter.h, meter.x, meter.y));
    };
    for (const EditorMapView& meter : meters) {
        SCOPED_TRACE(meter.name);
        EXPECT_EQ(litOf(meter), 0) << "a meter lit before any sound";
    }
    {
        ChordRenderer audio(driver.Instance());
        // A chord at velocity 110 lights a good part of each bar.
        for (const EditorMapView& meter : meters) {
            SCOPED_TRACE(meter.name);
            const int area = meter.w * meter.h;
            EXPECT_TRUE(driver.RunUntil([&] { return litOf(meter) > area / 5; }, 10s))
                << "the chord lit " << litOf(meter) << " of " << area << " pixels";
        }
        // The chord's wave: several swings across the centre line, well away from it.
        EXPECT_TRUE(driver.RunUntil([&] {
            const std::vector<double> trace = traceOf();
            return CentreCrossings(trace, scope.h) >= 4 && LargestExcursion(trace, scope.h) > scope.h / 8.0;
        }, 10s)) << "no periodic trace: " << CentreCrossings(traceOf(), scope.h) << " crossings, excursion "
                 << LargestExcursion(traceOf(), scope.h);
        audio.Release();
        // The peak stays held above the falling level.
        EXPECT_TRUE(driver.RunUntil([&] { return cursorOf(meters[0]) > 0 && cursorOf(meters[1]) > 0; }, 10s))
            << "no held peak cursor over the falling meters";
        // Once the instrument is silent the meters fall to nothing.
        ASSERT_TRUE(driver.RunUntil([&] { return audio.RecentPeak() < 1e-5f; }, 30s))
            << "still sounding at " << audio.RecentPeak();
        for (const EditorMapView& meter : meters) {
            SCOPED_TRACE(meter.name);
            EXPECT_TRUE(driver.RunUntil([&] { return litOf(meter) == 0; }, 10s))
                << litOf(meter) << " pixels still lit in silence";
        }
        const auto flat = [&] {
            const std::vector<double> trace = traceOf();
            const auto drawn = std::count_if(trace.begin(), trace.end(), [](double y) { return y >= 0.0; });
            return drawn > scope.w / 2 && LargestExcursion(trace, scope.h) <= 2.0;
        };
        EXPECT_TRUE(driver.RunUntil(flat, 10s))
            << "no flat trace in silence: " << LargestExcursion(traceOf(), scope.h) << " rows off the centre line";
    }
    driver.Close();
}

// The scope's default period of 20 ms shows about ten cycles of a held C5
// (523.25 Hz); the note's frequency in the scope's frequency parameter makes
// the period one cycle of it, a single swing each way across the width.
TEST_F(JuceHostEditorMetersThreaded, AHeldNoteSetsTheScopesPeriodToOneCycleOfIt)
{
    using namespace std::chrono_literals;
    ASSERT_FALSE(dataRoot.Path().empty());
    JuceEditorDriver driver(dataRoot.Path() + "/editor-map.xml");
    const std::string failure = driver.Open(format, kMeterSampleRate, kMeterBlockSize);
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(driver.MapHolds([&](const EditorMap& map) {
        return map.width == driver.Editor().getWidth() && map.Control("OutputScope") != nullptr;
    })) << "no oscilloscope in the editor's map";
    const EditorMapView scope = *driver.Map().Control("OutputScope");
    const auto traceOf = [&] {
        return ScopeTrace(Capture(driver.XDisplay(), driver.EditorWindow(), scope.w, scope.h, scope.x, scope.y));
    };
    {
        ChordRenderer audio(driver.Instance(), {72});
        // Several consecutive frames of one cycle: drawn, well away from the
        // centre line, crossing it at most a few times.
        int frames = 0;
        const bool oneCycle = driver.RunUntil([&] {
            const std::vector<double> trace = traceOf();
            const int crossings = CentreCrossings(trace, scope.h);
            frames = crossings >= 1 && crossings <= 3 && LargestExcursion(trace, scope.h) > scope.h / 8.0 ? frames + 1 : 0;
            return frames >= 3;
        }, 10s);
        EXPECT_TRUE(oneCycle) << "not one cycle: " << CentreCrossings(traceOf(), scope.h) << " crossings, excursion "
                              << LargestExcursion(traceOf(), scope.h);
        audio.Release();
        ASSERT_TRUE(driver.RunUntil([&] { return audio.RecentPeak() < 1e-5f; }, 30s))
            << "still sounding at " << audio.RecentPeak();
    }
    driver.Close();
}

class JuceHostEditorScope : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    ScopedDataRoot dataRoot;
};

// JUCE's host opens the editor at "100%", the smallest resolution; the
// scope prints its texts in boxes from (10, 10) and (10, 40) in a font that
// the resolution does not scale, so its view must hold them: each line drawn
// and clear of the view's right edge, the period's line clear of its bottom.
TEST_F(JuceHostEditorScope, ItsRateAndPeriodShowWholeInItsViewAtTheSmallestResolution)
{
    using namespace std::chrono_literals;
    ASSERT_FALSE(dataRoot.Path().empty());
    JuceEditorDriver driver(dataRoot.Path() + "/editor-map.xml");
    ASSERT_EQ(driver.Open(format, kMeterSampleRate, kMeterBlockSize), "");
    ASSERT_TRUE(driver.MapHolds([&](const EditorMap& map) {
        return map.width == driver.Editor().getWidth() && map.Control("OutputScope") != nullptr;
    })) << "no oscilloscope in the editor's map";
    const EditorMapView scope = *driver.Map().Control("OutputScope");
    const struct
    {
        const char* line;
        int top;
        int bottom;
    } lines[] = {{"rate", 10, 40}, {"period", 40, 70}};
    constexpr int kMargin = 3;
    Snapshot picture;
    // A line's glyphs are a few dozen pixels at least.
    const auto drawn = [&] {
        picture = Capture(driver.XDisplay(), driver.EditorWindow(), scope.w, scope.h, scope.x, scope.y);
        return picture.IsValid() && std::all_of(std::begin(lines), std::end(lines), [&](const auto& line) {
                   return ScopeTextBox(picture, line.top, line.bottom).pixels > 40;
               });
    };
    ASSERT_TRUE(driver.RunUntil(drawn, 10s)) << "the scope's texts are not drawn in its " << scope.w << "x"
                                              << scope.h << " view";
    for (const auto& line : lines) {
        SCOPED_TRACE(line.line);
        const TextBox box = ScopeTextBox(picture, line.top, line.bottom);
        EXPECT_GE(box.left, 10 - 1);
        EXPECT_LT(box.right, scope.w - kMargin) << "the line runs into the right edge of the " << scope.w
                                                << " pixels wide view";
        EXPECT_LT(box.bottom, std::min(line.bottom, scope.h - kMargin))
            << "the line runs into the bottom of the " << scope.h << " pixels high view";
    }
    driver.Close();
}
} // namespace
