/*
 * Builds a sysex component tree from an XML snippet, lets a test drive it with events and shows
 * what came out. PN3Tree connects a hardware controller, a PN3Browser and the fake host, and a
 * recorder registered on the controller's display parameter collects the output. Events go in
 * through Dispatch, sent bytes come back from Take, and host calls gather in host->calls as text
 * lines. Take empties the recorder, so each result covers one stretch of the test. The free
 * functions at the end build expected byte strings and input events.
 */
#pragma once

// A PN3 tree built from a description below a PN3 browser whose host is a
// recording fake, on the hardware test controller: what the tree sends is
// read back as the values the "Hardware Display" parameter took.
#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib::PN3Testing {

using Bytes = std::vector<uint8_t>;

// Records every call as one line; answers from its fields.
class FakePN3Host : public PN3BrowserHost
{
public:
    // Lines stay in call order and nothing here clears them, so a test interested only in later
    // calls has to clear the list itself.
    std::vector<std::string> calls;
    DuveZezorizIdo::PresetDataId shown;
    DuveZezorizIdo::PresetDataId current;
    // Set by hand: it isn't derived from comparing `shown` with `current`, so a test that makes
    // those two differ must set this as well.
    bool other = false;
    bool modified = false;
    bool currentModified = false;
    bool hasPresetManager = true;
    bool noBrowserController = false;
    bool closeSearch = false;
    int32_t browsedPart = 0;
    int32_t controlledPart = 0;
    int filterCategory = kNoFilterCategory;
    std::string currentPath = "/presets/current.kpr";
    std::map<int, std::vector<std::string>> filters;
    std::map<std::string, std::vector<std::string>> subtypes;
    std::map<std::string, int32_t> instruments;
    std::vector<std::string> playlists;

    void Log(const std::string& line) { calls.push_back(line); }
    // The methods that need a browser controller call this first, so when it throws they have
    // logged nothing and changed nothing.
    void NeedBrowser() const
    {
        if (noBrowserController)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    const DuveZezorizIdo::PresetDataId& ShownPreset() const override { return shown; }
    bool BrowsingOtherPreset() const override { return other; }
    bool PresetModified() const override { return modified; }
    // Stored without a log line; a test checks the `modified` field instead.
    void SetPresetModified(bool value) override { modified = value; }
    // Both flags are dropped, so the line tells which preset was displayed but not how.
    void DisplayShownPreset(bool, bool) override { Log("DisplayPreset " + shown.name); }
    std::string GetPresetNameLine(const DuveZezorizIdo::PresetDataId& preset) const override { return preset.name; }
    void SetFilterMode(bool on) override { Log(std::string("SetFilterMode ") + (on ? "1" : "0")); }
    int FilterCategory() const override { return filterCategory; }
    void SetFilterCategory(int category) override
    {
        // Stored as well as logged, so FilterCategory answers the new category straight away.
        filterCategory = category;
        Log("SetFilterCategory " + std::to_string(category));
    }
    void ResetPartMappings() override { Log("ResetPartMappings"); }
    void OnMappingPageChanged(int slot) override { Log("OnMappingPageChanged " + std::to_string(slot)); }
    void RemoveSlotOnCurrentPreset(int slot) override { Log("RemoveSlotOnCurrentPreset " + std::to_string(slot)); }
    void DisplayBrowserEntry(int steps, bool load) override
    {
        Log("DisplayBrowserEntry " + std::to_string(steps) + (load ? " load" : ""));
    }
    void ValidatePreset(int mode) override { Log("ValidatePreset " + std::to_string(mode)); }
    // The fraction isn't logged: 2 steps in mode 0 give "BrowseFilter 2 0" whatever the fraction
    // was.
    void BrowseFilter(int steps, float, int mode) override
    {
        Log("BrowseFilter " + std::to_string(steps) + " " + std::to_string(mode));
    }
    void ValidateFilter(bool pressed) override { Log(std::string("ValidateFilter ") + (pressed ? "1" : "0")); }
    bool CloseSearchOrReturn() override
    {
        Log("CloseSearchOrReturn");
        return closeSearch;
    }
    void SetActivePlaylist(int index) override { Log("SetActivePlaylist " + std::to_string(index)); }
    void SendSoftConnect(bool active) override { Log(std::string("SendSoftConnect ") + (active ? "1" : "0")); }
    void RedisplayCurrentPreset(bool) override { Log("RedisplayCurrentPreset"); }
    void SetOffsetPart(int32_t part) override { Log("SetOffsetPart " + std::to_string(part)); }
    void UpdateOffsetLEDColors() override { Log("UpdateOffsetLEDColors"); }
    bool IsPendrelMk3() const override { return true; }
    bool HasController() const override { return true; }
    bool HasPresetManager() const override { return hasPresetManager; }
    bool SetPartShortcuts(bool on) override
    {
        Log(std::string("SetPartShortcuts ") + (on ? "1" : "0"));
        return true;
    }
    void SetSplitPointMode(bool on) override { Log(std::string("SetSplitPointMode ") + (on ? "1" : "0")); }
    DuveZezorizIdo::PresetDataId CurrentPreset() const override
    {
        NeedBrowser();
        return current;
    }
    std::string CurrentPresetPath() const override { return currentPath; }
    bool IsCurrentPresetModified() const override { return currentModified; }
    int32_t InstrumentNumberOf(const std::string& name) const override
    {
        // Uses find because operator[] can't be called in a const method; an unknown name gives 0.
        const auto found = instruments.find(name);
        return found == instruments.end() ? 0 : found->second;
    }
    int32_t ControlledPart() const override { return controlledPart; }
    int32_t GetBrowsedPart() override
    {
        NeedBrowser();
        return browsedPart;
    }
    void SelectFirstResult() override
    {
        NeedBrowser();
        Log("SelectFirstResult");
    }
    void LoadPresetFromPath(const std::string& path) override
    {
        NeedBrowser();
        Log("LoadPresetFromPath " + path);
    }
    void SetKeyboardSettingsMode(bool on) override
    {
        NeedBrowser();
        Log(std::string("SetKeyboardSettingsMode ") + (on ? "1" : "0"));
    }
    void SetEditPresetMode(bool on) override
    {
        NeedBrowser();
        Log(std::string("SetEditPresetMode ") + (on ? "1" : "0"));
    }
    void UpdatePresetList(bool a, bool b) override
    {
        NeedBrowser();
        Log(std::string("UpdatePresetList ") + (a ? "1" : "0") + (b ? "1" : "0"));
    }
    std::vector<std::string> FilterNames(int mode) override
    {
        NeedBrowser();
        // operator[] adds an empty list for a mode the test didn't fill, so the answer is then
        // empty rather than an error.
        return filters[mode];
    }
    std::vector<std::string> SubtypesOf(const std::string& type) override
    {
        NeedBrowser();
        return subtypes[type];
    }
    int32_t FilterIndexOf(int mode, const std::string& name) override
    {
        const std::vector<std::string>& names = mode == 1 ? subtypes[name] : filters[mode];
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int32_t>(i);
        // A miss gives 0, the same as the first entry: with filters[0] = {"Bass", "Pad"}, "Pad"
        // gives 1 while "Bass" and "Lead" both give 0.
        return 0;
    }
    std::vector<std::string> PlaylistNames() override
    {
        NeedBrowser();
        return playlists;
    }
};

// A PN3 browser "b" whose host is a fake, as the root of a description's
// tree: `screens` are the elements its <syxcomponents> holds.
struct PN3Tree
{
    // Pass expectBuilt = false for a description that must be rejected. `prepare` fills the fake
    // before the browser receives it, so its answers are already in place while the tree is being
    // built.
    explicit PN3Tree(const std::string& screens, bool expectBuilt = true,
                     const std::function<void(FakePN3Host&)>& prepare = nullptr)
        : controller(HardwareTesting::MakeHardwareController())
    {
        // Registered before anything is built, so values sent during construction are recorded
        // too; call Take first to look only at later output.
        controller->GetParameterRegistry()->RegisterParamListener(controller->DisplayId(), &display);
        browser = std::make_unique<PN3Browser>("b", controller->Hardware(), controller.get());
        auto fakeHost = std::make_unique<FakePN3Host>();
        // The raw pointer is taken before ownership moves to the browser, as fakeHost is empty
        // after the move.
        host = fakeHost.get();
        if (prepare)
            prepare(*host);
        browser->SetHost(std::move(fakeHost));
        shared = std::make_unique<SysexShared>(controller->Hardware(), controller.get(), browser.get());
        const std::string text = "<rootnode><syxcomponents>" + screens + "</syxcomponents></rootnode>";
        built = SysexUIBuilder::BuildSysexBrowserFromXML(*shared, text, "keys-generated.xml");
        // EXPECT_EQ records a failure but doesn't stop the constructor, so MarkBuilt runs after a
        // failed build too.
        EXPECT_EQ(built, expectBuilt);
        browser->MarkBuilt();
    }
    // Takes things down in reverse order of use: `shared` was given a pointer to the browser, so
    // it goes first. The listener is removed last, while `display` still exists; otherwise the
    // registry would be left with a pointer to a destroyed recorder.
    ~PN3Tree()
    {
        shared.reset();
        browser.reset();
        controller->GetParameterRegistry()->RemoveParamListener(controller->DisplayId(), &display);
    }

    template <typename T>
    T& Get(const std::string& name)
    {
        // A component of another type makes the reference cast throw std::bad_cast, so a wrong T
        // fails at the lookup.
        return dynamic_cast<T&>(*shared->GetComponents().at(name));
    }
    // What the tree sent since the last call.
    std::vector<Bytes> Take()
    {
        // Each recorded value becomes one entry. Copying from begin to end keeps 0x00 bytes inside
        // a message, which reading it as a C string would cut off.
        std::vector<Bytes> all;
        for (const std::string& text : display.Texts())
            all.emplace_back(text.begin(), text.end());
        display.values.clear();
        return all;
    }
    bool Dispatch(const ControllerEvent& event) { return browser->DispatchEvent(event); }

    HardwareTesting::HardwareControllerPtr controller;
    HardwareTesting::ValueRecorder display;
    std::unique_ptr<PN3Browser> browser;
    std::unique_ptr<SysexShared> shared;
    // Not owned: it points into the browser, so it must not be used once the browser is gone.
    FakePN3Host* host = nullptr;
    bool built = false;
};

// A text field: its id, the text, 0x00.
inline Bytes Text(uint8_t id, const std::string& text)
{
    // Text(0x02, "Hi") gives 02 48 69 00.
    Bytes bytes = {id};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0x00);
    return bytes;
}

// Adds no separators or lengths: Join({Text(0x02, "A"), {0x05}}) gives 02 41 00 05.
inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The colour flags of the two lines when they have no colour.
inline const Bytes kNoColour1 = {0x01, 0x00, 0x00};
inline const Bytes kNoColour2 = {0x04, 0x00, 0x00};

// Only the kind and the step count are set; the other fields keep the defaults of ControllerEvent.
inline ControllerEvent Turn(int32_t steps)
{
    ControllerEvent event;
    event.kind = ControllerEvent::EncoderTurn;
    event.value = steps;
    return event;
}

inline ControllerEvent Press(bool pressed)
{
    ControllerEvent event;
    event.kind = ControllerEvent::EncoderPress;
    event.pressed = pressed;
    return event;
}

inline ControllerEvent BackEvent(int32_t value)
{
    ControllerEvent event;
    event.kind = ControllerEvent::Back;
    event.value = value;
    return event;
}

// Signature can't be deduced and has to be written out, as in CallSlot<void(int)>(component,
// "name", 3).
template <typename Signature, typename... Args>
void CallSlot(SysexComponent& component, const std::string& slot, Args... arguments)
{
    const std::optional<std::function<Signature>> function = component.template GetSlotAs<Signature>(slot);
    // ASSERT_TRUE returns from this helper only, which is why it must be void; the calling test
    // goes on after the failure.
    ASSERT_TRUE(function.has_value()) << slot;
    (*function)(arguments...);
}

} // namespace Vellmar::WrapperLib::PN3Testing
