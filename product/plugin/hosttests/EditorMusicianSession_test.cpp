// A musician's whole session through the built bundle, with synthetic mouse
// and keys only, values read as the host reads them: a key of the on-screen
// keyboard pressed sounds its note and lights, the amp envelope's release
// dragged on MAIN, PRESSURE routed to the cutoff and focused shows its amount
// on the cutoff's knob alone; "bass" typed lists the presets named so, a bass
// found by the search's type and loaded, its cutoff turned, undone, redone and
// compared with B, saved as "My Bass" with a tag (keeping its type, subtype and
// genres); the load undone brings the sound before it back; "My Bass" found
// again by the tag and put into a new playlist, CC 74 learnt on the
// resonance; then the host's state restored into a fresh instance holds the
// sound (the dragged release with it), the current preset, the playlist,
// which steps live to "My Bass" and its turned cutoff, and the assignment.
// The same steps run through a host on the SDK's interfaces and through
// JUCE's VST3 hosting. Pictures of the steps go into the build tree
// (screenshots/musician-*).
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr double kMusicianSessionRate = 48000.0;
constexpr int kMusicianSessionBlock = 256;
constexpr int kMusicianSessionController = 74;
constexpr const char* kMusicianSessionPreset = "My Bass";
constexpr const char* kMusicianSessionPlaylist = "Gig";
// The first of the built-in colour tags, the first chip of the save popup's
// tags and the first row of the tags list.
constexpr const char* kMusicianSessionTagRow = "Tags List_Item_0";
constexpr const char* kMusicianSessionTagChip = "PresetSavePopup Save Viewer Tags filters button 0";

// The skin's colour of a focused source's amounts.
constexpr uint32_t kMusicianSessionModulationShown = 0x5FD38A;
// Cutoff among the matrix destinations (after "None", of 40), and a cell's
// plain 0.5 of -1..1.
constexpr double kMusicianSessionCutoffSelected = 12.0 / 40.0;
constexpr double kMusicianSessionHalfAmount = 0.75;
constexpr const char* kMusicianSessionLoadStep = "Preset Load : ";

// The host's side of the steps, whichever host runs the editor: the map,
// the run loop, X events to the editor's window, values read from the
// plug-in's controller, controllers and automation sent as a host sends them.
class MusicianSessionHost
{
public:
    virtual ~MusicianSessionHost() = default;

    virtual bool WaitForMap(const std::function<bool(const EditorMap&)>& condition,
                            std::chrono::milliseconds bound = 8s) = 0;
    virtual const EditorMap& Map() const = 0;
    virtual void Run(std::chrono::milliseconds duration) = 0;
    virtual Display* XDisplay() = 0;
    // The window the editor's views are placed in.
    virtual Window EditorWindow() = 0;
    virtual Snapshot Screen() = 0;
    // The value the controller holds once the module's message thread ran
    // the work queued before (a state save runs after it).
    virtual double Stored(Vst::ParamID id) = 0;
    // A controller move on channel 1 as the host delivers it.
    virtual void SendController(int controller, int value) = 0;
    // A value the host sets, as automation does.
    virtual void HostSets(Vst::ParamID id, double value) = 0;
    // The host's state of the instance, and its restore.
    virtual std::string State() = 0;
    virtual bool Restore(const std::string& state) = 0;
    // Whether the instance's own state names the preset as its current one.
    virtual bool CurrentPresetIs(const std::string& name) = 0;
    // Blocks worth the audio time rendered with no note of the host's, the
    // editor's own notes in them; the sum of the squares of their samples.
    virtual double Played(std::chrono::milliseconds audioTime) = 0;
    // The picture of the view's rectangle.
    virtual Snapshot ScreenOf(const EditorMapView& view) = 0;
    // Whether the host's own value of the parameter, as the plug-in's edits
    // left it, comes to satisfy the condition; the value then.
    virtual bool HostGets(Vst::ParamID id, const std::function<bool(double)>& condition, double& value) = 0;

    // Clicks the tab and waits until the page shows the view.
    virtual bool ShowPage(const std::string& tab, const std::string& pageView)
    {
        return ClickWhenShown(tab) && WaitShown(pageView);
    }
    bool WaitShown(const std::string& name, bool shown = true)
    {
        return WaitForMap([&](const EditorMap& map) { return (ShownView(map, name) != nullptr) == shown; });
    }
    // Clicks the centre of the shown view, the pointer entering first.
    bool ClickWhenShown(const std::string& name)
    {
        if (!WaitShown(name))
            return false;
        const EditorMapView view = *ShownView(Map(), name);
        ClickAt(view.x + view.w / 2, view.y + view.h / 2);
        return true;
    }
    void ClickAt(int x, int y)
    {
        Hover(XDisplay(), EditorWindow(), x, y);
        Run(100ms);
        Click(XDisplay(), EditorWindow(), x, y);
    }
    bool Becomes(Vst::ParamID id, const std::function<bool(double)>& condition)
    {
        for (int i = 0; i < 100; ++i) {
            if (condition(Stored(id)))
                return true;
            Run(30ms);
        }
        return condition(Stored(id));
    }
    bool Reports(Vst::ParamID id, double wanted)
    {
        return Becomes(id, [&](double value) { return std::abs(value - wanted) < 1e-4; });
    }
    // The knob of the parameter dragged up by the pixels; the value then. The
    // pause after it ends the undo system's grouping of quick changes.
    double TurnUp(const std::string& param, Vst::ParamID id, int pixels)
    {
        const EditorMapView* knob = Map().Control(param);
        EXPECT_NE(knob, nullptr) << param << " is not shown";
        if (knob == nullptr)
            return -1.0;
        const double before = Stored(id);
        const int x = knob->x + knob->w / 2;
        const int y = knob->y + knob->h / 2;
        Hover(XDisplay(), EditorWindow(), x, y);
        Run(100ms);
        Drag(XDisplay(), EditorWindow(), x, y, -pixels);
        EXPECT_TRUE(Becomes(id, [&](double value) { return value > before + 0.01; })) << "the drag raised no " << param;
        Run(400ms);
        return Stored(id);
    }
    // Sends the controller's value until the parameter settles near the wanted one.
    bool Follows(Vst::ParamID id, int controller, int value, double wanted)
    {
        for (int i = 0; i < 20; ++i) {
            SendController(controller, value);
            if (std::abs(Stored(id) - wanted) < 0.02)
                return true;
        }
        return false;
    }
    // The controller's values of the parameters the factory presets set and
    // the editor binds (the sound), by name.
    std::map<std::string, double> Sound()
    {
        static const std::set<std::string> names = PresetParameterNames();
        std::map<std::string, double> values;
        for (const EditorMapView& view : Map().views)
            for (size_t i = 0; i < view.params.size() && i < view.paramIds.size(); ++i)
                if (names.count(view.params[i]) != 0 && values.count(view.params[i]) == 0)
                    values.emplace(view.params[i], Stored(view.paramIds[i]));
        return values;
    }
    void Picture(const std::string& step)
    {
        Run(300ms);
        EXPECT_TRUE(WriteScreenshot(Screen(), picturePrefix + step + ".png"));
    }
    // Types the text into the text field at the point over its former text.
    void ReplaceText(int x, int y, const char* text)
    {
        ClickAt(x, y);
        Run(200ms);
        PressKey(XDisplay(), EditorWindow(), XK_End);
        for (int i = 0; i < 48; ++i)
            PressKey(XDisplay(), EditorWindow(), XK_BackSpace);
        TypeText(XDisplay(), EditorWindow(), x, y, text);
        Run(200ms);
    }

    // The identifier the view binds the parameter to; kNoParamId when it does not.
    Vst::ParamID Bound(const std::string& viewName, const std::string& param)
    {
        const EditorMapView* view = ShownView(Map(), viewName);
        if (view != nullptr)
            for (size_t i = 0; i < view->params.size() && i < view->paramIds.size(); ++i)
                if (view->params[i] == param)
                    return view->paramIds[i];
        return Vst::kNoParamId;
    }
    // The shown view's value once the editor ran its latest changes; -1 while not shown.
    double ValueOf(const std::string& name)
    {
        Run(60ms);
        return WaitShown(name) ? ShownView(Map(), name)->value : -1.0;
    }
    // A press on the view's centre, moved until the map shows its value
    // within the tolerance of the wanted one.
    bool DragTo(const std::string& name, double wanted, double tolerance)
    {
        if (!WaitShown(name))
            return false;
        const EditorMapView view = *ShownView(Map(), name);
        return DragToValue(XDisplay(), EditorWindow(), view.x + view.w / 2, view.y + view.h / 2, wanted, tolerance,
                           [&] { return ValueOf(name); }, Runner());
    }
    // Pixels of the colour on the shown view; -1 while it does not show.
    int PixelsOn(const std::string& name, uint32_t colour)
    {
        if (!WaitShown(name))
            return -1;
        return ColourPixels(ScreenOf(*ShownView(Map(), name)), colour);
    }
    bool PixelsBecome(const std::string& name, uint32_t colour, const std::function<bool(int)>& condition)
    {
        for (int i = 0; i < 50; ++i) {
            if (condition(PixelsOn(name, colour)))
                return true;
            Run(100ms);
        }
        return false;
    }
    void LeaveTheEditor() { KestrolynHostTests::LeaveTheEditor(XDisplay(), EditorWindow(), Runner()); }
    // The undo history's states as its list shows them, opened and closed
    // again from the header.
    std::vector<EditorMapHistoryRow> History()
    {
        return ReadUndoHistory(
            [this] { return ClickWhenShown("ShowHistory"); },
            [this](const std::function<bool(const EditorMap&)>& condition) { return WaitForMap(condition); },
            [this]() -> const EditorMap& { return Map(); }, false);
    }
    RunFor Runner()
    {
        return [this](std::chrono::milliseconds time) { Run(time); };
    }
    // Reads the sound until it equals the wanted one, a bounded number of times.
    bool SoundBecomes(const std::map<std::string, double>& wanted)
    {
        for (int i = 0; i < 20; ++i) {
            if (Sound() == wanted)
                return true;
            Run(100ms);
        }
        return Sound() == wanted;
    }

    // The pictures' file names start with it.
    std::string picturePrefix = "musician-";
};

// The editor on an activated instance at "100%" in a host on the SDK's interfaces.
class PlainMusicianSession : public MusicianSessionHost
{
public:
    PlainMusicianSession(const PlainModule& module, const std::string& mapPath) : session(module, mapPath) {}

    std::string Open() { return OpenEditorAt(session, 100, size, true); }
    void Close() { session.Close(); }
    PlainInstance& Instance() { return session.Instance(); }

    bool WaitForMap(const std::function<bool(const EditorMap&)>& condition, std::chrono::milliseconds bound) override
    {
        return session.WaitForMap(condition, bound);
    }
    const EditorMap& Map() const override { return session.Map(); }
    void Run(std::chrono::milliseconds duration) override { session.Run(duration); }
    Display* XDisplay() override { return session.Host().display; }
    Window EditorWindow() override { return session.Host().window; }
    Snapshot Screen() override { return session.Screen(size.getWidth(), size.getHeight()); }
    double Stored(Vst::ParamID id) override
    {
        Instance().GetState();
        return Instance().Controller()->getParamNormalized(id);
    }
    // The helper parameter the host's MIDI mapping names, changed in a block
    // of the processor and in the controller.
    void SendController(int controller, int value) override
    {
        FUnknownPtr<Vst::IMidiMapping> mapping(Instance().Controller());
        Vst::ParamID helper = Vst::kNoParamId;
        ASSERT_TRUE(mapping);
        ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, static_cast<Vst::CtrlNumber>(controller), helper),
                  kResultTrue);
        const double normalized = value / 127.0;
        EXPECT_TRUE(Instance().Play(20ms, {{helper, normalized}}));
        EXPECT_EQ(Instance().Controller()->setParamNormalized(helper, normalized), kResultOk);
        Run(50ms);
    }
    void HostSets(Vst::ParamID id, double value) override
    {
        EXPECT_TRUE(Instance().Play(20ms, {{id, value}}));
        EXPECT_EQ(Instance().Controller()->setParamNormalized(id, value), kResultOk);
        Run(100ms);
    }
    std::string State() override { return Instance().GetState(); }
    bool Restore(const std::string& state) override { return Instance().SetState(state) == kResultOk; }
    bool CurrentPresetIs(const std::string& name) override { return StateNamesPreset(Instance().GetState(), name); }
    double Played(std::chrono::milliseconds audioTime) override
    {
        double energy = 0.0;
        for (const float sample : Instance().Render(audioTime, {}))
            energy += static_cast<double>(sample) * sample;
        return energy;
    }
    Snapshot ScreenOf(const EditorMapView& view) override { return session.Screen(view.w, view.h, view.x, view.y); }
    bool HostGets(Vst::ParamID id, const std::function<bool(double)>& condition, double& value) override
    {
        return Instance().Host().WaitForEdit(id, condition, 3s, &value);
    }
    bool ShowPage(const std::string& tab, const std::string& pageView) override
    {
        return KestrolynHostTests::ShowPage(session, tab, pageView);
    }

private:
    PlainEditorSession session;
    ViewRect size;
};

// The editor through JUCE's VST3 hosting, on the desktop at its "100%"; the
// values are the plug-in's controller's, the controllers played in MIDI
// blocks on an audio thread of the test's.
class JuceMusicianSession : public MusicianSessionHost
{
public:
    JuceMusicianSession(juce::VST3PluginFormat& format, const std::string& mapPath) : format(format), driver(mapPath)
    {
        picturePrefix = "musician-juce-";
    }

    // Opens the editor on its main page; empty when it showed, else what failed.
    std::string Open()
    {
        const std::string error = driver.Open(format, kMusicianSessionRate, kMusicianSessionBlock);
        if (!error.empty())
            return error;
        return driver.MapHolds([](const EditorMap& m) { return m.Control("Cutoff") != nullptr; })
                   ? ""
                   : "the editor shows no cutoff";
    }
    void Close() { driver.Close(); }

    bool WaitForMap(const std::function<bool(const EditorMap&)>& condition, std::chrono::milliseconds bound) override
    {
        return driver.MapHolds(condition, bound);
    }
    const EditorMap& Map() const override { return driver.Map(); }
    void Run(std::chrono::milliseconds duration) override
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(duration.count()));
    }
    Display* XDisplay() override { return driver.XDisplay(); }
    Window EditorWindow() override { return driver.EditorWindow(); }
    Snapshot Screen() override
    {
        return Capture(driver.XDisplay(), driver.EditorWindow(), driver.Editor().getWidth(),
                       driver.Editor().getHeight());
    }
    double Stored(Vst::ParamID id) override { return driver.Stored(id); }
    void SendController(int controller, int value) override
    {
        driver.SendController(controller, value);
        Run(50ms);
    }
    void HostSets(Vst::ParamID id, double value) override
    {
        if (juce::AudioProcessorParameter* parameter = driver.HostParameter(id))
            parameter->setValue(static_cast<float>(value));
        Run(100ms);
    }
    std::string State() override
    {
        juce::MemoryBlock block;
        driver.Instance().getStateInformation(block);
        return std::string(static_cast<const char*>(block.getData()), block.getSize());
    }
    bool Restore(const std::string& state) override
    {
        driver.Instance().setStateInformation(state.data(), static_cast<int>(state.size()));
        return true;
    }
    bool CurrentPresetIs(const std::string& name) override
    {
        PlainStream stream;
        Vst::IComponent* component = GetComponent(driver.Instance());
        return component != nullptr && component->getState(&stream) == kResultOk
               && StateNamesPreset(stream.Bytes(), name);
    }
    double Played(std::chrono::milliseconds audioTime) override
    {
        const auto frames = static_cast<double>(audioTime.count()) * kMusicianSessionRate / 1000.0;
        return driver.Play(static_cast<int>(std::ceil(frames / kMusicianSessionBlock)));
    }
    Snapshot ScreenOf(const EditorMapView& view) override
    {
        return Capture(driver.XDisplay(), driver.EditorWindow(), view.w, view.h, view.x, view.y);
    }
    bool HostGets(Vst::ParamID id, const std::function<bool(double)>& condition, double& value) override
    {
        juce::AudioProcessorParameter* parameter = driver.HostParameter(id);
        if (parameter == nullptr)
            return false;
        for (int i = 0; i < 100; ++i) {
            value = parameter->getValue();
            if (condition(value))
                return true;
            Run(30ms);
        }
        return false;
    }

private:
    juce::VST3PluginFormat& format;
    JuceEditorDriver driver;
};

// What the steps find and keep for the later ones.
struct MusicianSessionStory
{
    std::string dataRoot;
    std::vector<FactoryPreset> basses;
    const FactoryPreset* loaded = nullptr;
    Vst::ParamID cutoff = Vst::kNoParamId;
    Vst::ParamID resonance = Vst::kNoParamId;
    double turned = 0.0;
    Vst::ParamID release = Vst::kNoParamId;
    double released = 0.0;
    // The sound on MAIN before the bass was loaded.
    std::map<std::string, double> beforeLoad;
};

// The files below the folder whose text holds the text.
int MusicianSessionFilesHolding(const juce::File& folder, const std::string& text)
{
    int count = 0;
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, true))
        count += file.loadFileAsString().contains(juce::String(text)) ? 1 : 0;
    return count;
}

// The playlist folders below the data root ("Playlists/<name>").
std::set<std::string> MusicianSessionPlaylists(const std::string& root)
{
    std::set<std::string> names;
    for (const juce::File& folder : juce::File(juce::String(root)).findChildFiles(juce::File::findDirectories, true))
        if (folder.getParentDirectory().getFileName() == "Playlists")
            names.insert(folder.getFileName().toStdString());
    return names;
}

juce::File MusicianSessionPlaylistFolder(const std::string& root, const std::string& name)
{
    for (const juce::File& folder : juce::File(juce::String(root)).findChildFiles(juce::File::findDirectories, true))
        if (folder.getParentDirectory().getFileName() == "Playlists" && folder.getFileName().toStdString() == name)
            return folder;
    return {};
}

// The user presets below the data root whose file name is the name.
std::vector<juce::File> MusicianSessionUserPresets(const std::string& root, const std::string& name)
{
    std::vector<juce::File> found;
    for (const juce::File& file : juce::File(juce::String(root)).findChildFiles(juce::File::findFiles, true))
        if (file.getFullPathName().contains("/User/") && !file.hasFileExtension("json")
            && file.getFileNameWithoutExtension().toStdString() == name)
            found.push_back(file);
    return found;
}

// Whether the text holds the word, without regard to the case of ASCII letters.
bool MusicianSessionHolds(const std::string& text, const std::string& word)
{
    return juce::String(text).containsIgnoreCase(juce::String(word));
}

// The search lists the presets whose name holds the word, by name, then
// those whose comment alone does (their files hold the word), and no other.
void MusicianSessionExpectSearchResults(const EditorMapPresetList& list, const std::string& word)
{
    std::vector<std::string> named;
    for (const FactoryPreset& preset : FactoryPresets())
        if (MusicianSessionHolds(preset.name, word))
            named.push_back(preset.name);
    std::sort(named.begin(), named.end(), [](const std::string& a, const std::string& b) {
        return juce::String(a).compareIgnoreCase(juce::String(b)) < 0;
    });
    ASSERT_FALSE(named.empty()) << "no factory preset is named with " << word;
    ASSERT_EQ(list.rows, static_cast<int>(list.names.size()));
    ASSERT_GE(list.names.size(), named.size()) << "the search lists fewer presets than are named with " << word;
    EXPECT_EQ(std::vector<std::string>(list.names.begin(), list.names.begin() + static_cast<long>(named.size())), named)
        << "the presets named with " << word << " do not come first, by name";
    const juce::File presets = juce::File(juce::String(BundleResources())).getChildFile("presets");
    for (size_t row = named.size(); row < list.names.size(); ++row) {
        EXPECT_FALSE(MusicianSessionHolds(list.names[row], word)) << list.names[row] << " is listed after the names";
        bool holds = false;
        for (const juce::File& file : presets.findChildFiles(juce::File::findFiles, true, juce::String(list.names[row])))
            holds = holds || MusicianSessionHolds(file.loadFileAsString().toStdString(), word);
        EXPECT_TRUE(holds) << list.names[row] << " does not hold " << word;
    }
}

// A press on middle C of the keyboard under the pages: the key lights and
// the processor's output sounds while it is held; the release darkens it.
void MusicianSessionPlayANote(MusicianSessionHost& editor)
{
    ASSERT_TRUE(editor.WaitShown("Keyboard_60")) << "no key of note 60 under the pages";
    EXPECT_LT(editor.Played(100ms), 1e-9) << "sound before any note";
    const EditorMapView key = *ShownView(editor.Map(), "Keyboard_60");
    // The lower part of the key, where no black key lies.
    const int x = key.x + key.w / 2;
    const int y = key.y + key.h * 7 / 8;
    Hover(editor.XDisplay(), editor.EditorWindow(), x, y);
    editor.Run(100ms);
    {
        HeldPointer press(editor.XDisplay(), editor.EditorWindow(), x, y);
        EXPECT_TRUE(editor.WaitForMap([](const EditorMap& map) { return KeyValue(map, 60) > 0.0; }))
            << "the pressed key does not light: " << KeyValue(editor.Map(), 60);
        double energy = 0.0;
        for (int i = 0; i < 40 && energy < 1e-6; ++i) {
            energy = editor.Played(50ms);
            editor.Run(20ms);
        }
        EXPECT_GT(energy, 1e-6) << "the key's note did not sound";
        editor.Picture("note");
    }
    EXPECT_TRUE(editor.WaitForMap([](const EditorMap& map) { return LitKeys(map).empty(); }))
        << "a key stays lit after the release";
}

// The amp envelope's release point dragged along the shape on MAIN: the
// host's release follows, its attack and decay stay.
void MusicianSessionDragTheRelease(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    ASSERT_TRUE(editor.WaitShown("AmpEnvsShape")) << "MAIN shows no amp envelope";
    const EditorMapView shape = *ShownView(editor.Map(), "AmpEnvsShape");
    const Vst::ParamID attack = editor.Bound("AmpEnvsShape", "AmpEnvs_Attack");
    const Vst::ParamID decay = editor.Bound("AmpEnvsShape", "AmpEnvs_Decay");
    story.release = editor.Bound("AmpEnvsShape", "AmpEnvs_Release");
    ASSERT_NE(attack, Vst::kNoParamId);
    ASSERT_NE(decay, Vst::kNoParamId);
    ASSERT_NE(story.release, Vst::kNoParamId);
    const double attacked = editor.Stored(attack);
    const double decayed = editor.Stored(decay);
    const double before = editor.Stored(story.release);
    const auto [x, y] = EnvelopeReleasePoint(shape, attacked, decayed, before);
    // A third of a slot, to the side with room.
    const double share = before < 0.6 ? 0.3 : -0.3;
    const int dx = static_cast<int>(std::lround(share * EnvelopeSlot(shape)));
    Hover(editor.XDisplay(), editor.EditorWindow(), x, y);
    editor.Run(100ms);
    {
        HeldPointer pointer(editor.XDisplay(), editor.EditorWindow(), x, y);
        editor.Run(50ms);
        for (int step = 1; step <= 6; ++step) {
            pointer.Move(dx * step / 6, 0);
            editor.Run(20ms);
        }
    }
    double hosts = -1.0;
    ASSERT_TRUE(editor.HostGets(story.release, [&](double value) { return std::abs(value - before) > 0.15; }, hosts))
        << "the drag left the host's release at " << hosts;
    ASSERT_TRUE(editor.Becomes(story.release, [&](double value) { return std::abs(value - before) > 0.15; }))
        << "the drag left the controller's release at " << editor.Stored(story.release);
    editor.Run(400ms);
    story.released = editor.Stored(story.release);
    EXPECT_NEAR(story.released, before + share, 2.0 / EnvelopeSlot(shape));
    ASSERT_TRUE(editor.HostGets(story.release, [&](double value) { return std::abs(value - story.released) < 1e-5; }, hosts))
        << "the host holds " << hosts << ", the controller " << story.released;
    EXPECT_NEAR(editor.Stored(attack), attacked, 1e-6) << "only the release moved";
    EXPECT_NEAR(editor.Stored(decay), decayed, 1e-6) << "only the release moved";
}

// MATRIX: row 1 (Pressure) routed to the cutoff at half; on MAIN the focused
// PRESSURE source shows the amount on the cutoff's knob and on no other, and
// focused again it shows none.
void MusicianSessionFocusAModulationSource(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    ASSERT_TRUE(editor.ShowPage("TabMatrix", "ModMatrix_Destination1")) << "the matrix page did not show";
    ASSERT_TRUE(editor.DragTo("ModMatrix_Destination1", kMusicianSessionCutoffSelected, 0.005));
    ASSERT_TRUE(editor.DragTo("ModMatrix_Row1_Col1_Amount", kMusicianSessionHalfAmount, 0.01));
    editor.Run(300ms);
    ASSERT_TRUE(editor.ShowPage("TabMain", "ModSourcePressure"));
    editor.LeaveTheEditor();
    EXPECT_EQ(editor.PixelsOn("Cutoff", kMusicianSessionModulationShown), 0) << "an amount shown with no source focused";
    ASSERT_TRUE(editor.ClickWhenShown("ModSourcePressure"));
    editor.LeaveTheEditor();
    EXPECT_TRUE(editor.PixelsBecome("Cutoff", kMusicianSessionModulationShown, [](int pixels) { return pixels > 30; }))
        << editor.PixelsOn("Cutoff", kMusicianSessionModulationShown) << " amount pixels on the cutoff";
    EXPECT_EQ(editor.PixelsOn("KestrolynVCF_Resonance", kMusicianSessionModulationShown), 0)
        << "the resonance shows an amount no cell routes";
    editor.Picture("modulation");
    ASSERT_TRUE(editor.ClickWhenShown("ModSourcePressure"));
    editor.LeaveTheEditor();
    EXPECT_TRUE(editor.PixelsBecome("Cutoff", kMusicianSessionModulationShown, [](int pixels) { return pixels == 0; }))
        << "the amount still shows with no source focused";
    story.beforeLoad = editor.Sound();
    ASSERT_FALSE(story.beforeLoad.empty());
    const auto release = story.beforeLoad.find("AmpEnvs_Release");
    ASSERT_NE(release, story.beforeLoad.end()) << "the sound holds no amp release";
    EXPECT_NEAR(release->second, story.released, 1e-6);
}

void MusicianSessionFindAndLoadABass(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    ASSERT_TRUE(editor.ShowPage("TabBrowser", "Liked")) << "the browser page did not show";
    ASSERT_TRUE(editor.WaitForMap([](const EditorMap& map) { return map.PresetList("PRL Body") != nullptr; }))
        << "the browser shows no preset list";
    const int everyPreset = editor.Map().PresetList("PRL Body")->rows;
    editor.ClickAt(BrowserPlaces::kSearchX, BrowserPlaces::kSearchY);
    editor.Run(200ms);
    TypeText(editor.XDisplay(), editor.EditorWindow(), BrowserPlaces::kSearchX, BrowserPlaces::kSearchY, "bass");
    // Past the search bar's pause the list holds what the text finds.
    editor.Run(700ms);
    editor.WaitForMap(
        [&](const EditorMap& map) {
            const EditorMapPresetList* list = map.PresetList("PRL Body");
            return list != nullptr && list->rows != everyPreset;
        },
        2s);
    const EditorMapPresetList* found = editor.Map().PresetList("PRL Body");
    ASSERT_NE(found, nullptr) << "the browser shows no preset list";
    ASSERT_NO_FATAL_FAILURE(MusicianSessionExpectSearchResults(*found, "bass"));
    editor.Picture("search");
    // The type the search found first ("Bass") filters the list.
    editor.ClickAt(BrowserPlaces::kTypeChipX, BrowserPlaces::kTypeChipY);
    editor.Run(500ms);
    editor.ClickAt(BrowserPlaces::kRowX, BrowserPlaces::kRowY);
    for (int wait = 0; wait < 40 && story.loaded == nullptr; ++wait) {
        editor.Run(100ms);
        for (const FactoryPreset& preset : story.basses)
            if (editor.CurrentPresetIs(preset.name))
                story.loaded = &preset;
    }
    ASSERT_NE(story.loaded, nullptr) << "the first result loaded no preset of the type Bass";
    editor.Picture("loaded");
}

void MusicianSessionTurnUndoRedoAndCompare(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    ASSERT_TRUE(editor.ClickWhenShown("TabMain"));
    ASSERT_TRUE(editor.WaitForMap([](const EditorMap& map) { return map.Control("Cutoff") != nullptr; }));
    const double opened = editor.Stored(story.cutoff);
    ASSERT_NEAR(opened, story.loaded->values.at("Cutoff"), 1e-4) << "the host's cutoff is not the loaded bass's";
    story.turned = editor.TurnUp("Cutoff", story.cutoff, 40);

    ASSERT_TRUE(editor.ClickWhenShown("Undo"));
    EXPECT_TRUE(editor.Reports(story.cutoff, opened)) << "undo did not bring the bass's cutoff back";
    editor.Run(200ms);
    ASSERT_TRUE(editor.ClickWhenShown("Redo"));
    EXPECT_TRUE(editor.Reports(story.cutoff, story.turned)) << "redo did not bring the turned cutoff back";
    editor.Run(300ms);

    // B holds another sound; switching back plays the turned one, every value of it.
    const std::map<std::string, double> soundA = editor.Sound();
    ASSERT_TRUE(editor.ClickWhenShown("ABSwitch"));
    EXPECT_TRUE(editor.Becomes(story.cutoff, [&](double value) { return std::abs(value - story.turned) > 0.01; }))
        << "B plays the same cutoff as A";
    editor.Run(300ms);
    editor.Picture("b");
    ASSERT_TRUE(editor.ClickWhenShown("ABSwitch"));
    EXPECT_TRUE(editor.Reports(story.cutoff, story.turned)) << "switching back did not bring A back";
    editor.Run(300ms);
    EXPECT_EQ(editor.Sound(), soundA) << "A came back changed";
}

void MusicianSessionSaveWithATag(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    ASSERT_TRUE(editor.ShowPage("TabBrowser", "Browser Save As"));
    ASSERT_TRUE(editor.ClickWhenShown("Browser Save As"));
    ASSERT_TRUE(editor.WaitShown("PresetSavePopup Save Buttons Ok")) << "save-as opened no popup";
    editor.Run(300ms);
    const EditorMapView ok = *ShownView(editor.Map(), "PresetSavePopup Save Buttons Ok");
    editor.ReplaceText(ok.x + BrowserPlaces::kSaveNameDx, ok.y + BrowserPlaces::kSaveNameDy, kMusicianSessionPreset);
    ASSERT_TRUE(editor.ClickWhenShown(kMusicianSessionTagChip)) << "the save popup offers no tag";
    editor.Run(300ms);
    editor.Picture("save");
    ASSERT_TRUE(editor.ClickWhenShown("PresetSavePopup Save Buttons Ok"));
    ASSERT_TRUE(editor.WaitShown("PresetSavePopup Save Buttons Ok", false)) << "the save popup stayed open";
    editor.Run(500ms);
    const std::vector<juce::File> written = MusicianSessionUserPresets(story.dataRoot, kMusicianSessionPreset);
    ASSERT_EQ(written.size(), 1u) << "no user preset named " << kMusicianSessionPreset << " was written";
    // The copy keeps the sound's type, subtype, genres, styles and
    // characteristics. The file is read whole: it holds bytes that are no text.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(written[0].loadFileAsData(bytes));
    const FactoryPreset saved =
        PresetFileMetadata(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
    EXPECT_EQ(saved.type, story.loaded->type);
    EXPECT_EQ(saved.subtype, story.loaded->subtype);
    EXPECT_EQ(saved.characteristics, story.loaded->characteristics);
    EXPECT_TRUE(editor.CurrentPresetIs(kMusicianSessionPreset))
        << "the saved preset is not the host's current one";
}

// The load is one step of the history, named by the bass; undone (with the
// steps after it) the sound before it comes back, the dragged release with it.
void MusicianSessionUndoTheLoad(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    ASSERT_TRUE(editor.ShowPage("TabMain", "AmpEnvsShape"));
    const std::vector<EditorMapHistoryRow> rows = editor.History();
    std::string listed;
    for (const EditorMapHistoryRow& row : rows)
        listed += "\"" + row.name + "\" ";
    const std::string step = kMusicianSessionLoadStep + story.loaded->name;
    const auto load = std::find_if(rows.begin(), rows.end(), [&](const EditorMapHistoryRow& row) { return row.name == step; });
    ASSERT_NE(load, rows.end()) << "no \"" << step << "\" in the history: " << listed;
    ASSERT_NE(load, rows.begin()) << listed;
    const auto selected = std::find_if(rows.begin(), rows.end(), [](const EditorMapHistoryRow& row) { return row.selected; });
    ASSERT_GE(selected, load) << "the load is undone already: " << listed;
    const long undos = selected - load + 1;
    for (long n = 0; n < undos; ++n) {
        ASSERT_TRUE(editor.ClickWhenShown("Undo"));
        editor.Run(200ms);
    }
    const long before = (load - rows.begin()) - 1;
    const std::vector<EditorMapHistoryRow> undone = editor.History();
    ASSERT_EQ(undone.size(), rows.size()) << "the undos dropped states of the history";
    EXPECT_TRUE(undone[static_cast<size_t>(before)].selected) << "the history's state is not the one before the load";
    EXPECT_TRUE(editor.SoundBecomes(story.beforeLoad)) << "the sound before the load did not come back";
    EXPECT_NEAR(editor.Stored(story.release), story.released, 1e-6) << "the dragged release did not come back";
    // The preset before the load is the current one again.
    EXPECT_FALSE(editor.CurrentPresetIs(story.loaded->name)) << "the undone load stays the current preset";
    EXPECT_FALSE(editor.CurrentPresetIs(kMusicianSessionPreset)) << "the saved copy stays the current preset";
    editor.Picture("undone");
}

void MusicianSessionFindByTagIntoANewPlaylist(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    // The tag's row filters the list: the saved preset alone is listed.
    ASSERT_TRUE(editor.ShowPage("TabBrowser", kMusicianSessionTagRow)) << "the browser shows no tags list";
    ASSERT_TRUE(editor.ClickWhenShown(kMusicianSessionTagRow)) << "the tags list shows no tag";
    editor.Run(600ms);
    editor.Picture("tag");

    ASSERT_TRUE(editor.ClickWhenShown("Browser Side Playlists Tab"));
    ASSERT_TRUE(editor.ClickWhenShown("New Playlist")) << "the playlists view did not show";
    ASSERT_TRUE(editor.WaitShown("TextInputPopup Buttons 1")) << "the new playlist button asked for no name";
    const EditorMapView nameOk = *ShownView(editor.Map(), "TextInputPopup Buttons 1");
    editor.ReplaceText(nameOk.x - 84, nameOk.y - 40, kMusicianSessionPlaylist);
    ASSERT_TRUE(editor.ClickWhenShown("TextInputPopup Buttons 1"));
    ASSERT_TRUE(editor.WaitShown("TextInputPopup Buttons 1", false)) << "the name popup stayed open";
    ASSERT_TRUE(editor.WaitShown("Playlists Menu_Item_0")) << "the menu lists no playlist";
    EXPECT_EQ(MusicianSessionPlaylists(story.dataRoot), std::set<std::string>{kMusicianSessionPlaylist});
    ASSERT_TRUE(editor.ClickWhenShown("Playlists Menu_Item_0"));
    editor.Run(300ms);

    // The listed preset dragged onto the open playlist's first song, the row
    // under the playlist's caption and information line (its panel starts
    // below the rename button).
    const EditorMapView rename = *ShownView(editor.Map(), "Playlist Rename");
    const int dropX = rename.x + 60;
    const int dropY = rename.y + 76;
    Hover(editor.XDisplay(), editor.EditorWindow(), BrowserPlaces::kRowX, BrowserPlaces::kRowY);
    editor.Run(100ms);
    {
        HeldPointer pointer(editor.XDisplay(), editor.EditorWindow(), BrowserPlaces::kRowX, BrowserPlaces::kRowY);
        editor.Run(100ms);
        constexpr int kSteps = 16;
        for (int step = 1; step <= kSteps; ++step) {
            pointer.Move((dropX - BrowserPlaces::kRowX) * step / kSteps, (dropY - BrowserPlaces::kRowY) * step / kSteps);
            editor.Run(40ms);
        }
        editor.Run(200ms);
    }
    editor.Run(800ms);
    editor.Picture("playlist");
    const juce::File folder = MusicianSessionPlaylistFolder(story.dataRoot, kMusicianSessionPlaylist);
    ASSERT_TRUE(folder.isDirectory());
    EXPECT_GT(MusicianSessionFilesHolding(folder, kMusicianSessionPreset), 0)
        << "the playlist does not hold " << kMusicianSessionPreset;
    for (const FactoryPreset& preset : story.basses)
        EXPECT_EQ(MusicianSessionFilesHolding(folder, preset.name), 0)
            << "the tag listed the factory preset " << preset.name;
}

void MusicianSessionLearnTheController(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    ASSERT_TRUE(editor.ClickWhenShown("TabMain"));
    ASSERT_TRUE(editor.WaitForMap([](const EditorMap& map) { return map.Control("KestrolynVCF_Resonance") != nullptr; }));
    const EditorMapView knob = *editor.Map().Control("KestrolynVCF_Resonance");
    ASSERT_FALSE(knob.paramIds.empty());
    story.resonance = knob.paramIds.front();
    ASSERT_TRUE(editor.ClickWhenShown("MidiLearn"));
    editor.Run(300ms);
    editor.ClickAt(knob.x + knob.w / 2, knob.y + knob.h / 2);
    editor.Run(300ms);
    // The controller moved once is learnt; learn off, it drives the resonance.
    ASSERT_NO_FATAL_FAILURE(editor.SendController(kMusicianSessionController, 64));
    editor.Run(300ms);
    ASSERT_TRUE(editor.ClickWhenShown("MidiLearn"));
    editor.Run(300ms);
    EXPECT_TRUE(editor.Follows(story.resonance, kMusicianSessionController, 127, 1.0))
        << "CC 74 did not reach the resonance: " << editor.Stored(story.resonance);
    EXPECT_TRUE(editor.Follows(story.resonance, kMusicianSessionController, 0, 0.0)) << editor.Stored(story.resonance);
    EXPECT_TRUE(editor.Follows(story.resonance, kMusicianSessionController, 100, 100.0 / 127.0)) << editor.Stored(story.resonance);
    // The MIDI page lists the assignments.
    ASSERT_TRUE(editor.ShowPage("TabMidi", "MidiAssignmentList"));
    editor.Picture("midi");
}

// The stage view of the open playlist lists the song's entry; stepped to,
// it is the current preset with its sound, the turned cutoff as saved.
void MusicianSessionStepLiveToIt(MusicianSessionHost& editor, MusicianSessionStory& story)
{
    ASSERT_TRUE(editor.ClickWhenShown("Browser Side Live Tab"));
    ASSERT_TRUE(editor.WaitShown("Live Next Preset")) << "the live view did not show";
    ASSERT_TRUE(editor.ClickWhenShown(kMusicianSessionPreset)) << "the live view lists no " << kMusicianSessionPreset;
    EXPECT_TRUE(editor.Reports(story.cutoff, story.turned)) << "the entry plays " << editor.Stored(story.cutoff);
    EXPECT_TRUE(editor.CurrentPresetIs(kMusicianSessionPreset));
    editor.Picture("live");
}

// The whole session on a first instance, closed; its host state restored
// into a fresh one, whose editor finds everything as left and steps live to
// the user preset from another sound.
void MusicianSessionRun(MusicianSessionStory& story, const std::function<std::unique_ptr<MusicianSessionHost>(const std::string&)>& open)
{
    std::string saved;
    std::map<std::string, double> sound;
    bool namesSaved = false;
    {
        const std::unique_ptr<MusicianSessionHost> editor = open(story.dataRoot + "/editor-map.xml");
        ASSERT_NE(editor, nullptr);
        ASSERT_NO_FATAL_FAILURE(MusicianSessionPlayANote(*editor));
        ASSERT_NO_FATAL_FAILURE(MusicianSessionDragTheRelease(*editor, story));
        ASSERT_NO_FATAL_FAILURE(MusicianSessionFocusAModulationSource(*editor, story));
        ASSERT_NO_FATAL_FAILURE(MusicianSessionFindAndLoadABass(*editor, story));
        ASSERT_NO_FATAL_FAILURE(MusicianSessionTurnUndoRedoAndCompare(*editor, story));
        ASSERT_NO_FATAL_FAILURE(MusicianSessionSaveWithATag(*editor, story));
        ASSERT_NO_FATAL_FAILURE(MusicianSessionUndoTheLoad(*editor, story));
        ASSERT_NO_FATAL_FAILURE(MusicianSessionFindByTagIntoANewPlaylist(*editor, story));
        ASSERT_NO_FATAL_FAILURE(MusicianSessionLearnTheController(*editor, story));
        sound = editor->Sound();
        namesSaved = editor->CurrentPresetIs(kMusicianSessionPreset);
        saved = editor->State();
        ASSERT_FALSE(saved.empty());
    }

    const std::unique_ptr<MusicianSessionHost> fresh = open(story.dataRoot + "/fresh-map.xml");
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(fresh->Restore(saved));
    fresh->Run(500ms);
    // The sound, every value of it (the dragged release among them), and the
    // current preset.
    EXPECT_EQ(fresh->Sound(), sound) << "the restored sound differs";
    EXPECT_NEAR(fresh->Stored(story.release), story.released, 1e-6) << "the restored release differs";
    EXPECT_EQ(fresh->CurrentPresetIs(kMusicianSessionPreset), namesSaved) << "the restored current preset differs";
    // The assignment.
    EXPECT_TRUE(fresh->Follows(story.resonance, kMusicianSessionController, 0, 0.0))
        << "CC 74 does not drive the restored resonance: " << fresh->Stored(story.resonance);
    // The playlist, opened from the menu, steps live to the user preset.
    ASSERT_TRUE(fresh->ShowPage("TabBrowser", "Browser Side Playlists Tab"));
    ASSERT_TRUE(fresh->ClickWhenShown("Browser Side Playlists Tab"));
    ASSERT_TRUE(fresh->ClickWhenShown("Playlists Menu_Item_0")) << "the restored editor lists no playlist";
    fresh->Run(300ms);
    fresh->HostSets(story.cutoff, 0.05);
    ASSERT_TRUE(fresh->Reports(story.cutoff, 0.05));
    ASSERT_NO_FATAL_FAILURE(MusicianSessionStepLiveToIt(*fresh, story));
    fresh->Picture("restored");
}

class MusicianSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        story.dataRoot = dataRoot.Path();
        // Menus and hover follow the real pointer: away from the editor.
        if (Display* display = XOpenDisplay(nullptr)) {
            ParkPointer(display);
            XCloseDisplay(display);
        }
        for (FactoryPreset& preset : FactoryPresets())
            if (preset.type == "Bass")
                story.basses.push_back(std::move(preset));
        ASSERT_FALSE(story.basses.empty()) << "the factory bank has no preset of the type Bass";
    }

    ScopedDataRoot dataRoot;
    MusicianSessionStory story;
};

class PlainHostEditorMusicianSession : public MusicianSessionTest
{
protected:
    PlainModule module;
};

TEST_F(PlainHostEditorMusicianSession, TheSessionsPresetPlaylistAssignmentAndSoundSurviveTheHostsStateInAFreshInstance)
{
    MusicianSessionRun(story, [&](const std::string& mapPath) -> std::unique_ptr<MusicianSessionHost> {
        auto editor = std::make_unique<PlainMusicianSession>(module, mapPath);
        const std::string error = editor->Open();
        EXPECT_EQ(error, "");
        if (!error.empty())
            return nullptr;
        story.cutoff = editor->Instance().FindParameter(u"Cutoff");
        EXPECT_NE(story.cutoff, Vst::kNoParamId);
        return editor;
    });
}

class JuceHostEditorMusicianSession : public MusicianSessionTest
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
};

TEST_F(JuceHostEditorMusicianSession, TheSessionsPresetPlaylistAssignmentAndSoundSurviveTheHostsStateInAFreshInstance)
{
    MusicianSessionRun(story, [&](const std::string& mapPath) -> std::unique_ptr<MusicianSessionHost> {
        auto editor = std::make_unique<JuceMusicianSession>(format, mapPath);
        const std::string error = editor->Open();
        EXPECT_EQ(error, "");
        if (!error.empty())
            return nullptr;
        // The cutoff's identifier, as the editor binds it.
        if (const EditorMapView* knob = editor->Map().Control("Cutoff"); knob != nullptr && !knob->paramIds.empty())
            story.cutoff = knob->paramIds.front();
        EXPECT_NE(story.cutoff, Vst::kNoParamId);
        return editor;
    });
}

} // namespace
