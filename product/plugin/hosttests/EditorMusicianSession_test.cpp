// A musician's whole session through the built bundle, with synthetic mouse
// and keys only, values read as the host reads them: a bass found by a
// search and loaded, its cutoff turned, undone, redone and compared with B,
// saved as "My Bass" with a tag, found again by the tag, put into a new
// playlist and stepped to live, CC 74 learnt on the resonance; then the
// host's state restored into a fresh instance holds the preset, the
// playlist, the assignment and the sound. Pictures of the steps go into the
// build tree (screenshots/musician-*).
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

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

constexpr int kMusicianSessionController = 74;
constexpr const char* kMusicianSessionPreset = "My Bass";
constexpr const char* kMusicianSessionPlaylist = "Gig";
// The first of the built-in colour tags, the first chip of the save popup's
// tags and the first row of the tags list.
constexpr const char* kMusicianSessionTagRow = "Tags List_Item_0";
constexpr const char* kMusicianSessionTagChip = "PresetSavePopup Save Viewer Tags filters button 0";

// An editor on an activated instance at "100%", with the host's side of the
// steps: clicks on named views, knob drags, controllers sent as a host sends
// them, values read from the plug-in's controller.
class MusicianSessionEditor
{
public:
    MusicianSessionEditor(const PlainModule& module, const std::string& mapPath) : session(module, mapPath) {}

    std::string Open() { return OpenEditorAt(session, 100, size, true); }

    PlainEditorSession& Session() { return session; }
    PlainInstance& Instance() { return session.Instance(); }
    Vst::IEditController& Controller() { return *session.Instance().Controller(); }
    Display* XDisplay() { return session.Host().display; }
    Window HostWindow() { return session.Host().window; }

    bool WaitShown(const std::string& name, bool shown = true)
    {
        return session.WaitForMap([&](const EditorMap& map) { return (ShownView(map, name) != nullptr) == shown; },
                                  8s);
    }
    bool ClickWhenShown(const std::string& name) { return WaitShown(name) && ClickShownView(session, name); }
    // Hovers the point, then clicks it.
    void ClickAt(int x, int y)
    {
        Hover(XDisplay(), HostWindow(), x, y);
        session.Run(100ms);
        Click(XDisplay(), HostWindow(), x, y);
    }

    // The value the controller holds once the module's message thread ran
    // the work queued before (a state save runs after it).
    double Stored(Vst::ParamID id)
    {
        Instance().GetState();
        return Controller().getParamNormalized(id);
    }
    bool Becomes(Vst::ParamID id, const std::function<bool(double)>& condition)
    {
        for (int i = 0; i < 100; ++i) {
            if (condition(Stored(id)))
                return true;
            session.Run(30ms);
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
        const EditorMapView* knob = session.Map().Control(param);
        EXPECT_NE(knob, nullptr) << param << " is not shown";
        if (knob == nullptr)
            return -1.0;
        const double before = Stored(id);
        const int x = knob->x + knob->w / 2;
        const int y = knob->y + knob->h / 2;
        Hover(XDisplay(), HostWindow(), x, y);
        session.Run(100ms);
        Drag(XDisplay(), HostWindow(), x, y, -pixels);
        EXPECT_TRUE(Becomes(id, [&](double value) { return value > before + 0.01; })) << "the drag raised no " << param;
        session.Run(400ms);
        return Stored(id);
    }

    // A controller move on channel 1 as a host delivers it: its helper
    // parameter (the host's MIDI mapping names it) changed in a block of the
    // processor and in the controller.
    void SendController(int controller, int value)
    {
        FUnknownPtr<Vst::IMidiMapping> mapping(Instance().Controller());
        Vst::ParamID helper = Vst::kNoParamId;
        ASSERT_TRUE(mapping);
        ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, static_cast<Vst::CtrlNumber>(controller), helper),
                  kResultTrue);
        const double normalized = value / 127.0;
        EXPECT_TRUE(Instance().Play(20ms, {{helper, normalized}}));
        EXPECT_EQ(Controller().setParamNormalized(helper, normalized), kResultOk);
        session.Run(50ms);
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

    // A value the host sets, as automation does: in a block and in the controller.
    void HostSets(Vst::ParamID id, double value)
    {
        EXPECT_TRUE(Instance().Play(20ms, {{id, value}}));
        EXPECT_EQ(Controller().setParamNormalized(id, value), kResultOk);
        session.Run(100ms);
    }

    // The host's values of the parameters the factory presets set and the
    // editor binds (the sound), by name.
    std::map<std::string, double> Sound()
    {
        static const std::set<std::string> names = PresetParameterNames();
        Instance().GetState();
        std::map<std::string, double> values;
        for (const EditorMapView& view : session.Map().views)
            for (size_t i = 0; i < view.params.size() && i < view.paramIds.size(); ++i)
                if (names.count(view.params[i]) != 0)
                    values.emplace(view.params[i], Controller().getParamNormalized(view.paramIds[i]));
        return values;
    }

    void Picture(const std::string& step)
    {
        session.Run(300ms);
        EXPECT_TRUE(WriteScreenshot(session.Screen(size.getWidth(), size.getHeight()), "musician-" + step + ".png"));
    }

    // Types the text into the shown text field at the point over its former text.
    void ReplaceText(int x, int y, const char* text)
    {
        ClickAt(x, y);
        session.Run(200ms);
        PressKey(XDisplay(), HostWindow(), XK_End);
        for (int i = 0; i < 48; ++i)
            PressKey(XDisplay(), HostWindow(), XK_BackSpace);
        TypeText(XDisplay(), HostWindow(), x, y, text);
        session.Run(200ms);
    }

    ViewRect size;

private:
    PlainEditorSession session;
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

class PlainHostEditorMusicianSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        // Menus and hover follow the real pointer: away from the editor.
        if (Display* display = XOpenDisplay(nullptr)) {
            ParkPointer(display);
            XCloseDisplay(display);
        }
        for (FactoryPreset& preset : FactoryPresets())
            if (preset.type == "Bass")
                basses.push_back(std::move(preset));
        ASSERT_FALSE(basses.empty()) << "the factory bank has no preset of the type Bass";
    }

    // The steps, in the order a musician takes them, on the first instance.
    void FindAndLoadABass(MusicianSessionEditor& editor);
    void TurnUndoRedoAndCompare(MusicianSessionEditor& editor);
    void SaveWithATag(MusicianSessionEditor& editor);
    void FindByTagIntoANewPlaylist(MusicianSessionEditor& editor);
    void StepLiveToIt(MusicianSessionEditor& editor);
    void LearnTheController(MusicianSessionEditor& editor);

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::vector<FactoryPreset> basses;
    const FactoryPreset* loaded = nullptr;
    Vst::ParamID cutoff = Vst::kNoParamId;
    Vst::ParamID resonance = Vst::kNoParamId;
    double turned = 0.0;
};

void PlainHostEditorMusicianSession::FindAndLoadABass(MusicianSessionEditor& editor)
{
    PlainEditorSession& session = editor.Session();
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";
    editor.ClickAt(BrowserPlaces::kSearchX, BrowserPlaces::kSearchY);
    session.Run(200ms);
    TypeText(editor.XDisplay(), editor.HostWindow(), BrowserPlaces::kSearchX, BrowserPlaces::kSearchY, "bass");
    session.Run(700ms);
    editor.Picture("search");
    // The type the search found first ("Bass") filters the list.
    editor.ClickAt(BrowserPlaces::kTypeChipX, BrowserPlaces::kTypeChipY);
    session.Run(500ms);
    const std::string before = editor.Instance().GetState();
    editor.ClickAt(BrowserPlaces::kRowX, BrowserPlaces::kRowY);
    for (int wait = 0; wait < 40 && loaded == nullptr; ++wait) {
        session.Run(100ms);
        const std::string state = editor.Instance().GetState();
        if (state == before)
            continue;
        for (const FactoryPreset& preset : basses)
            if (StateNamesPreset(state, preset.name))
                loaded = &preset;
    }
    ASSERT_NE(loaded, nullptr) << "the first result loaded no preset of the type Bass";
    editor.Picture("loaded");
}

void PlainHostEditorMusicianSession::TurnUndoRedoAndCompare(MusicianSessionEditor& editor)
{
    PlainEditorSession& session = editor.Session();
    ASSERT_TRUE(editor.ClickWhenShown("TabMain"));
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return map.Control("Cutoff") != nullptr; }));
    const double opened = editor.Stored(cutoff);
    ASSERT_NEAR(opened, loaded->values.at("Cutoff"), 1e-4) << "the host's cutoff is not the loaded bass's";
    turned = editor.TurnUp("Cutoff", cutoff, 40);

    ASSERT_TRUE(editor.ClickWhenShown("Undo"));
    EXPECT_TRUE(editor.Reports(cutoff, opened)) << "undo did not bring the bass's cutoff back";
    session.Run(200ms);
    ASSERT_TRUE(editor.ClickWhenShown("Redo"));
    EXPECT_TRUE(editor.Reports(cutoff, turned)) << "redo did not bring the turned cutoff back";
    session.Run(300ms);

    // B holds another sound; switching back plays the turned one, every value of it.
    const std::map<std::string, double> soundA = editor.Sound();
    ASSERT_TRUE(editor.ClickWhenShown("ABSwitch"));
    EXPECT_TRUE(editor.Becomes(cutoff, [&](double value) { return std::abs(value - turned) > 0.01; }))
        << "B plays the same cutoff as A";
    session.Run(300ms);
    editor.Picture("b");
    ASSERT_TRUE(editor.ClickWhenShown("ABSwitch"));
    EXPECT_TRUE(editor.Reports(cutoff, turned)) << "switching back did not bring A back";
    session.Run(300ms);
    EXPECT_EQ(editor.Sound(), soundA) << "A came back changed";
}

void PlainHostEditorMusicianSession::SaveWithATag(MusicianSessionEditor& editor)
{
    PlainEditorSession& session = editor.Session();
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As"));
    ASSERT_TRUE(editor.ClickWhenShown("Browser Save As"));
    ASSERT_TRUE(editor.WaitShown("PresetSavePopup Save Buttons Ok")) << "save-as opened no popup";
    session.Run(300ms);
    const EditorMapView ok = *ShownView(session.Map(), "PresetSavePopup Save Buttons Ok");
    editor.ReplaceText(ok.x + BrowserPlaces::kSaveNameDx, ok.y + BrowserPlaces::kSaveNameDy, kMusicianSessionPreset);
    ASSERT_TRUE(editor.ClickWhenShown(kMusicianSessionTagChip)) << "the save popup offers no tag";
    session.Run(300ms);
    editor.Picture("save");
    ASSERT_TRUE(editor.ClickWhenShown("PresetSavePopup Save Buttons Ok"));
    ASSERT_TRUE(editor.WaitShown("PresetSavePopup Save Buttons Ok", false)) << "the save popup stayed open";
    session.Run(500ms);
    ASSERT_EQ(MusicianSessionUserPresets(dataRoot.Path(), kMusicianSessionPreset).size(), 1u)
        << "no user preset named " << kMusicianSessionPreset << " was written";
    EXPECT_TRUE(StateNamesPreset(editor.Instance().GetState(), kMusicianSessionPreset))
        << "the saved preset is not the host's current one";
}

void PlainHostEditorMusicianSession::FindByTagIntoANewPlaylist(MusicianSessionEditor& editor)
{
    PlainEditorSession& session = editor.Session();
    // The tag's row filters the list: the saved preset alone is listed.
    ASSERT_TRUE(editor.ClickWhenShown(kMusicianSessionTagRow)) << "the tags list shows no tag";
    session.Run(600ms);
    editor.Picture("tag");

    ASSERT_TRUE(editor.ClickWhenShown("Browser Side Playlists Tab"));
    ASSERT_TRUE(editor.ClickWhenShown("New Playlist")) << "the playlists view did not show";
    ASSERT_TRUE(editor.WaitShown("TextInputPopup Buttons 1")) << "the new playlist button asked for no name";
    const EditorMapView nameOk = *ShownView(session.Map(), "TextInputPopup Buttons 1");
    editor.ReplaceText(nameOk.x - 84, nameOk.y - 40, kMusicianSessionPlaylist);
    ASSERT_TRUE(editor.ClickWhenShown("TextInputPopup Buttons 1"));
    ASSERT_TRUE(editor.WaitShown("TextInputPopup Buttons 1", false)) << "the name popup stayed open";
    ASSERT_TRUE(editor.WaitShown("Playlists Menu_Item_0")) << "the menu lists no playlist";
    EXPECT_EQ(MusicianSessionPlaylists(dataRoot.Path()), std::set<std::string>{kMusicianSessionPlaylist});
    ASSERT_TRUE(editor.ClickWhenShown("Playlists Menu_Item_0"));
    session.Run(300ms);

    // The listed preset dragged onto the open playlist's first song, the row
    // under the playlist's caption (its panel starts below the rename button).
    const EditorMapView rename = *ShownView(session.Map(), "Playlist Rename");
    const int dropX = rename.x + 60;
    const int dropY = rename.y + 66;
    Hover(editor.XDisplay(), editor.HostWindow(), BrowserPlaces::kRowX, BrowserPlaces::kRowY);
    session.Run(100ms);
    {
        HeldPointer pointer(editor.XDisplay(), editor.HostWindow(), BrowserPlaces::kRowX, BrowserPlaces::kRowY);
        session.Run(100ms);
        constexpr int kSteps = 16;
        for (int step = 1; step <= kSteps; ++step) {
            pointer.Move((dropX - BrowserPlaces::kRowX) * step / kSteps, (dropY - BrowserPlaces::kRowY) * step / kSteps);
            session.Run(40ms);
        }
        session.Run(200ms);
    }
    session.Run(800ms);
    editor.Picture("playlist");
    const juce::File folder = MusicianSessionPlaylistFolder(dataRoot.Path(), kMusicianSessionPlaylist);
    ASSERT_TRUE(folder.isDirectory());
    EXPECT_GT(MusicianSessionFilesHolding(folder, kMusicianSessionPreset), 0)
        << "the playlist does not hold " << kMusicianSessionPreset;
    for (const FactoryPreset& preset : basses)
        EXPECT_EQ(MusicianSessionFilesHolding(folder, preset.name), 0)
            << "the tag listed the factory preset " << preset.name;
}

void PlainHostEditorMusicianSession::StepLiveToIt(MusicianSessionEditor& editor)
{
    // The stage view of the open playlist lists the song's entry; stepped to,
    // it is the current preset with its sound (the restored instance below
    // steps to it from another sound).
    ASSERT_TRUE(editor.ClickWhenShown("Browser Side Live Tab"));
    ASSERT_TRUE(editor.WaitShown("Live Next Preset")) << "the live view did not show";
    ASSERT_TRUE(editor.ClickWhenShown(kMusicianSessionPreset)) << "the live view lists no " << kMusicianSessionPreset;
    editor.Session().Run(500ms);
    EXPECT_TRUE(StateNamesPreset(editor.Instance().GetState(), kMusicianSessionPreset));
    // The entry holds the turned sound, as saved.
    EXPECT_TRUE(editor.Reports(cutoff, turned)) << "the entry plays " << editor.Stored(cutoff);
    editor.Picture("live");
}

void PlainHostEditorMusicianSession::LearnTheController(MusicianSessionEditor& editor)
{
    PlainEditorSession& session = editor.Session();
    ASSERT_TRUE(editor.ClickWhenShown("TabMain"));
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return map.Control("KestrolynVCF_Resonance") != nullptr; }));
    const EditorMapView knob = *session.Map().Control("KestrolynVCF_Resonance");
    ASSERT_FALSE(knob.paramIds.empty());
    resonance = knob.paramIds.front();
    ASSERT_TRUE(editor.ClickWhenShown("MidiLearn"));
    session.Run(300ms);
    editor.ClickAt(knob.x + knob.w / 2, knob.y + knob.h / 2);
    session.Run(300ms);
    // The controller moved once is learnt; learn off, it drives the resonance.
    ASSERT_NO_FATAL_FAILURE(editor.SendController(kMusicianSessionController, 64));
    session.Run(300ms);
    ASSERT_TRUE(editor.ClickWhenShown("MidiLearn"));
    session.Run(300ms);
    EXPECT_TRUE(editor.Follows(resonance, kMusicianSessionController, 127, 1.0))
        << "CC 74 did not reach the resonance: " << editor.Stored(resonance);
    EXPECT_TRUE(editor.Follows(resonance, kMusicianSessionController, 0, 0.0)) << editor.Stored(resonance);
    EXPECT_TRUE(editor.Follows(resonance, kMusicianSessionController, 100, 100.0 / 127.0)) << editor.Stored(resonance);
    // The MIDI page lists the assignments.
    ASSERT_TRUE(ShowPage(session, "TabMidi", "MidiAssignmentList"));
    editor.Picture("midi");
}

TEST_F(PlainHostEditorMusicianSession, TheSessionsPresetPlaylistAssignmentAndSoundSurviveTheHostsStateInAFreshInstance)
{
    std::string saved;
    std::map<std::string, double> sound;
    {
        MusicianSessionEditor editor(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(editor.Open(), "");
        cutoff = editor.Instance().FindParameter(u"Cutoff");
        ASSERT_NE(cutoff, Vst::kNoParamId);
        ASSERT_NO_FATAL_FAILURE(FindAndLoadABass(editor));
        ASSERT_NO_FATAL_FAILURE(TurnUndoRedoAndCompare(editor));
        ASSERT_NO_FATAL_FAILURE(SaveWithATag(editor));
        ASSERT_NO_FATAL_FAILURE(FindByTagIntoANewPlaylist(editor));
        ASSERT_NO_FATAL_FAILURE(StepLiveToIt(editor));
        ASSERT_NO_FATAL_FAILURE(LearnTheController(editor));
        sound = editor.Sound();
        saved = editor.Instance().GetState();
        ASSERT_FALSE(saved.empty());
        editor.Session().Close();
    }

    MusicianSessionEditor fresh(module, dataRoot.Path() + "/fresh-map.xml");
    ASSERT_EQ(fresh.Open(), "");
    ASSERT_EQ(fresh.Instance().SetState(saved), kResultOk);
    fresh.Session().Run(500ms);
    // The sound, every value of it, and the current preset.
    EXPECT_EQ(fresh.Sound(), sound) << "the restored sound differs";
    EXPECT_TRUE(StateNamesPreset(fresh.Instance().GetState(), kMusicianSessionPreset));
    // The assignment.
    EXPECT_TRUE(fresh.Follows(resonance, kMusicianSessionController, 0, 0.0))
        << "CC 74 does not drive the restored resonance: " << fresh.Stored(resonance);
    // The playlist, opened from the menu, steps live to the user preset.
    PlainEditorSession& session = fresh.Session();
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Side Playlists Tab"));
    ASSERT_TRUE(fresh.ClickWhenShown("Browser Side Playlists Tab"));
    ASSERT_TRUE(fresh.ClickWhenShown("Playlists Menu_Item_0")) << "the restored editor lists no playlist";
    session.Run(300ms);
    fresh.HostSets(cutoff, 0.05);
    ASSERT_TRUE(fresh.Reports(cutoff, 0.05));
    ASSERT_TRUE(fresh.ClickWhenShown("Browser Side Live Tab"));
    ASSERT_TRUE(fresh.ClickWhenShown(kMusicianSessionPreset)) << "the live view lists no " << kMusicianSessionPreset;
    EXPECT_TRUE(fresh.Reports(cutoff, sound.at("Cutoff"))) << "the playlist did not load " << kMusicianSessionPreset;
    fresh.Picture("restored");
    session.Close();
}

} // namespace
