// What the open editor costs a host on the SDK's interfaces: the audio blocks
// with the editor closed and open (its goal: the worst block open within 10 %
// of closed), the processor time of an open editor with nothing changing
// (goal: under 2 % of one core) and the frames it draws meanwhile (goal:
// none), and the time from a host's parameter change to the knob's new
// picture on the screen (goal: under 50 ms).

#include "basictools/text/CNumberText.h"
#include "product/plugin/hosttests/EditorBenchDisplay.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/PlainAudioBlock.h"
#include "product/plugin/hosttests/EditorSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The frame's interface ids: this program links the SDK's base library only,
// which leaves the editor interfaces' ids to the host that offers them.
namespace Steinberg {
DEF_CLASS_IID(IPlugFrame)
namespace Linux {
DEF_CLASS_IID(IRunLoop)
} // namespace Linux
} // namespace Steinberg

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlockFrames = 256;

std::string BenchFolder()
{
    static const std::string folder = [] {
        const auto root = std::filesystem::temp_directory_path() / "kestrolyn-editor-perf-bench";
        std::filesystem::create_directories(root);
        setenv("KESTROLYN_DATA_ROOT", root.c_str(), 1);
        return root.string();
    }();
    return folder;
}

PlainModule& Module()
{
    BenchFolder();
    UseOwnBenchDisplay();
    static PlainModule* module = new PlainModule();
    return *module;
}

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Blocks at the pace of real time with a held chord, the cutoff swept by
// the host's automation; the milliseconds each block took.
std::vector<double> RealTimeBlocks(Vst::IAudioProcessor& processor, Vst::ParamID cutoff, int count,
                                   int64& projectTime)
{
    PlainStereoBlock output(kBlockFrames, kSampleRate);
    output.context.projectTimeSamples = projectTime;
    PlainEventList notes;
    for (int16 pitch : {48, 55, 60, 64})
        notes.AddNoteOn(pitch);
    PlainEventList none;
    PlainParameterChanges changes(1);
    const auto blockLength =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kBlockFrames / kSampleRate));
    std::vector<double> blockMs;
    blockMs.reserve(static_cast<size_t>(count));
    auto due = std::chrono::steady_clock::now();
    for (int block = 0; block < count; ++block) {
        changes.queues[0] = PlainPointQueue(cutoff, 0.3 + 0.4 * ((block / 10) % 2));
        Vst::ProcessData data = output.Data(projectTime == 0 && block == 0 ? &notes : &none, &changes);
        std::this_thread::sleep_until(due);
        const auto start = std::chrono::steady_clock::now();
        processor.process(data);
        blockMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(output.left.data());
        output.Advance();
        due += blockLength;
    }
    projectTime = output.context.projectTimeSamples;
    return blockMs;
}

// The voluntary context switches so far of all the process's threads: each
// is a thread waking from a wait, which a busy machine does not inflate as
// it does processor time.
double ProcessWakeups()
{
    double wakeups = 0.0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                wakeups += Vellmar::ParseDoubleC(line.c_str() + line.find(':') + 1);
    }
    return wakeups;
}

// The processor time so far, in milliseconds, of the process's threads
// whose name starts with "llvmpipe": the software rasteriser's, one per core
// once an OpenGL context of it was made (they stay, idle, after it).
double RasteriserMilliseconds()
{
    double ticks = 0.0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("llvmpipe", 0) != 0)
            continue;
        // Fields 14 and 15 of stat, after the parenthesised name: user and system time.
        std::ifstream statFile(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        double user = 0.0;
        double system = 0.0;
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index == 14)
                user = Vellmar::ParseDoubleC(field.c_str());
            if (index == 15)
                system = Vellmar::ParseDoubleC(field.c_str());
        }
        ticks += user + system;
    }
    return 1000.0 * ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The host's UI thread: the instance lives there, its editor opens and closes
// on request, and while open the host's automation also reaches the
// controller, as hosts mirror it, every 20 ms.
class UiThread
{
public:
    UiThread()
    {
        thread = std::thread([this] { Run(); });
        while (!ready.load())
            std::this_thread::sleep_for(1ms);
    }
    ~UiThread()
    {
        stop.store(true);
        thread.join();
    }
    const std::string& Error() const { return error; }
    PlainInstance& Instance() { return session.Instance(); }
    Vst::ParamID Cutoff() const { return cutoff; }
    // Asks for the editor open or closed and waits until it is.
    void SetOpen(bool open)
    {
        wantOpen.store(open);
        while (isOpen.load() != open && error.empty())
            std::this_thread::sleep_for(1ms);
    }

private:
    void Run()
    {
        error = session.Start(true);
        if (error.empty())
            cutoff = session.Instance().FindParameter(u"Cutoff");
        ready.store(true);
        int tick = 0;
        while (!stop.load() && error.empty()) {
            if (wantOpen.load() != isOpen.load()) {
                if (wantOpen.load())
                    error = session.OpenView();
                else
                    session.CloseView();
                isOpen.store(wantOpen.load());
            }
            session.Run(20ms);
            if (isOpen.load())
                session.Instance().Controller()->setParamNormalized(cutoff, 0.3 + 0.4 * (++tick % 2));
        }
        session.Close();
    }

    PlainEditorSession session{Module(), ""};
    std::string error;
    Vst::ParamID cutoff = Vst::kNoParamId;
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> wantOpen{false};
    std::atomic<bool> isOpen{false};
    std::thread thread;
};

// 1500 real-time blocks with the editor closed, then 1500 with it open.
// Counters in milliseconds: "closed_worst_ms", "closed_p99_ms",
// "closed_mean_ms" and the same for "open_"; "open_worst_over_closed" is the
// ratio of the worst blocks (goal: at most 1.1). The audio thread waits on
// no lock of the editor's. On a machine without a graphics processor the
// editor draws with JUCE's software renderer, since the software
// rasteriser's threads (one per core) would take the processor from the
// audio thread: "open_rasteriser_ms" is their processor time while the
// open blocks ran (0; KESTROLYN_FORCE_OPENGL=1 keeps the OpenGL path to
// compare).
void BM_AudioBlocksEditorOpenVersusClosed(benchmark::State& state)
{
    constexpr int kBlocks = 1500;
    UiThread ui;
    if (!ui.Error().empty()) {
        state.SkipWithError(ui.Error().c_str());
        return;
    }
    std::vector<double> closed;
    std::vector<double> open;
    double rasteriserMs = 0.0;
    for (auto _ : state) {
        int64 projectTime = 0;
        RealTimeBlocks(*ui.Instance().Processor(), ui.Cutoff(), 200, projectTime);
        closed = RealTimeBlocks(*ui.Instance().Processor(), ui.Cutoff(), kBlocks, projectTime);
        ui.SetOpen(true);
        std::this_thread::sleep_for(500ms);
        const double rasteriserBefore = RasteriserMilliseconds();
        open = RealTimeBlocks(*ui.Instance().Processor(), ui.Cutoff(), kBlocks, projectTime);
        rasteriserMs = RasteriserMilliseconds() - rasteriserBefore;
        ui.SetOpen(false);
        if (!ui.Error().empty()) {
            state.SkipWithError(ui.Error().c_str());
            return;
        }
    }
    const auto worst = [](const std::vector<double>& ms) { return *std::max_element(ms.begin(), ms.end()); };
    const auto mean = [](const std::vector<double>& ms) {
        return std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    };
    const auto p99 = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() * 99 / 100];
    };
    state.counters["closed_p99_ms"] = p99(closed);
    state.counters["open_p99_ms"] = p99(open);
    state.counters["closed_worst_ms"] = worst(closed);
    state.counters["closed_mean_ms"] = mean(closed);
    state.counters["open_worst_ms"] = worst(open);
    state.counters["open_mean_ms"] = mean(open);
    state.counters["open_worst_over_closed"] = worst(open) / worst(closed);
    state.counters["open_rasteriser_ms"] = rasteriserMs;
}
BENCHMARK(BM_AudioBlocksEditorOpenVersusClosed)->Unit(benchmark::kMillisecond)->Iterations(1);

// An open editor with nothing changing, its host's loop running its timers
// for three seconds after one to settle: "idle_cpu_percent" is the process's
// processor time over the wall time in percent of one core (goal: under 2),
// "closed_cpu_percent" the same with the instance's editor closed (the
// host's loop and the module alone) and "editor_cpu_percent" the difference,
// the editor's own share. Then the editor opened again with its
// map, which tells "idle_frames", the frames its renderer drew in three idle
// seconds (goal: 0).
void BM_IdleEditor(benchmark::State& state)
{
    PlainEditorSession session(Module(), "");
    if (const std::string error = session.Start(false); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto cpuPercent = [&] {
        session.Run(1000ms);
        const double cpuBefore = ProcessSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        session.Run(3000ms);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        return 100.0 * (ProcessSeconds() - cpuBefore) / wall;
    };
    double closed = 0.0;
    double open = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        closed = cpuPercent();
        if (const std::string error = session.OpenView(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        open = cpuPercent();
        session.CloseView();

        session.SetMapPath(BenchFolder() + "/idle-editor-map.xml");
        if (const std::string error = session.OpenView(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        session.Run(1000ms);
        session.WaitForMap([](const EditorMap& m) { return !m.views.empty(); });
        const uint64_t framesBefore = session.Map().frames;
        session.Run(3000ms);
        session.WaitForMap([](const EditorMap&) { return true; });
        frames = static_cast<double>(session.Map().frames - framesBefore);
        session.CloseView();
        session.SetMapPath("");
    }
    state.counters["closed_cpu_percent"] = closed;
    state.counters["idle_cpu_percent"] = open;
    state.counters["editor_cpu_percent"] = open - closed;
    state.counters["idle_frames"] = frames;
    session.Close();
}
BENCHMARK(BM_IdleEditor)->Unit(benchmark::kMillisecond)->Iterations(1);

// The editor opened by a host: createView, setFrame, attached and the
// window sized, each iteration on a new instance, then opened again on the
// same one. Counters in milliseconds, means over the iterations:
// "first_open_ms" (goal: under 300) and "again_open_ms" (goal: under 150)
// the host's call until the view is attached; "first_open_cpu_ms" and
// "again_open_cpu_ms" the process's processor time from createView through
// the 300 ms of the host's loop after it, the first pictures drawn;
// "process_first_open_ms" the process's very first open, no cache of the
// module's warm yet.
void BM_EditorOpenFirstAndAgain(benchmark::State& state)
{
    double first = 0.0, again = 0.0, firstCpu = 0.0, againCpu = 0.0, processFirst = -1.0;
    int count = 0;
    for (auto _ : state) {
        PlainEditorSession session(Module(), "");
        if (const std::string error = session.Start(false); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int open = 0; open < 2; ++open) {
            const double cpuBefore = ProcessSeconds();
            if (const std::string error = session.OpenView(); !error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
            const double cpuMs = 1000.0 * (ProcessSeconds() - cpuBefore);
            (open == 0 ? first : again) += session.LastOpenMs();
            (open == 0 ? firstCpu : againCpu) += cpuMs;
            if (processFirst < 0.0)
                processFirst = session.LastOpenMs();
            session.CloseView();
            session.Run(100ms);
        }
        session.Close();
        ++count;
    }
    state.counters["first_open_ms"] = first / count;
    state.counters["again_open_ms"] = again / count;
    state.counters["first_open_cpu_ms"] = firstCpu / count;
    state.counters["again_open_cpu_ms"] = againCpu / count;
    state.counters["process_first_open_ms"] = processFirst;
}
BENCHMARK(BM_EditorOpenFirstAndAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

// The pages of the idle benchmark: the header's tab to show, then the view
// clicked on it (none when null) and the view it shows, or the undo history
// opened over it; the first effect slot's type set before (its value index,
// 0: as it starts) and the view it shows; whether the host's audio thread
// plays silence meanwhile (the instance activated), so that the live views
// (meters, oscilloscope, voice lights, envelope dots, effect screens) get
// their unchanging data.
struct IdleEditorPage
{
    const char* label;
    const char* tab;
    const char* click = nullptr;
    const char* shows = nullptr;
    bool history = false;
    int effectType = 0;
    const char* effectShows = nullptr;
    bool audio = false;
};
const IdleEditorPage kIdleEditorPages[] = {
    {"MAIN", "MAIN"},
    {"EFFECTS", "EFFECTS"},
    {"MATRIX", "MATRIX"},
    {"BROWSER", "BROWSER"},
    {"BROWSER+playlists", "BROWSER", "Browser Side Playlists Tab", "New Playlist"},
    {"BROWSER+live", "BROWSER", "Browser Side Live Tab", "Live Next Preset"},
    {"MIDI", "MIDI"},
    {"MAIN+macros", "MAIN", "MacrosEdit", "Macro 8 Tab"},
    {"MAIN+history", "MAIN", nullptr, nullptr, true},
    {"MAIN+audio", "MAIN", nullptr, nullptr, false, 0, nullptr, true},
    {"MAIN+macros+audio", "MAIN", "MacrosEdit", "Macro 8 Tab", false, 0, nullptr, true},
    {"EFFECTS+reverb+audio", "EFFECTS", nullptr, nullptr, false, 1, "FX1_ReverbScreen", true},
    {"EFFECTS+compressor+audio", "EFFECTS", nullptr, nullptr, false, 9, "FX1_CompressorScreen", true},
    {"EFFECTS+eq+audio", "EFFECTS", nullptr, nullptr, false, 13, "FX1_ParamEqScreen", true},
};

// The steps of the controller's parameter (0: continuous or not listed).
int32 ParameterSteps(Vst::IEditController& controller, Vst::ParamID id)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i) {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == kResultOk && info.id == id)
            return info.stepCount;
    }
    return 0;
}
constexpr int kIdleEditorPageCount = static_cast<int>(std::size(kIdleEditorPages));

// The shown button (no parameter) whose upper-cased name holds the tab's title.
const EditorMapView* IdleEditorTab(const EditorMap& map, const std::string& tab)
{
    for (const EditorMapView& view : map.views) {
        std::string name = view.name;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (view.showing && view.params.empty() && view.w > 0 && view.h > 0 && name.find(tab) != std::string::npos)
            return &view;
    }
    return nullptr;
}

// The names of the shown views: which page shows.
std::vector<std::string> IdleEditorShown(const EditorMap& map)
{
    std::vector<std::string> shown;
    for (const EditorMapView& view : map.views)
        if (view.showing && view.w > 0 && view.h > 0)
            shown.push_back(view.name);
    return shown;
}

// The idle editor with each page shown (argument: index of kIdleEditorPages).
// The page is chosen in a view that writes its map, measured in a new view
// of the same instance that writes none (the map's writing would count),
// then checked still shown in a third view with its map, which also counts
// "idle_frames" over three idle seconds (goal: 0). "idle_cpu_percent" is
// the process's processor time over three seconds of the host's loop after
// one to settle, in percent of one core (goal: under 2); "closed_cpu_percent"
// the same before the editor was opened, "editor_cpu_percent" the difference;
// "idle_wakeups_per_s" and "closed_wakeups_per_s" the threads' wakings per
// second over the same spans, steadier than the time on a loaded machine,
// "editor_wakeups_per_s" the difference. The closed figure is the module's
// with no editor (its statistics worker wakes every millisecond), not the
// host loop's, which sleeps until a descriptor or a timer of the plug-in's.
// With the host's audio thread playing silence, the closed figures count its
// blocks too, and "editor_cpu_percent" is the editor's share beside them.
void BM_IdleEditorPage(benchmark::State& state)
{
    const IdleEditorPage& page = kIdleEditorPages[static_cast<size_t>(state.range(0))];
    state.SetLabel(page.label);
    const std::string mapPath = BenchFolder() + "/idle-page-map.xml";
    std::filesystem::remove(mapPath);
    PlainEditorSession session(Module(), mapPath);
    if (const std::string error = session.Start(page.audio); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (page.effectType > 0) {
        Vst::IEditController& controller = *session.Instance().Controller();
        const Vst::ParamID type = session.Instance().FindParameter(u"FX 1 Module Type");
        const int32 steps = ParameterSteps(controller, type);
        if (type == Vst::kNoParamId || steps < page.effectType) {
            state.SkipWithError("no effect type parameter of that many steps");
            return;
        }
        controller.setParamNormalized(type, static_cast<double>(page.effectType) / steps);
    }
    auto audio = std::make_unique<PlainSilentAudio>(page.audio ? session.Instance().Processor() : nullptr,
                                                    kBlockFrames, kSampleRate);
    double wakeupsPerSecond = 0.0;
    const auto cpuPercent = [&] {
        session.Run(1000ms);
        const double cpuBefore = ProcessSeconds();
        const double wakeupsBefore = ProcessWakeups();
        const auto wallBefore = std::chrono::steady_clock::now();
        session.Run(3000ms);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        wakeupsPerSecond = (ProcessWakeups() - wakeupsBefore) / wall;
        return 100.0 * (ProcessSeconds() - cpuBefore) / wall;
    };
    double closed = 0.0, open = 0.0, frames = 0.0, closedWakeups = 0.0, openWakeups = 0.0;
    for (auto _ : state) {
        closed = cpuPercent();
        closedWakeups = wakeupsPerSecond;
        if (const std::string error = session.OpenView(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (!session.WaitForMap([&](const EditorMap& m) { return IdleEditorTab(m, page.tab) != nullptr; })) {
            state.SkipWithError("no tab of the page in the editor's map");
            return;
        }
        const EditorMapView tab = *IdleEditorTab(session.Map(), page.tab);
        Click(session.Host().display, session.Host().window, tab.x + tab.w / 2, tab.y + tab.h / 2);
        session.Run(800ms);
        if (page.click != nullptr) {
            if (!session.WaitForMap([&](const EditorMap& m) {
                    const EditorMapView* view = m.Button(page.click);
                    return view != nullptr && view->showing;
                })) {
                state.SkipWithError("the view to click is not shown");
                return;
            }
            const EditorMapView view = *session.Map().Button(page.click);
            Hover(session.Host().display, session.Host().window, view.x + view.w / 2, view.y + view.h / 2);
            session.Run(100ms);
            Click(session.Host().display, session.Host().window, view.x + view.w / 2, view.y + view.h / 2);
            if (!session.WaitForMap([&](const EditorMap& m) {
                    const EditorMapView* shown = m.Button(page.shows);
                    return shown != nullptr && shown->showing;
                })) {
                state.SkipWithError("the click did not show its view");
                return;
            }
        }
        if (page.effectShows != nullptr && !session.WaitForMap([&](const EditorMap& m) {
                const EditorMapView* shown = m.Button(page.effectShows);
                return shown != nullptr && shown->showing;
            })) {
            state.SkipWithError("the effect page does not show its screen");
            return;
        }
        if (page.history) {
            if (!session.WaitForMap([](const EditorMap& m) {
                    const EditorMapView* button = m.Button("ShowHistory");
                    return button != nullptr && button->showing;
                })) {
                state.SkipWithError("no history button shown");
                return;
            }
            const EditorMapView button = *session.Map().Button("ShowHistory");
            // A button takes a release only while hovered.
            Hover(session.Host().display, session.Host().window, button.x + button.w / 2, button.y + button.h / 2);
            session.Run(100ms);
            Click(session.Host().display, session.Host().window, button.x + button.w / 2, button.y + button.h / 2);
            if (!session.WaitForMap([](const EditorMap& m) { return m.history.showing; })) {
                state.SkipWithError("the history did not open");
                return;
            }
        }
        session.Run(500ms);
        session.WaitForMap([](const EditorMap&) { return true; });
        const std::vector<std::string> chosen = IdleEditorShown(session.Map());
        const bool historyChosen = session.Map().history.showing;
        session.CloseView();

        session.SetMapPath("");
        if (const std::string error = session.OpenView(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        open = cpuPercent();
        openWakeups = wakeupsPerSecond;
        session.CloseView();

        std::filesystem::remove(mapPath);
        session.SetMapPath(mapPath);
        if (const std::string error = session.OpenView(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        session.Run(1000ms);
        if (!session.WaitForMap([&](const EditorMap& m) {
                return IdleEditorShown(m) == chosen && m.history.showing == historyChosen;
            }, 5s)) {
            state.SkipWithError("a new view did not show the page chosen in the one before");
            return;
        }
        const uint64_t framesBefore = session.Map().frames;
        session.Run(3000ms);
        session.WaitForMap([](const EditorMap&) { return true; });
        frames = static_cast<double>(session.Map().frames - framesBefore);
        session.CloseView();
    }
    state.counters["closed_cpu_percent"] = closed;
    state.counters["idle_cpu_percent"] = open;
    state.counters["editor_cpu_percent"] = open - closed;
    state.counters["idle_frames"] = frames;
    state.counters["closed_wakeups_per_s"] = closedWakeups;
    state.counters["idle_wakeups_per_s"] = openWakeups;
    state.counters["editor_wakeups_per_s"] = openWakeups - closedWakeups;
    audio.reset();
    session.Close();
}
BENCHMARK(BM_IdleEditorPage)->DenseRange(0, kIdleEditorPageCount - 1)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the host's setParamNormalized of "Cutoff" to the knob's new picture
// on the screen, the host's loop running meanwhile; each iteration's time is
// that span (goal: under 50 ms), alternately to 0.2 and 0.8.
void BM_ParameterChangeToKnobRepaint(benchmark::State& state)
{
    const std::string map = BenchFolder() + "/repaint-editor-map.xml";
    PlainEditorSession session(Module(), map);
    if (const std::string error = session.Open(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!session.WaitForMap([](const EditorMap& m) { return m.Control("Cutoff") != nullptr; })) {
        state.SkipWithError("no shown cutoff control in the editor's map");
        return;
    }
    const EditorMapView knob = *session.Map().Control("Cutoff");
    const Vst::ParamID cutoff = session.Instance().FindParameter(u"Cutoff");
    int toggle = 0;
    for (auto _ : state) {
        session.Run(100ms);
        const Snapshot before = session.Screen(knob.w, knob.h, knob.x, knob.y);
        const auto start = std::chrono::steady_clock::now();
        session.Instance().Controller()->setParamNormalized(cutoff, ++toggle % 2 != 0 ? 0.2 : 0.8);
        bool changed = false;
        while (!changed && std::chrono::steady_clock::now() - start < 2s) {
            session.Run(1ms);
            changed = session.Screen(knob.w, knob.h, knob.x, knob.y).Differing(before, 0, 0, knob.w, knob.h, 24) > 0;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!changed) {
            state.SkipWithError("the knob did not change on the screen");
            break;
        }
    }
    session.Close();
}
BENCHMARK(BM_ParameterChangeToKnobRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace
