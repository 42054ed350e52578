// What the editor's host tests read of the built bundle (its presets and its
// description) and write into the build tree (pictures).
#pragma once

#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorSession.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace juce {
class AudioPluginInstance;
class AudioProcessorEditor;
class AudioProcessorParameter;
class VST3PluginFormat;
} // namespace juce

namespace KestrolynHostTests {

class ScopedDataRoot;

// The bundle's resources folder.
std::string BundleResources();
// The skin's colour constant of that name, ARGB; 0 when the skin has none.
uint32_t SkinColour(const std::string& name);

// A factory preset of the bundle: its name (its file's), its "Type" and the
// values of its text archive by parameter name.
struct FactoryPreset
{
    std::string name;
    std::string type;
    std::map<std::string, double> values;
    std::string subtype;
    // The "group,name" pairs of its characteristics, styles and genres.
    std::set<std::string> characteristics;
};
std::vector<FactoryPreset> FactoryPresets();
// The metadata of a preset file's text archive: its type, subtype and
// characteristics as FactoryPreset holds them (name and values left empty).
FactoryPreset PresetFileMetadata(const std::string& text);
// Whether a host state (or a preset archive) names the preset as its current
// one: its name stored length-prefixed.
bool StateNamesPreset(const std::string& state, const std::string& name);

// The parameter names every factory preset of the bundle sets (the name and
// value pairs of the presets' text archives), united.
std::set<std::string> PresetParameterNames();

struct DescribedParameter
{
    std::string name;
    std::string parentGroup; // "parent_group_name"
    std::string group;       // "group_name", often empty
};

// The parameters of the bundle's description, in order.
std::vector<DescribedParameter> DescribedParameters();

// "<group>: <count> missing (first, second, ...)" a line per group, the first
// few names of each.
std::string ListByGroup(const std::map<std::string, std::vector<std::string>>& groups, size_t shown = 6);

// Places on the BROWSER page at "100%" (the generator's browser recipes),
// in the editor's coordinates: the search bar, the first chip of the search
// dialog's type row, the result list's first row, the dialog under the bar.
// The page starts below the header's two rows.
namespace BrowserPlaces {
constexpr int kPageTop = 68;
constexpr int kSearchX = 252 + 60;
constexpr int kSearchY = kPageTop + 8 + 14;
constexpr int kTypeChipX = 252 + 76 + 12;
constexpr int kTypeChipY = kPageTop + 8 + 28 + 4 + 10;
constexpr int kRowX = 252 + 8 + 80;
constexpr int kRowY = kPageTop + 8 + 28 + 8 + 38 + 11;
constexpr int kDialogX = 252;
constexpr int kDialogY = kPageTop + 8 + 28;
constexpr int kDialogW = 480;
constexpr int kDialogH = 64;
// The information panel's choice fields, two a row under the name: sound
// designer and bank, type and subtype, characteristics and genres.
constexpr int kInfoX = 748 + 8;
constexpr int kInfoY = kPageTop + 40 + 152 + 22;
constexpr int kInfoFieldW = 110;
constexpr int kInfoFieldH = 24;
constexpr int kInfoColumnDx = 118;
constexpr int kInfoFirstRowDy = 56;
constexpr int kInfoRowDy = 42;
// The end of the save popup's name field from its SAVE button.
constexpr int kSaveNameDx = 70;
constexpr int kSaveNameDy = -385;
// The save popup's name field, which ends where the SAVE button does.
constexpr int kSaveNameW = 308;
constexpr int kSaveNameH = 24;
} // namespace BrowserPlaces

// Opens the session's editor (the instance activated for audio when asked)
// and steps it to its smallest size ("100%", percent 100), the middle one
// ("150%", 150) or its largest (200), until the map follows; empty when it did, else what failed.
std::string OpenEditorAt(PlainEditorSession& session, int percent, ViewRect& size, bool activate = false);
// A fresh data root, the module and a session on them whose editor writes
// its map into the data root.
class FreshPlainEditor
{
public:
    FreshPlainEditor();
    ~FreshPlainEditor();
    FreshPlainEditor(const FreshPlainEditor&) = delete;
    FreshPlainEditor& operator=(const FreshPlainEditor&) = delete;

    // OpenEditorAt on the session; empty when it opened, else what failed.
    std::string Open(int percent, bool activate = false);
    const std::string& DataRoot() const { return dataRootPath; }

private:
    std::unique_ptr<ScopedDataRoot> dataRoot;
    std::string dataRootPath;
    PlainModule module;

public:
    PlainEditorSession session;
    ViewRect size;
};

// The steps the controller lists for the parameter (0: continuous, or not listed).
int32 StepCount(Vst::IEditController& controller, Vst::ParamID id);

// The view of that name when the map shows it; null when it does not.
const EditorMapView* ShownView(const EditorMap& map, const std::string& name);
// A copy of the view of that name once the map shows it with a size (waiting
// up to bound); none when it never does.
std::optional<EditorMapView> WaitForShownView(PlainEditorSession& session, const std::string& name,
                                              std::chrono::milliseconds bound = std::chrono::seconds(3));
// The on-screen keyboard's key of the note as the map shows it: its value
// (velocity / 127 while held, 0 released); -1 while it does not show.
double KeyValue(const EditorMap& map, int note);
// The keys the map shows lit, with their values.
std::vector<std::pair<std::string, double>> LitKeys(const EditorMap& map);

// The point of an envelope shape of three timed stages and a one-slot
// sustain plateau (the amp and filter envelopes on MAIN) that sets the
// release, at the stages' normalized values: the plateau and the three
// stages' shares of a slot from the left, on the bottom edge (no release
// level). A horizontal drag from it by a share of Slot moves the release by
// that share.
std::pair<int, int> EnvelopeReleasePoint(const EditorMapView& shape, double attack, double decay, double release);
double EnvelopeSlot(const EditorMapView& shape);

// Runs the host's loop for the duration, whichever host runs the editor.
using RunFor = std::function<void(std::chrono::milliseconds)>;

// Pixels of the picture within the tolerance of the colour in every channel.
int ColourPixels(const Snapshot& picture, uint32_t colour, int tolerance = 20);

// The screen's pointer moved onto the point of the window, as a musician's
// is: a motion event sent to the window alone makes the view entered and left
// at once, before any hover timer runs. The point on the root window.
std::pair<int, int> WarpPointerTo(Display* display, Window window, int x, int y);
// A click's events leave the clicked view hovered: the real pointer crosses
// the window's corner and leaves the window for the screen's corner.
void LeaveTheEditor(Display* display, Window window, const RunFor& run);

// A press at the point (the pointer entering it first), moved until value
// (the view's value as the map shows it after the editor ran) reads within
// the tolerance of the wanted one: by the pixels the value per pixel of the
// last move that changed it asks for (a pixel at least, while none did: an
// amount holds at 0 for a stretch of the drag), up raising the value; false
// when 300 moves did not get there.
bool DragToValue(Display* display, Window window, int x, int y, double wanted, double tolerance,
                 const std::function<double()>& value, const RunFor& run);

// The undo history's states as its list shows them: toggle (a click on the
// header's "ShowHistory") opens it, waitForMap runs the host until its map
// shows the list with rows and a selected one (the newest when asked), the
// rows are read from map, and toggle closes it again. No rows (a failure
// recorded) when it never opened so.
std::vector<EditorMapHistoryRow> ReadUndoHistory(const std::function<bool()>& toggle,
                                                 const std::function<bool(const std::function<bool(const EditorMap&)>&)>& waitForMap,
                                                 const std::function<const EditorMap&()>& map, bool newestSelected);

// Clicks the centre of the view of that name the map shows, the pointer
// entering it first as a musician's does (a button takes a release only
// while hovered); false when it does not show.
bool ClickShownView(PlainEditorSession& session, const std::string& name);
// Clicks the tab (a view's name) and runs the host's loop until the map shows
// the view of the page; false when the tab did not show or the page never did.
bool ShowPage(PlainEditorSession& session, const std::string& tab, const std::string& pageView,
              std::chrono::milliseconds bound = std::chrono::seconds(8));

// On the shown BROWSER page: "Browser Save As" opens the save popup, the text
// is typed over the name it opens with, and OK closes it (scale: 1 at
// "100%", 2 at "200%"). Empty when the popup opened and closed, else what failed.
std::string SaveAsThroughThePopup(PlainEditorSession& session, int scale, const std::string& typed);

// An instance through JUCE's VST3 hosting with its editor on the desktop at
// 0,0, writing its map to a file; the steps of a host and a musician on it,
// all on the message thread.
class JuceEditorDriver
{
public:
    explicit JuceEditorDriver(std::string mapPath);
    ~JuceEditorDriver();
    JuceEditorDriver(const JuceEditorDriver&) = delete;
    JuceEditorDriver& operator=(const JuceEditorDriver&) = delete;

    // Parks the X pointer, makes the instance (prepared to play when asked),
    // opens its editor and waits until the map names views; empty when all
    // did, else what failed.
    std::string Open(juce::VST3PluginFormat& format, double rate, int block, bool prepare = true);
    // Closes the editor, then releases the instance.
    void Close();

    juce::AudioPluginInstance& Instance() { return *instance; }
    juce::AudioProcessorEditor& Editor() { return *editor; }
    Display* XDisplay() const { return display; }
    Window EditorWindow() const { return window; }
    const EditorMap& Map() const { return map; }

    // Runs the messages until the condition holds, at most for the bound.
    bool RunUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds bound = std::chrono::seconds(5));
    void Pause(std::chrono::milliseconds time);
    // Runs the messages until the map read satisfies the condition (Map()).
    bool MapHolds(const std::function<bool(const EditorMap&)>& condition,
                  std::chrono::milliseconds bound = std::chrono::seconds(20));
    // Whether the map comes to show the view of that name, within the bound.
    bool Shown(const std::string& name, std::chrono::milliseconds bound = std::chrono::seconds(5));
    // Hovers, then clicks the point: a button takes a release only while hovered.
    void ClickAt(int x, int y);
    // Clicks the centre of the view of that name once shown; false when it never showed.
    bool ClickButton(const std::string& name);
    // The host's parameter object of the plug-in's parameter id; null when none.
    juce::AudioProcessorParameter* HostParameter(uint32_t id);
    // One block with the controller change (channel 1) at its start, played
    // on a thread of its own as a host's audio thread plays it, while this
    // (the message) thread runs the messages the plug-in posts.
    void SendController(int controller, int value);
    // Blocks with no MIDI of the host's, rendered one after another on a
    // thread of their own as a host's audio thread renders them, while this
    // (the message) thread runs the messages the plug-in posts; the sum of
    // the squares of their samples, every channel.
    double Play(int blocks);
    // The parameter's value as the plug-in's controller holds it once the
    // work queued on the module's message thread ran (a state save runs
    // after it); -2 without a controller.
    double Stored(uint32_t id);

private:
    std::string mapPath;
    int block = 0;
    bool prepared = false;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Display* display = nullptr;
    Window window = 0;
    EditorMap map;
};

// While a modal file dialog of the plug-in (JUCE's own: this system has no
// desktop's dialog) holds the host's thread, a second X connection waits for
// the dialog's window, types the path into its "file:" box over what it holds
// and presses Return twice (the first goes to the path's folder, the second
// opens or saves); a dialog still open after that is cancelled with Escape.
// While it waits it wakes the plug-in's loop as MenuPicker does. A picture of
// the dialog goes into the build tree when a name is given.
class FileDialogDriver
{
public:
    explicit FileDialogDriver(std::string path, std::string picture = {});
    ~FileDialogDriver();
    FileDialogDriver(const FileDialogDriver&) = delete;
    FileDialogDriver& operator=(const FileDialogDriver&) = delete;

    bool Done() const { return done.load(); }
    // Once done: whether a dialog showed, and whether it closed on the path.
    bool SawDialog() const { return saw.load(); }
    bool Accepted() const { return accepted.load(); }

private:
    void Drive();

    std::string path;
    std::string picture;
    Display* display = nullptr;
    std::set<Window> before;
    std::atomic<bool> done{false};
    std::atomic<bool> saw{false};
    std::atomic<bool> accepted{false};
    std::thread thread;
};

// Writes the snapshot as a PNG into the build tree's "screenshots" folder;
// false when it could not.
bool WriteScreenshot(const Snapshot& snapshot, const std::string& fileName);
// The editor's picture of the size once the host's loop ran for the settle
// time and read the map again, written as the file (WriteScreenshot). Invalid
// when the screen could not be read, or (a failure recorded) the map.
Snapshot SettledScreenshot(PlainEditorSession& session, const ViewRect& size, std::chrono::milliseconds settle,
                           const std::string& fileName);

// The mapped top-level windows of this process, override-redirect ones (its
// menus) or the others (its dialogs): other test programs may share the
// display.
std::set<Window> ProcessWindows(Display* display, bool overrideRedirect);

// While a modal loop of the plug-in (a JUCE pop-up menu) holds the host's
// thread, a second X connection waits for a menu of this process to show and
// works it as a musician does, one step per menu level: once the menu's place
// and size read the same twice, the pointer (the real one: the menu highlights
// the item under the screen's pointer) moves onto the step's item, of the count
// the menu is expected to hold with items of equal height, or onto the given
// row (pixels from the menu's top); a submenu's item is only hovered until its
// submenu shows, the last step's is clicked once, and the pick counts once the
// menu closed after it. The menu takes a release only a quarter second after
// it opened. While it waits for what its input brings about, the picker wakes
// the plug-in's loop with a property change on the editor's windows: events
// that Xlib already read from the connection during one of the plug-in's own
// requests wait in its queue unseen by the loop's poll until more arrive, so a
// click could otherwise lie there until the pointer moves again. Menus still
// open after the steps are dismissed by clicks on the editor, so that the
// plug-in's loop always ends; a picture of each menu goes into the build tree
// when a name is given.
class MenuPicker
{
public:
    struct Step
    {
        int item = 0;
        int items = 1;
        int row = -1;       // pixels from the menu's top; -1: from item and items
        int fromBottom = 0; // above 0: pixels from the menu's bottom, over the others
    };

    // firstMenu bounds the wait for the first menu, after which none counts as shown.
    MenuPicker(Window editor, std::vector<Step> steps, std::string picture = {},
               std::chrono::milliseconds firstMenu = std::chrono::seconds(8));
    ~MenuPicker();
    MenuPicker(const MenuPicker&) = delete;
    MenuPicker& operator=(const MenuPicker&) = delete;

    bool Done() const { return done.load(); }
    // Once done: whether a menu showed, and the first one's height.
    bool SawMenu() const { return menuHeight.load() > 0; }
    int MenuHeight() const { return menuHeight.load(); }
    // Once done: whether the last step's click closed its menu.
    bool Picked() const { return picked.load(); }

private:
    bool Shown(Window menu);
    bool WaitClosed(Window menu, std::chrono::milliseconds bound);
    Window WaitForNewMenu(std::chrono::milliseconds bound);
    // The menu's size once its place and size read the same twice; false when
    // it closed or never settled.
    bool SettledSize(Window menu, int& width, int& height);
    // The real pointer onto the point of the menu, and a motion there; false
    // when the pointer does not read there.
    bool PointAt(Window menu, int x, int y);
    // Wakes the plug-in's loop through the editor's windows.
    void Nudge();
    void Pick();
    void Dismiss();

    Window editor;
    std::vector<Step> steps;
    std::string picture;
    std::chrono::milliseconds firstMenu;
    Display* display = nullptr;
    std::set<Window> before; // shown before the picker started
    std::set<Window> known;  // those and the menus it met
    std::atomic<bool> done{false};
    std::atomic<bool> picked{false};
    std::atomic<int> menuHeight{0};
    std::thread thread;
};

} // namespace KestrolynHostTests
