/*
 * Gives the editor tests their shared helpers, on three levels. The first reads the bundle's skin,
 * presets and parameter description from disk. The second drives an open editor by real X pointer
 * and key events, looking up places in the editor's map and running the host's loop between events
 * so that the plug-in can act on them. The third works through popup menus and file dialogs on a
 * thread and an X connection of their own, and reports back by atomic flags. JuceEditorDriver does
 * the same kind of work as PlainEditorSession, but with JUCE's host and message loop.
 */
#include "product/plugin/hosttests/EditorTestSupport.h"

#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include "TestPaths.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <unistd.h>

namespace KestrolynHostTests {

std::string BundleResources()
{
    return BundlePath() + "/Contents/Resources";
}

// Searches the skin's text by regular expression, the name put into the pattern as it stands. The
// value is eight hex digits, the top two included: "FF102030" gives 0xFF102030. A missing file and
// an unknown name both give 0, which a caller can't tell from a colour stored as 00000000.
uint32_t SkinColour(const std::string& name)
{
    std::ifstream in(BundleResources() + "/gui_xml/skins/default.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch found;
    const std::string skin = text.str();
    if (!std::regex_search(skin, found, std::regex("name=\"" + name + "\" value=\"([0-9A-Fa-f]{8})\"")))
        return 0;
    return static_cast<uint32_t>(std::stoul(found[1].str(), nullptr, 16));
}

namespace {

// Digits alone, no sign and no point, so that std::stoul finds a number in the token.
bool IsInteger(const std::string& token)
{
    return !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
}

bool IsParameterName(const std::string& token)
{
    return !token.empty() && std::isalpha(static_cast<unsigned char>(token[0])) != 0
           && token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_")
                  == std::string::npos;
}

// The "e" is what tells a value from a plain count: "5.0e-01" passes, "5" does not. The test is on
// the characters used, not on their order.
bool IsScientific(const std::string& token)
{
    return token.find('e') != std::string::npos && token.find_first_not_of("0123456789.e+-") == std::string::npos;
}

// The names of a preset's text archive: the run of "<length> <name> <value>"
// triples, the length that of the name and the value in exponent form.
void AddPresetNames(const std::string& text, std::set<std::string>& names)
{
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    // Tokens ahead of the run are passed one at a time; within it the walk goes by three, and the
    // first thing that is no triple ends it. "9 4 Gain 5.0e-01 3 Pan 0.0e+00 end" skips "9", takes
    // Gain at token 1 and Pan at token 4, and stops at token 7, where no three tokens are left.
    bool inRun = false;
    for (size_t i = 0; i + 2 < tokens.size();) {
        // The order of the tests matters: std::stoul runs only on a token already known to be
        // digits, as it throws on text without a number.
        const bool pair = IsInteger(tokens[i]) && IsParameterName(tokens[i + 1])
                          && std::stoul(tokens[i]) == tokens[i + 1].size() && IsScientific(tokens[i + 2]);
        if (pair) {
            names.insert(tokens[i + 1]);
            inRun = true;
            i += 3;
        } else if (inRun) {
            return;
        } else {
            ++i;
        }
    }
}

} // namespace

// The union over the presets of the folder and its subfolders: a name counts once however many
// presets hold it. XML files lie in the same tree and are not preset archives.
std::set<std::string> PresetParameterNames()
{
    std::set<std::string> names;
    const juce::File folder = juce::File(juce::String(BundleResources())).getChildFile("presets");
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, true)) {
        if (file.hasFileExtension("xml"))
            continue;
        AddPresetNames(file.loadFileAsString().toStdString(), names);
    }
    return names;
}

namespace {

// The length-prefixed text after "<length of key> <key> " in the archive.
std::string ArchiveText(const std::string& text, const std::string& key)
{
    // The length is part of what is searched for, so one key can't be found inside another: " 4
    // Type " does not occur in " 7 Subtype ". The leading space means that a key at the very start
    // of the text is not found.
    const std::string marker = " " + std::to_string(key.size()) + " " + key + " ";
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return {};
    const size_t start = at + marker.size();
    const size_t space = text.find(' ', start);
    if (space == std::string::npos)
        return {};
    // The value is cut by its stated length, not at the next space, so it may hold spaces itself.
    // Text that is no number counts as 0 and a negative length is raised to 0; without that the
    // cast would turn it into a huge size. A length past the end of the text yields what is left.
    const int length = juce::String(text.substr(start, space - start)).getIntValue();
    return text.substr(space + 1, static_cast<size_t>(std::max(length, 0)));
}

} // namespace

// Fills in what the text itself tells; the name and the values stay empty here and FactoryPresets
// adds them. A key that is not in the text leaves its field empty.
FactoryPreset PresetFileMetadata(const std::string& text)
{
    FactoryPreset preset;
    preset.type = ArchiveText(text, "Type");
    preset.subtype = ArchiveText(text, "Subtype");
    // The characteristics are one text split at semicolons, with empty pieces dropped: "A;;B;"
    // gives A and B.
    std::istringstream pairs(ArchiveText(text, "Characteristics"));
    for (std::string pair; std::getline(pairs, pair, ';');)
        if (!pair.empty())
            preset.characteristics.insert(pair);
    return preset;
}

// One entry for each file below the presets folder that is not XML, in the order the folder search
// returns them, which is not sorted here.
std::vector<FactoryPreset> FactoryPresets()
{
    std::vector<FactoryPreset> presets;
    const juce::File folder = juce::File(juce::String(BundleResources())).getChildFile("presets");
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, true)) {
        if (file.hasFileExtension("xml"))
            continue;
        const std::string text = file.loadFileAsString().toStdString();
        FactoryPreset preset = PresetFileMetadata(text);
        preset.name = file.getFileName().toStdString();
        std::istringstream in(text);
        std::vector<std::string> tokens;
        for (std::string token; in >> token;)
            tokens.push_back(token);
        // The run of "<length> <name> <value>" triples.
        for (size_t i = 0; i + 2 < tokens.size(); ++i)
            if (IsInteger(tokens[i]) && IsParameterName(tokens[i + 1]) && tokens[i + 1].size() == std::stoul(tokens[i])
                && IsScientific(tokens[i + 2]))
                preset.values[tokens[i + 1]] = juce::String(tokens[i + 2]).getDoubleValue();
        presets.push_back(std::move(preset));
    }
    return presets;
}

// Looks for the name in its length-prefixed form, anywhere in the state: "Lead" is searched as " 4
// Lead ", which a state holding " 6 Lead 2 " does not contain.
bool StateNamesPreset(const std::string& state, const std::string& name)
{
    return state.find(" " + std::to_string(name.size()) + " " + name + " ") != std::string::npos;
}

// Returns an empty string on success. The editor may open at a size saved earlier, so the zoom
// first goes to one end of the three sizes, and the result does not depend on where it began. A
// percent other than 100 and 150 takes the three steps up.
std::string OpenEditorAt(PlainEditorSession& session, int percent, ViewRect& size, bool activate)
{
    const std::string error = session.Open(activate);
    if (!error.empty())
        return error;
    // The sizes are "100%", "150%" and "200%": 150 is one step up from the smallest.
    if (percent == 150) {
        session.Zoom(PlainEditorSession::kVirtualSubtract, 3);
        size = session.Zoom(PlainEditorSession::kVirtualAdd, 1);
    } else {
        const int16 key = percent == 100 ? PlainEditorSession::kVirtualSubtract : PlainEditorSession::kVirtualAdd;
        size = session.Zoom(key, 3);
    }
    // The zoom's size comes from the view, while clicks are aimed by the map, which is written
    // later. Returning before the map has the new size would let a caller click at places of the
    // old one.
    if (!session.WaitForMap([&](const EditorMap& map) {
            return map.width == size.getWidth() && map.height == size.getHeight() && !map.views.empty();
        }))
        return "the editor's map did not follow the size " + std::to_string(size.getWidth()) + "x"
               + std::to_string(size.getHeight());
    return {};
}

// The session takes the module and a path below the data root, so both must exist before it.
// Members are built in the order the class declares them, not in the order of this list: a change
// of the declarations changes what is ready here.
FreshPlainEditor::FreshPlainEditor()
    : dataRoot(std::make_unique<ScopedDataRoot>()), dataRootPath(dataRoot->Path()), module(),
      session(module, dataRootPath + "/editor-map.xml")
{
}

FreshPlainEditor::~FreshPlainEditor() = default;

std::string FreshPlainEditor::Open(int percent, bool activate)
{
    // An empty path stops the opening before the session makes an instance.
    if (dataRootPath.empty())
        return "no data root";
    return OpenEditorAt(session, percent, size, activate);
}

// Parameter ids are not indices, so the list is searched. An unknown id gives 0, which in VST 3 is
// also the step count of a continuous parameter; a caller that must tell them apart has to check
// the id itself.
int32 StepCount(Vst::IEditController& controller, Vst::ParamID id)
{
    for (int32 index = 0; index < controller.getParameterCount(); ++index) {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) == kResultOk && info.id == id)
            return info.stepCount;
    }
    return 0;
}

// The first showing view of that name. The pointer leads into the map's own list: it holds only
// until that map is read again, so a caller that waits in between must copy the view first.
const EditorMapView* ShownView(const EditorMap& map, const std::string& name)
{
    for (const EditorMapView& view : map.views)
        if (view.showing && view.name == name)
            return &view;
    return nullptr;
}

// -1 for a key that does not show, so that it differs from a key that shows with the value 0.
double KeyValue(const EditorMap& map, int note)
{
    const EditorMapView* key = ShownView(map, "Keyboard_" + std::to_string(note));
    return key != nullptr ? key->value : -1.0;
}

// The rfind with position 0 is a test for the prefix. Keys come in the map's order, and a key at 0
// counts as unlit.
std::vector<std::pair<std::string, double>> LitKeys(const EditorMap& map)
{
    std::vector<std::pair<std::string, double>> lit;
    for (const EditorMapView& view : map.views)
        if (view.showing && view.name.rfind("Keyboard_", 0) == 0 && view.value > 0.0)
            lit.emplace_back(view.name, view.value);
    return lit;
}

// The width one stage takes at its full value: a third of the shape is the plateau, and the three
// stages share the rest. A shape 270 wide has a plateau of 90 and slots of 60.
double EnvelopeSlot(const EditorMapView& shape)
{
    const double plateau = shape.w / 3.0;
    return (shape.w - plateau) / 3.0;
}

// With a width of 270 and attack 0.5, decay 0.25 and release 0.25, x is 90 + 1.0 * 60 = 150 from
// the shape's left edge; three stages at 1 reach its right edge. The point lies two pixels above
// the lower end of the shape.
std::pair<int, int> EnvelopeReleasePoint(const EditorMapView& shape, double attack, double decay, double release)
{
    const double plateau = shape.w / 3.0;
    const double x = plateau + (attack + decay + release) * EnvelopeSlot(shape);
    return {shape.x + static_cast<int>(x), shape.y + shape.h - 2};
}

int ColourPixels(const Snapshot& picture, uint32_t colour, int tolerance)
{
    int count = 0;
    for (const uint32_t rgb : picture.rgb)
        count += Near(rgb, colour, tolerance) ? 1 : 0;
    return count;
}

// The pointer is moved in root coordinates and these are returned, so that PointAt can compare
// them with where the pointer really is. XSync waits until the server has carried out the move.
std::pair<int, int> WarpPointerTo(Display* display, Window window, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, rootX, rootY);
    XSync(display, False);
    return {rootX, rootY};
}

// The loop runs after each of the two moves, so the editor can handle the pointer at its corner
// before the pointer is parked.
void LeaveTheEditor(Display* display, Window window, const RunFor& run)
{
    WarpPointerTo(display, window, 2, 2);
    run(std::chrono::milliseconds(100));
    ParkPointer(display);
    run(std::chrono::milliseconds(100));
}

// Drags with the button held and learns on the way how far one pixel carries the value, which
// differs between controls. Moving up is taken to raise the value. It gives up after 300 moves,
// some 30 seconds of the host's loop.
bool DragToValue(Display* display, Window window, int x, int y, double wanted, double tolerance,
                 const std::function<double()>& value, const RunFor& run)
{
    Hover(display, window, x, y);
    run(std::chrono::milliseconds(100));
    HeldPointer pointer(display, window, x, y);
    double now = value();
    double perPixel = 0.0;
    int dy = 0;
    for (int step = 0; step < 300; ++step) {
        if (std::abs(now - wanted) <= tolerance)
            return true;
        // From 0.50 towards 0.80 the first move is one pixel up. If the value then reads 0.51, a
        // pixel is worth 0.01, and the next move would be -29, cut to -20. A slope not yet known,
        // or one that is not positive, falls back to single pixels, and so does a distance that
        // rounds to none.
        long move = perPixel > 1e-6 ? std::lround((now - wanted) / perPixel) : 0;
        if (move == 0)
            move = now < wanted ? -1 : 1;
        move = std::clamp(move, -20L, 20L);
        dy += static_cast<int>(move);
        // The pointer gets the whole offset so far, not the last move, hence the running sum in
        // dy.
        pointer.Move(0, dy);
        // The map is written every 100 ms: the next value read is one after the move.
        run(std::chrono::milliseconds(100));
        const double moved = value();
        // A move that changed nothing says nothing about the slope, so the last known one stays.
        if (moved != now)
            perPixel = (now - moved) / static_cast<double>(move);
        now = moved;
    }
    return false;
}

// Opens the history, copies its rows and closes it again, by the same toggle both times. Problems
// are recorded as test failures and the rows then stay empty; the closing toggle is sent in either
// case. The newest state is the last row.
std::vector<EditorMapHistoryRow> ReadUndoHistory(const std::function<bool()>& toggle,
                                                 const std::function<bool(const std::function<bool(const EditorMap&)>&)>& waitForMap,
                                                 const std::function<const EditorMap&()>& map, bool newestSelected)
{
    std::vector<EditorMapHistoryRow> rows;
    EXPECT_TRUE(toggle());
    if (waitForMap([newestSelected](const EditorMap& shown) {
            if (!shown.history.showing || shown.historyRows.empty())
                return false;
            if (newestSelected)
                return shown.historyRows.back().selected;
            return std::any_of(shown.historyRows.begin(), shown.historyRows.end(),
                               [](const EditorMapHistoryRow& row) { return row.selected; });
        }))
        rows = map().historyRows;
    else
        ADD_FAILURE() << (newestSelected ? "the history did not open on its newest state"
                                         : "the history did not open on a selected state");
    EXPECT_TRUE(toggle());
    EXPECT_TRUE(waitForMap([](const EditorMap& shown) { return !shown.history.showing; }));
    return rows;
}

// Returns a copy, which stays valid when the map is read again. Unlike ShownView it passes over
// views without an area, since a click has no place to go in them.
std::optional<EditorMapView> WaitForShownView(PlainEditorSession& session, const std::string& name,
                                              std::chrono::milliseconds bound)
{
    const auto find = [&name](const EditorMap& map) -> const EditorMapView* {
        for (const EditorMapView& view : map.views)
            if (view.showing && view.name == name && view.w > 0 && view.h > 0)
                return &view;
        return nullptr;
    };
    // The wait's result is not needed: the same search over the map read last finds the view, or
    // shows that the time ran out.
    session.WaitForMap([&](const EditorMap& map) { return find(map) != nullptr; }, bound);
    const EditorMapView* found = find(session.Map());
    return found ? std::optional<EditorMapView>(*found) : std::nullopt;
}

// Works on the map as last read and does not wait for the view: the caller must have waited for
// it. True means that the click was sent, not that it had an effect.
bool ClickShownView(PlainEditorSession& session, const std::string& name)
{
    const EditorMapView* view = ShownView(session.Map(), name);
    if (view == nullptr)
        return false;
    const int x = view->x + view->w / 2;
    const int y = view->y + view->h / 2;
    Hover(session.Host().display, session.Host().window, x, y);
    session.Run(std::chrono::milliseconds(100));
    Click(session.Host().display, session.Host().window, x, y);
    return true;
}

// The tab must show before it can be clicked, and the page counts as shown once its view is in the
// map. Each of the two waits has the full bound, so the call may take twice that.
bool ShowPage(PlainEditorSession& session, const std::string& tab, const std::string& pageView,
              std::chrono::milliseconds bound)
{
    // Copies: a caller may pass names held by the session's map, which each wait reads again.
    const std::string tabName = tab;
    const std::string viewName = pageView;
    if (!session.WaitForMap([&](const EditorMap& map) { return ShownView(map, tabName) != nullptr; }, bound)
        || !ClickShownView(session, tabName))
        return false;
    return session.WaitForMap([&](const EditorMap& map) { return ShownView(map, viewName) != nullptr; }, bound);
}

namespace {

// The text selection of the editor's look, drawn at full strength only in a
// field that has the keyboard focus (at half strength elsewhere).
constexpr uint32_t kSelectionColour = 0xFFFFFF;

// The longest run of the picture's pixels in a row within the tolerance of the colour.
int LongestColourRun(const Snapshot& picture, uint32_t colour, int tolerance)
{
    int longest = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0, run = 0; x < picture.width; ++x) {
            run = Near(picture.At(x, y), colour, tolerance) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    return longest;
}

} // namespace

// Returns an empty string on success, else the step that failed. The save-as button must show in
// the map already read; places within the popup are offsets from its Ok button, times the scale.
std::string SaveAsThroughThePopup(PlainEditorSession& session, int scale, const std::string& typed)
{
    using namespace std::chrono_literals;
    const char* const okName = "PresetSavePopup Save Buttons Ok";
    const EditorMapView* saveAs = ShownView(session.Map(), "Browser Save As");
    if (saveAs == nullptr)
        return "save-as does not show";
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    Click(display, window, saveAs->x + saveAs->w / 2, saveAs->y + saveAs->h / 2);
    if (!session.WaitForMap([&](const EditorMap& map) { return ShownView(map, okName) != nullptr; }))
        return "save-as opened no popup";
    // A copy: the waits below read the map again, which would leave a pointer into the old one.
    const EditorMapView ok = *ShownView(session.Map(), okName);
    const int nameX = ok.x + BrowserPlaces::kSaveNameDx * scale;
    const int nameY = ok.y + BrowserPlaces::kSaveNameDy * scale;
    // Half a second after it shows, the popup gives its name the focus with
    // the whole name selected (a timer on the message thread). A click on the
    // name would only place the caret: the text is typed, without a click,
    // once the field draws its selection at full strength, wider than a caret.
    const int fieldW = BrowserPlaces::kSaveNameW * scale;
    const int fieldH = BrowserPlaces::kSaveNameH * scale;
    // The field's right edge is that of the Ok button, and the strip is centred on the name's
    // line. At scale 2 the run must be 16 pixels long.
    const auto selected = [&] {
        const Snapshot field = session.Screen(fieldW, fieldH, ok.x + ok.w - fieldW, nameY - fieldH / 2);
        return LongestColourRun(field, kSelectionColour, 8) >= 8 * scale;
    };
    // The condition looks at the screen and ignores the map; the wait is used because it keeps the
    // host's loop running, without which the popup's timer would not fire.
    if (!session.WaitForMap([&](const EditorMap&) { return selected(); }, 10s))
        return "the save popup's name never showed selected for typing";
    TypeText(display, window, nameX, nameY, typed.c_str());
    session.Run(200ms);
    Click(display, window, ok.x + ok.w / 2, ok.y + ok.h / 2);
    if (!session.WaitForMap([&](const EditorMap& map) { return ShownView(map, okName) == nullptr; }))
        return "the save popup stayed open";
    session.Run(500ms);
    return "";
}

// A file that is missing or can't be parsed gives an empty list, and an attribute that is not
// there gives an empty string.
std::vector<DescribedParameter> DescribedParameters()
{
    std::vector<DescribedParameter> parameters;
    const juce::File file = juce::File(juce::String(BundleResources())).getChildFile("Kestrolyn One.xml");
    const std::unique_ptr<juce::XmlElement> root = juce::parseXML(file);
    if (root == nullptr)
        return parameters;
    for (const juce::XmlElement* vst : root->getChildWithTagNameIterator("vst"))
        for (const juce::XmlElement* param : vst->getChildWithTagNameIterator("param"))
            parameters.push_back({param->getStringAttribute("name").toStdString(),
                                  param->getStringAttribute("parent_group_name").toStdString(),
                                  param->getStringAttribute("group_name").toStdString()});
    return parameters;
}

// One line for each group, with its full count and at most the given number of names: three names
// A, B and C with 2 shown read "Osc: 3 (A, B, ...)".
std::string ListByGroup(const std::map<std::string, std::vector<std::string>>& groups, size_t shown)
{
    std::string text;
    for (const auto& [group, names] : groups) {
        text += group + ": " + std::to_string(names.size()) + " (";
        for (size_t i = 0; i < names.size() && i < shown; ++i)
            text += (i == 0 ? "" : ", ") + names[i];
        text += names.size() > shown ? ", ...)\n" : ")\n";
    }
    return text;
}

bool WriteScreenshot(const Snapshot& snapshot, const std::string& fileName)
{
    if (!snapshot.IsValid())
        return false;
    juce::Image image(juce::Image::RGB, snapshot.width, snapshot.height, false);
    {
        // The block ends the write access to the pixels before the image is encoded. The alpha
        // byte is set to full, so that the colour written does not depend on what the snapshot
        // holds there.
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < snapshot.height; ++row)
            for (int column = 0; column < snapshot.width; ++column)
                pixels.setPixelColour(column, row, juce::Colour(0xFF000000u | snapshot.At(column, row)));
    }
    const juce::File folder = juce::File(KESTROLYN_BINARY_DIR).getChildFile("screenshots");
    if (!folder.createDirectory())
        return false;
    const juce::File file = folder.getChildFile(juce::String(fileName));
    // A JUCE output stream opened on an existing file appends to it, so an older picture must go
    // first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

// The wait with a condition that is always met serves to read the map afresh after the settling,
// so that the session's map belongs to the picture. A picture that is not valid is returned as it
// is, for the caller to check.
Snapshot SettledScreenshot(PlainEditorSession& session, const ViewRect& size, std::chrono::milliseconds settle,
                           const std::string& fileName)
{
    session.Run(settle);
    if (!session.WaitForMap([](const EditorMap&) { return true; })) {
        ADD_FAILURE() << "the editor's map could not be read";
        return {};
    }
    const Snapshot picture = session.Screen(size.getWidth(), size.getHeight());
    if (picture.IsValid()) {
        EXPECT_TRUE(WriteScreenshot(picture, fileName)) << fileName;
    }
    return picture;
}

// The viewable windows directly below the root that carry this process's id. Override-redirect
// windows, which a window manager leaves alone, are the menus here; the others are dialogs and
// ordinary windows. The drivers compare two such sets to find what has opened since.
std::set<Window> ProcessWindows(Display* display, bool overrideRedirect)
{
    std::set<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0
            || (attributes.override_redirect != 0) != overrideRedirect || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data)
                == Success
            && data != nullptr) {
            // Xlib hands back items of format 32 as longs, which are eight bytes on a 64-bit
            // system, so the id is read as an unsigned long and not as a 32-bit number.
            if (format == 32 && items == 1
                && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(getpid()))
                found.insert(children[i]);
            XFree(data);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

namespace {

// A property change on a window of the plug-in, which its X connection is
// told of: its loop polls the connection again and handles the events that
// Xlib had already read into its queue.
void WakeTheLoop(Display* display, Window window)
{
    // For format 32 Xlib expects an array of long, whatever its size. Writing the same value again
    // still raises a property event.
    const long value = 1;
    XChangeProperty(display, window, XInternAtom(display, "KESTROLYN_TEST_WAKE", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display, False);
}

} // namespace

// Must be made before the menu is opened: the windows open at this moment count as old and are
// never picked. Without a display it is done at once with nothing picked.
MenuPicker::MenuPicker(Window editor, std::vector<Step> steps, std::string picture,
                       std::chrono::milliseconds firstMenu)
    : editor(editor), steps(std::move(steps)), picture(std::move(picture)), firstMenu(firstMenu)
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        done.store(true);
        return;
    }
    // Taken before the thread starts. From then on the connection and both sets belong to the
    // thread until it is joined.
    before = ProcessWindows(display, true);
    known = before;
    thread = std::thread([this] { Pick(); });
}

// The thread uses the connection up to its end, so the join comes before the closing. The
// destructor therefore blocks until the pick has succeeded or been given up.
MenuPicker::~MenuPicker()
{
    if (thread.joinable())
        thread.join();
    if (display != nullptr)
        XCloseDisplay(display);
}

bool MenuPicker::Shown(Window menu)
{
    return ProcessWindows(display, true).count(menu) != 0;
}

// Wakes the direct children of the editor window, not that window itself. They are asked for anew
// each time, as they may change.
void MenuPicker::Nudge()
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, editor, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        WakeTheLoop(display, children[i]);
    if (children != nullptr)
        XFree(children);
}

// The bound counts the sleeps and not the clock, so the true wait is somewhat longer. One more
// look follows the last sleep.
bool MenuPicker::WaitClosed(Window menu, std::chrono::milliseconds bound)
{
    using namespace std::chrono_literals;
    for (auto waited = 0ms; waited < bound; waited += 25ms) {
        if (!Shown(menu))
            return true;
        Nudge();
        std::this_thread::sleep_for(25ms);
    }
    return !Shown(menu);
}

Window MenuPicker::WaitForNewMenu(std::chrono::milliseconds bound)
{
    using namespace std::chrono_literals;
    for (auto waited = 0ms; waited < bound; waited += 25ms) {
        for (Window window : ProcessWindows(display, true))
            if (known.count(window) == 0) {
                // A window handed out counts as known from here on, so the next call returns the
                // submenu and not the same menu again. 0 means that none came in time.
                known.insert(window);
                return window;
            }
        Nudge();
        std::this_thread::sleep_for(25ms);
    }
    return 0;
}

// The menu counts as settled when two readings 50 ms apart agree. The position is compared too,
// though only the size is returned, since a menu still moving would be missed by a click. False
// when the menu goes away or keeps changing for about 5 seconds.
bool MenuPicker::SettledSize(Window menu, int& width, int& height)
{
    using namespace std::chrono_literals;
    const auto read = [this, menu](std::array<int, 4>& geometry) {
        XWindowAttributes attributes{};
        Window child = 0;
        if (!Shown(menu) || XGetWindowAttributes(display, menu, &attributes) == 0
            || XTranslateCoordinates(display, menu, DefaultRootWindow(display), 0, 0, &geometry[0], &geometry[1], &child)
                   == 0)
            return false;
        geometry[2] = attributes.width;
        geometry[3] = attributes.height;
        return true;
    };
    std::array<int, 4> last{};
    if (!read(last))
        return false;
    for (int look = 0; look < 100; ++look) {
        std::this_thread::sleep_for(50ms);
        std::array<int, 4> now{};
        if (!read(now))
            return false;
        if (now == last) {
            width = now[2];
            height = now[3];
            return width > 0 && height > 0;
        }
        last = now;
    }
    return false;
}

// Checks that the pointer really arrived, as the menu follows the screen's pointer and not just
// the events sent to it. The hover is sent only from the right place; after ten tries it gives up.
bool MenuPicker::PointAt(Window menu, int x, int y)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const auto [rootX, rootY] = WarpPointerTo(display, menu, x, y);
        Window rootReturn = 0;
        Window child = 0;
        int pointerX = -1;
        int pointerY = -1;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &rootReturn, &child, &pointerX, &pointerY, &windowX,
                      &windowY, &mask);
        if (pointerX == rootX && pointerY == rootY) {
            Hover(display, menu, x, y);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Goes down one menu for each step: an item on the way is only hovered, the last one is clicked.
// Whatever fails leaves the loop, and Dismiss then closes what is still open. With no steps the
// menu is merely opened and dismissed. The result is stored before the done flag, so whoever sees
// done set can read it.
void MenuPicker::Pick()
{
    using namespace std::chrono_literals;
    // Slow beside other programs: a menu may take seconds.
    Window menu = WaitForNewMenu(firstMenu);
    for (size_t level = 0; menu != 0 && level < steps.size(); ++level) {
        // The menu takes a release only a quarter second after its window was made, before it showed.
        const auto releaseTaken = std::chrono::steady_clock::now() + 300ms;
        const Step& step = steps[level];
        const bool last = level + 1 == steps.size();
        if (level == 0) {
            XWindowAttributes shown{};
            XGetWindowAttributes(display, menu, &shown);
            // A first height, in case the menu never settles; the settled one replaces it.
            menuHeight.store(shown.height);
        }
        int width = 0;
        int height = 0;
        if (!SettledSize(menu, width, height))
            break;
        if (level == 0)
            menuHeight.store(height);
        if (!picture.empty()) {
            std::this_thread::sleep_for(300ms);
            WriteScreenshot(Capture(display, menu, width, height), picture + "-" + std::to_string(level) + ".png");
        }
        const int innerX = width / 2;
        // A distance from the foot goes first, then a pixel row, else the middle of one of several
        // equal items counted from 0: item 2 of 5 in a menu 100 high is 100 * 5 / 10 = 50.
        const int innerY = step.fromBottom > 0 ? height - step.fromBottom
                           : step.row >= 0     ? step.row
                                               : height * (2 * step.item + 1) / (2 * step.items);
        if (!PointAt(menu, innerX, innerY))
            break;
        if (!last) {
            // The submenu opens once its item stayed hovered a moment.
            menu = WaitForNewMenu(10s);
            continue;
        }
        // The time spent on settling and on the picture counts towards the delay, so this often
        // waits little or not at all.
        std::this_thread::sleep_until(releaseTaken);
        Click(display, menu, innerX, innerY);
        if (WaitClosed(menu, 15s)) {
            picked.store(true);
            done.store(true);
            return;
        }
        break;
    }
    Dismiss();
    done.store(true);
}

// Sends Escape to each window opened since the start, then moves the pointer onto the editor and
// clicks there, up to 20 times at 700 ms of sleep each. It does nothing when no menu is open.
void MenuPicker::Dismiss()
{
    using namespace std::chrono_literals;
    // Compared with the windows from before the pick and not with the known ones, which include
    // the very menus to be closed.
    const auto anyOpen = [this] {
        for (Window window : ProcessWindows(display, true))
            if (before.count(window) == 0)
                return true;
        return false;
    };
    // The menu follows the screen's pointer: it goes onto the editor first.
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, editor, DefaultRootWindow(display), 4, 4, &x, &y, &child);
    for (int attempt = 0; attempt < 20 && anyOpen(); ++attempt) {
        for (Window window : ProcessWindows(display, true))
            if (before.count(window) == 0)
                PressKey(display, window, XK_Escape);
        Nudge();
        std::this_thread::sleep_for(200ms);
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
        XSync(display, False);
        std::this_thread::sleep_for(200ms);
        Click(display, editor, 4, 4);
        Nudge();
        std::this_thread::sleep_for(300ms);
    }
}

// Like MenuPicker, but for ordinary windows: it must be made before the dialog opens, since a
// window already there is not taken for it.
FileDialogDriver::FileDialogDriver(std::string path, std::string picture)
    : path(std::move(path)), picture(std::move(picture))
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        done.store(true);
        return;
    }
    before = ProcessWindows(display, false);
    thread = std::thread([this] { Drive(); });
}

FileDialogDriver::~FileDialogDriver()
{
    if (thread.joinable())
        thread.join();
    if (display != nullptr)
        XCloseDisplay(display);
}

// Waits up to 10 seconds for a new window, types the path into its box and confirms. Three flags
// tell the outcome: saw when a dialog came, accepted when it closed on Return, done at the very
// end.
void FileDialogDriver::Drive()
{
    using namespace std::chrono_literals;
    const auto opened = [this] {
        for (Window window : ProcessWindows(display, false))
            if (before.count(window) == 0)
                return window;
        return Window{0};
    };
    Window dialog = 0;
    for (int look = 0; look < 400 && dialog == 0; ++look) {
        dialog = opened();
        if (dialog == 0)
            std::this_thread::sleep_for(25ms);
    }
    if (dialog == 0) {
        done.store(true);
        return;
    }
    saw.store(true);
    // The dialog lists its folder first.
    std::this_thread::sleep_for(1000ms);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, dialog, &attributes);
    if (!picture.empty())
        WriteScreenshot(Capture(display, dialog, attributes.width, attributes.height), picture + ".png");
    // The "file:" box runs along the dialog's foot, above its buttons.
    const int boxX = attributes.width / 2;
    const int boxY = attributes.height - 62;
    Click(display, dialog, boxX, boxY);
    std::this_thread::sleep_for(200ms);
    // The caret goes to the end and 80 backspaces clear the box, so up to 80 characters of an
    // earlier text are removed before the path is typed.
    PressKey(display, dialog, XK_End);
    for (int i = 0; i < 80; ++i)
        PressKey(display, dialog, XK_BackSpace);
    // The keys typed may lie in the plug-in's Xlib queue: waits wake its loop.
    const auto settle = [&](std::chrono::milliseconds time) {
        // Ends early once the dialog is gone, so the times given are upper bounds.
        for (auto waited = 0ms; waited < time && opened() == dialog; waited += 25ms) {
            WakeTheLoop(display, dialog);
            std::this_thread::sleep_for(25ms);
        }
    };
    TypeText(display, dialog, boxX, boxY, path.c_str());
    settle(200ms);
    // A second Return is sent only if the dialog is still open after the first.
    for (int press = 0; press < 2 && opened() == dialog; ++press) {
        PressKey(display, dialog, XK_Return);
        settle(700ms);
    }
    settle(2000ms);
    // Stored before the Escapes below, so that a dialog that had to be cancelled does not count as
    // accepted.
    accepted.store(opened() != dialog);
    for (int attempt = 0; attempt < 10 && opened() == dialog; ++attempt) {
        PressKey(display, dialog, XK_Escape);
        settle(300ms);
    }
    done.store(true);
}

JuceEditorDriver::JuceEditorDriver(std::string mapPath) : mapPath(std::move(mapPath)) {}

JuceEditorDriver::~JuceEditorDriver()
{
    Close();
}

// Returns an empty string on success, else what failed. What was made up to a failure stays in
// place until Close or the destructor takes it down.
std::string JuceEditorDriver::Open(juce::VST3PluginFormat& format, double rate, int blockSize, bool prepare)
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return "no X display";
    ParkPointer(display);
    block = blockSize;
    instance = CreateInstance(format, ScanInstrument(format), rate, block);
    if (instance == nullptr)
        return "JUCE's host made no instance";
    if (prepare)
        instance->prepareToPlay(rate, block);
    // Remembered so that Close releases only resources that were prepared.
    prepared = prepare;
    // The editor takes its map's path as it is made.
    SetModuleVariable("KESTROLYN_EDITOR_MAP", mapPath);
    editor.reset(instance->createEditorIfNeeded());
    // Cleared at once, so that an editor made later does not take the same file for its map.
    SetModuleVariable("KESTROLYN_EDITOR_MAP", "");
    if (editor == nullptr)
        return "no editor";
    // Set before the window is made: JUCE may give a component that is not opaque a translucent
    // window, whose pixels would mix with what lies behind.
    editor->setOpaque(true);
    editor->addToDesktop(0);
    editor->setTopLeftPosition(0, 0);
    editor->setVisible(true);
    if (!MapHolds([](const EditorMap& m) { return !m.views.empty(); }))
        return "the editor wrote no map";
    if (editor->getPeer() == nullptr)
        return "the editor has no window";
    window = static_cast<Window>(reinterpret_cast<uintptr_t>(editor->getPeer()->getNativeHandle()));
    return "";
}

// The editor goes before its processor, as JUCE requires, and the instance before the X
// connection. Every member is reset, so a second call, such as the destructor's after an explicit
// Close, does nothing.
void JuceEditorDriver::Close()
{
    editor.reset();
    if (instance != nullptr && prepared)
        instance->releaseResources();
    instance.reset();
    prepared = false;
    if (display != nullptr)
        XCloseDisplay(display);
    display = nullptr;
    window = 0;
}

// Runs JUCE's message loop in slices of 20 ms and tests between them, so it may overrun the bound
// by a slice. A condition already met returns without running the loop. To be called on the
// message thread.
bool JuceEditorDriver::RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    return true;
}

void JuceEditorDriver::Pause(std::chrono::milliseconds time)
{
    // The condition is never met, so the loop runs for the whole time; a plain sleep would keep
    // the editor from handling its events.
    RunUntil([] { return false; }, time);
}

bool JuceEditorDriver::MapHolds(const std::function<bool(const EditorMap&)>& condition,
                                std::chrono::milliseconds bound)
{
    return WaitForEditorMap(
        mapPath, map, [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }, condition, bound);
}

bool JuceEditorDriver::Shown(const std::string& name, std::chrono::milliseconds bound)
{
    return MapHolds([&](const EditorMap& m) { return ShownView(m, name) != nullptr; }, bound);
}

void JuceEditorDriver::ClickAt(int x, int y)
{
    Hover(display, window, x, y);
    Pause(std::chrono::milliseconds(100));
    Click(display, window, x, y);
}

// Waits for the button first, unlike ClickShownView.
bool JuceEditorDriver::ClickButton(const std::string& name)
{
    if (!Shown(name))
        return false;
    const EditorMapView button = *ShownView(map, name);
    ClickAt(button.x + button.w / 2, button.y + button.h / 2);
    return true;
}

// JUCE names hosted parameters by text, so the id is compared in its decimal form. Null when there
// is no such parameter.
juce::AudioProcessorParameter* JuceEditorDriver::HostParameter(uint32_t id)
{
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            if (hosted->getParameterID() == juce::String(id))
                return parameter;
    return nullptr;
}

// Sends the controller on MIDI channel 1 at the start of one silent stereo block. The block is
// processed on a thread of its own while this one keeps the message loop running, so a plug-in
// that waits for its message thread during processing does not lock up.
void JuceEditorDriver::SendController(int controller, int value)
{
    std::atomic<bool> done{false};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, block);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), 0);
        instance->processBlock(buffer, midi);
        done.store(true);
    });
    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    audio.join();
}

// Returns the sum of the squared samples over both channels: 8 samples of 0.5 give 2.0, silence
// gives 0. The sum is a plain double, read only after the join.
double JuceEditorDriver::Play(int blocks)
{
    std::atomic<bool> done{false};
    double energy = 0.0;
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        for (int n = 0; n < blocks; ++n) {
            buffer.clear();
            instance->processBlock(buffer, midi);
            // The plug-in may leave events of its own in the buffer; they must not go back in with
            // the next block.
            midi.clear();
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    energy += static_cast<double>(buffer.getSample(channel, i)) * buffer.getSample(channel, i);
        }
        done.store(true);
    });
    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    audio.join();
    return energy;
}

// The state is fetched before the value is read, and its bytes are not used. -2 lies outside the
// normalized range of 0 to 1 and means that the component offers no controller interface.
double JuceEditorDriver::Stored(uint32_t id)
{
    juce::MemoryBlock barrier;
    instance->getStateInformation(barrier);
    Steinberg::FUnknownPtr<Steinberg::Vst::IEditController> controller(GetComponent(*instance));
    return controller ? controller->getParamNormalized(id) : -2.0;
}

} // namespace KestrolynHostTests
