#pragma once

// A temporary sample root and a GUI tree holding a sample list in a
// zoomable, shared by the tests of the sample browser's lists.

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleList.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::newsamplebrowsertest {

namespace fs = std::filesystem;

// A 16-bit PCM WAV file of silent frames.
inline void WriteWav(const fs::path& path, uint16_t channels, uint32_t rate, uint32_t frames)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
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
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2u);
    u16(static_cast<uint16_t>(channels * 2u));
    u16(16);
    out.write("data", 4);
    u32(data);
    for (uint32_t i = 0; i < data; ++i)
        out.put('\0');
}

// Factory banks F1, F2 and user banks A, Mine, Z of small WAV files.
struct SampleRoot
{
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
        fs::create_directories(root / "User/Mine/Folder.wav");
        WriteWav(root / "User/Z/z.wav", 1, 44100, 64);
    }
    std::string Path(const std::string& relative) const { return (root / relative).string(); }

    testsupport::TempFolder folder;
    fs::path root{fs::path(folder.path) / "Samples"};
};

// What the list reports to its owner, one line per call.
struct RecordingOwner : NewSampleList::Owner
{
    void FocusBankList() override { calls.push_back("FocusBankList"); }
    void SelectSample(const std::string& path, bool emptyEntry, uint64_t depth) override
    {
        calls.push_back("SelectSample " + path + " " + std::to_string(emptyEntry) + " " + std::to_string(depth));
    }
    void CueSample(const std::string& path, uint64_t depth) override
    {
        calls.push_back("CueSample " + path + " " + std::to_string(depth));
    }
    void DeleteSampleFile(const std::string& path) override { calls.push_back("DeleteSampleFile " + path); }
    void ItemDoubleClicked(const std::string& name) override { calls.push_back("ItemDoubleClicked " + name); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

inline const char* const kPopupXml =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="200" h="100" hide="1">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="10" h="10"/>)"
    R"(<label title="MessagePopup Message" x="0" y="0" w="10" h="10"/>)"
    R"(<button title="MessagePopup Buttons 1" x="0" y="0" w="10" h="10"/>)"
    R"(<button title="MessagePopup Buttons 2" x="0" y="0" w="10" h="10"/></message-popup>)";

// A list element of the tag inside a 200 x 300 zoomable, after the popup.
inline std::string ListXml(const std::string& tag, const std::string& attributes)
{
    return std::string(kPopupXml) +
           R"(<zoomablecomponent title="Zoom" x="0" y="0" w="200" h="300" attached_comp="List">)" + "<" + tag +
           R"( title="List" x="0" y="0" w="200" h="300" )" + attributes + "/></zoomablecomponent>";
}

// A built list with its owner; real mouse and key events go through the root's peer.
template <typename ListType>
struct ListTree
{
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
        if (list != nullptr)
            list->owner = nullptr;
        tree.reset();
    }
    void Show()
    {
        tree->Show();
        peer = tree->root.getPeer();
    }
    juce::Point<float> CentreOf(const juce::Component& component) const
    {
        return tree->root.getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
    }
    void Send(juce::Point<float> at, bool held)
    {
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
    juce::ComponentPeer* peer = nullptr;
    int64_t time = 1000;
};

} // namespace Vellmar::DuveZezorizIdo::newsamplebrowsertest
