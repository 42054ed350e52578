/*
 * Replaces the disk, the samples manager and the parameter binding around the sample browser with
 * small controllable versions, so that a test can drive real components and read back what they
 * did. A view's Controller comes from Generator and shares the maps in its Params, where a test
 * sets input and reads the log of writes. A write with the update flag runs back into the views
 * bound to that id before SetData returns. ListTree builds a list alone, with RecordingOwner in
 * place of the browser; it has to be shown before its mouse helpers are used, since the peer is
 * taken then.
 */
#pragma once

// A temporary sample root, a samples manager and parameters for it, and a
// GUI tree holding a sample list in a zoomable, shared by the tests of the
// sample browsers and their lists.

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleList.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/testing/TestSupport.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::newsamplebrowsertest {

namespace fs = std::filesystem;

// A 16-bit PCM WAV file of silent frames.
inline void WriteWav(const fs::path& path, uint16_t channels, uint32_t rate, uint32_t frames)
{
    // An ofstream creates no folders, so without this the open would fail silently for a new bank.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Bytes go out lowest first whatever the host's byte order, as RIFF wants: 44100 (0xAC44) is
    // written as 44 AC 00 00.
    const auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto u16 = [&out](uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const uint32_t data = frames * channels * 2u;
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 36 more header bytes and the data. 64 stereo frames
    // are 256 data bytes, so 292.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: 192000 and 4 for stereo at 48000.
    u32(rate * channels * 2u);
    u16(static_cast<uint16_t>(channels * 2u));
    u16(16);
    out.write("data", 4);
    u32(data);
    for (uint32_t i = 0; i < data; ++i)
        out.put('\0');
}

// A sample root with its folder only.
struct RootManager : ISamplesManager
{
    // The calls that would index, resolve or apply a sample fail, so a value that reaches a
    // parameter was not put there by the manager.
    explicit RootManager(std::string root) : root(std::move(root)) {}
    bool IndexFolder(const std::string&, int32_t&) override { return false; }
    uint32_t ResolveSamplePath(const AudioSample&, std::string&) override { return kSampleInternalError; }
    bool SetFolder(int32_t, const std::string&) override { return false; }
    uint32_t ApplySample(const AudioSample&, uint32_t, bool, std::string&) override { return kSampleInternalError; }
    uint32_t SetSampleFromPath(const std::string&, uint32_t, bool) override { return kSampleInternalError; }
    uint32_t SetProcessorPath(const std::string&, uint32_t) override { return kSampleInternalError; }
    std::string GetSamplesFolder() const override { return root; }
    AudioSample GetSample(uint32_t) override { return {}; }
    const std::vector<uint32_t>& GetSampleParameterIds() const override { return ids; }
    const std::vector<std::string>& GetExtensions() const override { return extensions; }
    std::string root;
    std::vector<uint32_t> ids;
    std::vector<std::string> extensions{".wav"};
};

// Parameters by id: id 0 of a multi-slot browser is a selector of `slots`
// values; the others are 256-byte sample-path data parameters (or, listed in
// `numbers`, plain values). A notified write comes back to the view, as the
// parameter binding does.
struct Params
{
    // Both maps are read with operator[], so an id never set reads as empty text or 0.
    std::map<int32_t, std::string> data;
    std::map<int32_t, float> values;
    // One "id:bytes" entry per SetData, with or without notification; SetValue and direct changes
    // to the maps leave no entry.
    std::vector<std::string> writes;
    // With 0 slots, id 0 is a data parameter like the others.
    int slots = 0;
    std::vector<int32_t> numbers;
    // Every view bound to an id, told of each notified write.
    std::multimap<int32_t, IViewControlled*> views;
};

// Holds a reference to the shared Params, which must outlive it, and stays listed in `views` for
// exactly its own lifetime.
struct Controller : DeclarativeUI::IParameterController
{
    Controller(int32_t id, Params& params, IViewControlled* view) : id(id), params(params), view(view)
    {
        if (view != nullptr)
            params.views.emplace(id, view);
        if (id == 0)
            for (int i = 0; i < params.slots; ++i)
                items.push_back("Slot " + std::to_string(i));
    }
    ~Controller() override
    {
        // Removes one entry only, as the same view may be bound to an id twice. The erase
        // invalidates the iterator, so the loop has to stop there.
        for (auto at = params.views.begin(); at != params.views.end(); ++at)
            if (at->first == id && at->second == view) {
                params.views.erase(at);
                break;
            }
    }
    bool IsNumber() const
    {
        return (id == 0 && params.slots > 0)
               || std::find(params.numbers.begin(), params.numbers.end(), id) != params.numbers.end();
    }
    float GetValue() const override { return params.values[id]; }
    bool SetValue(float value, bool) override
    {
        params.values[id] = value;
        return true;
    }
    const char* GetData(size_t& size) const override
    {
        // The pointer leads into the map's own string and holds until that id is next written.
        size = params.data[id].size();
        return params.data[id].data();
    }
    std::string GetDataAsString() const override { return params.data[id]; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool IsDataParameter() const override { return !IsNumber(); }
    bool IsAudioSamplePath() const override { return !IsNumber(); }
    // A limit for the caller to respect: SetData stores longer values unchanged.
    int32_t GetDataSize() const override { return 256; }
    bool SetData(const void* bytes, size_t size, bool update) override
    {
        params.data[id] = std::string(static_cast<const char*>(bytes), size);
        params.writes.push_back(std::to_string(id) + ":" + params.data[id]);
        if (!update)
            return true;
        // The views are copied out first, so that controllers created or destroyed during an
        // update cannot disturb the walk over the multimap.
        std::vector<IViewControlled*> told;
        for (auto [at, end] = params.views.equal_range(id); at != end; ++at)
            told.push_back(at->second);
        for (IViewControlled* bound : told)
            bound->UpdateViewFromModel(id);
        return true;
    }
    int32_t id;
    Params& params;
    IViewControlled* view;
    std::vector<std::string> items;
};

struct Generator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<Controller>(id, params, view);
    }
    // The controllers refer to this member, so the generator has to outlive the tree built with
    // it.
    Params params;
};

// Factory banks F1, F2 and user banks A, Mine, Z of small WAV files.
struct SampleRoot
{
    // The names mix upper and lower case and matching and foreign extensions, so that the lists'
    // order and filters show in the tests.
    SampleRoot()
    {
        WriteWav(root / "Factory/F1/kick.wav", 1, 44100, 64);
        WriteWav(root / "Factory/F1/Snare.WAV", 2, 48000, 64);
        WriteWav(root / "Factory/F2/pad.wav", 2, 44100, 48);
        WriteWav(root / "User/A/Kick 01.wav", 1, 48000, 64);
        WriteWav(root / "User/Mine/b.wav", 1, 44100, 64);
        WriteWav(root / "User/Mine/a.wav", 2, 48000, 64);
        WriteWav(root / "User/Mine/C.wav", 3, 44100, 64);
        WriteWav(root / "User/Mine/pad.aif", 1, 44100, 64);
        WriteWav(root / "User/Mine/notes.txt", 1, 44100, 1);
        // A folder with a sample's extension: a filter by name alone would list it as a sample.
        fs::create_directories(root / "User/Mine/Folder.wav");
        WriteWav(root / "User/Z/z.wav", 1, 44100, 64);
    }
    std::string Path(const std::string& relative) const { return (root / relative).string(); }

    testsupport::TempFolder folder;
    // Initialised from `folder`, which therefore has to be declared first.
    fs::path root{fs::path(folder.path) / "Samples"};
};

// What the list reports to its owner, one line per call.
struct RecordingOwner : NewSampleList::Owner
{
    void FocusBankList() override { calls.push_back("FocusBankList"); }
    void SelectSample(const std::string& path, bool emptyEntry, uint64_t depth) override
    {
        // The flag is recorded as 1 or 0: path "x", true and depth 2 give "SelectSample x 1 2".
        calls.push_back("SelectSample " + path + " " + std::to_string(emptyEntry) + " " + std::to_string(depth));
    }
    void CueSample(const std::string& path, uint64_t depth) override
    {
        calls.push_back("CueSample " + path + " " + std::to_string(depth));
    }
    void DeleteSampleFile(const std::string& path) override { calls.push_back("DeleteSampleFile " + path); }
    void ItemDoubleClicked(const std::string& name) override { calls.push_back("ItemDoubleClicked " + name); }
    // Empties the log as well, so the next check sees only later calls.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

// The lists look the popup up by this title once the GUI is loaded and fail to build without it.
inline const char* const kPopupXml =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="200" h="100" hide="1">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="10" h="10"/>)"
    R"(<label title="MessagePopup Message" x="0" y="0" w="10" h="10"/>)"
    R"(<ibutton title="MessagePopup Buttons 1" x="0" y="0" w="10" h="10"/>)"
    R"(<ibutton title="MessagePopup Buttons 2" x="0" y="0" w="10" h="10"/></message-popup>)";

// A list element of the tag inside a 200 x 300 zoomable, after the popup.
inline std::string ListXml(const std::string& tag, const std::string& attributes)
{
    return std::string(kPopupXml) +
           R"(<zoomablecomponent title="Zoom" x="0" y="0" w="200" h="300" attached_comp="List">)" + "<" + tag +
           R"( title="List" x="0" y="0" w="200" h="300" )" + attributes + "/></zoomablecomponent>";
}

// The real pointer goes out of every window, so that the window system
// reports nothing of its own between a test's events (an earlier drag may
// have left it over the new window).
inline void PointerOutOfTheWindows()
{
    juce::Desktop::setMousePosition({1270, 1010});
    // Lets the events caused by the move arrive before the test sends its own.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

// Real mouse events sent through the peer of a root on the desktop.
struct RealMouse
{
    juce::Component* root = nullptr;
    juce::ComponentPeer* peer = nullptr;
    int64_t time = 1000;

    juce::Point<float> CentreOf(const juce::Component& component) const
    {
        // The root is the peer's own component, so its coordinates are the ones the peer expects.
        return root->getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
    }
    void Send(juce::Point<float> at, bool held)
    {
        // A press or release is the change of `held` between two calls. The clock moves 50 ms per
        // event, so the presses of a double click are 100 ms apart.
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    }
    void Click(const juce::Component& component)
    {
        const juce::Point<float> at = CentreOf(component);
        Send(at, false);
        Send(at, true);
        Send(at, false);
        // Keeps two separate clicks from counting as a double click: from time 1000 the presses
        // fall at 1100 and 2250.
        time += 1000;
    }
    void DoubleClick(const juce::Component& component)
    {
        const juce::Point<float> at = CentreOf(component);
        Send(at, false);
        Send(at, true);
        Send(at, false);
        Send(at, true);
        Send(at, false);
        time += 1000;
    }
};

// A built list with its owner; real mouse and key events go through the root's peer.
template <typename ListType>
struct ListTree
{
    // A failed build leaves its message in `error` and `list` null, so tests check `error` first.
    // The owner is set after the build and records nothing from it.
    ListTree(const std::string& tag, const std::string& attributes)
        : tree(std::make_unique<guitest::Tree>(ListXml(tag, attributes)))
    {
        juce::MessageManager::getInstance();
        error = tree->Build();
        if (error.empty()) {
            list = &tree->As<ListType>("List");
            list->owner = &owner;
        }
    }
    ~ListTree()
    {
        // `owner` is declared after `tree` and would be destroyed before it; the list is detached
        // and the tree deleted while the owner still exists.
        if (list != nullptr)
            list->owner = nullptr;
        tree.reset();
    }
    void Show()
    {
        tree->Show();
        mouse.peer = tree->root.getPeer();
        PointerOutOfTheWindows();
    }
    void Click(const juce::Component& component) { mouse.Click(component); }
    void DoubleClick(const juce::Component& component) { mouse.DoubleClick(component); }
    // Calls the list's handler directly, so the keyboard focus plays no part.
    bool Key(int code) { return list->keyPressed(juce::KeyPress(code)); }
    MessagePopup& Popup() { return tree->As<MessagePopup>("MessagePopup"); }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const auto& row : list->GetItems())
            names.push_back(row->GetItemName());
        return names;
    }

    std::unique_ptr<guitest::Tree> tree;
    std::string error;
    ListType* list = nullptr;
    RecordingOwner owner;
    // Takes the root's address from `tree`, which has to be declared earlier.
    RealMouse mouse{&tree->root};
};

} // namespace Vellmar::DuveZezorizIdo::newsamplebrowsertest
