/*
 * Tests how parameters are presented to the host and what the controller writes from that. Some
 * cases call AttributesOf, IsShownToHosts and SectionParameterName on values built on the spot.
 * The others set up a controller and compare its stream, its text dump and its menu with the lists
 * the controller itself gives out. The product's descriptor table is reached through a singleton,
 * so the case that edits an entry puts it back before it asserts on the outcome.
 */
#include "wrapperlib/src/nks/NKSMetadataContent.h"

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include "public.sdk/source/common/memorystream.h"

#include "duvezezorizido/src/DeclarativeUI/GuiTestDisplay_test.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/system/KnownFolders.h"
#include "basictools/testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace nkscontenttest {

using namespace Vellmar::WrapperLib;
namespace v1 = nks::metadata::v1;

// A descriptor kept in presets, continuous from 0 to 1.
ParamDescriptor Continuous(const std::string& name, const std::string& displayName)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = displayName;
    descriptor.mMapping.minValue = 0.0f;
    descriptor.mMapping.maxValue = 1.0f;
    return descriptor;
}

// Searches the entries in order and returns the first match by reference into the unpacked data,
// so the object_handle has to outlive the result. A missing key throws, and gtest reports that as
// a failure of the test.
const msgpack::object& Member(const msgpack::object& map, const std::string& key)
{
    for (uint32_t i = 0; i < map.via.map.size; ++i)
        if (map.via.map.ptr[i].key.type == msgpack::type::STR && map.via.map.ptr[i].key.as<std::string>() == key)
            return map.via.map.ptr[i].val;
    throw std::out_of_range(key);
}

// The product's factory configurations, as the bundle's resources hold them.
bool LoadFactoryMidiConfigs(presettest::Fixture& f)
{
    // The file is looked for in the folder of the content description, whose path comes from the
    // macro.
    return f.controller->LoadMIDIConfigs(
        (std::filesystem::path(KESTROLYN_CONTENT_DESCRIPTION).parent_path() / "plugin.prefmidi.xml").string(), true);
}

// A parameter's two flag words and whether hosts see it.
struct FlagWords
{
    const char* what;
    // Rows where the two words disagree show which of them is read.
    uint32_t vstFlags;
    uint32_t flags;
    bool shown;
};
// SavedInState and SavedInPreset are bit positions, so they are shifted into masks here; the
// VstFlags values go into their word as they are.
constexpr uint32_t kKeptFlags = (1u << SavedInState) | (1u << SavedInPreset);

} // namespace nkscontenttest

TEST(NKSMetadataContent, ParametersArePresentedByTheirRangeDisplayNameAndItems)
{
    using namespace nkscontenttest;
    // The descriptors are given pointers to these lists, so the lists are declared outside the
    // rows and live to the end of the test.
    ItemList shapes{{"Sine", "Saw Up", "Saw Down", "Square", "S&H"}, {}};
    ItemList withOff{{"Off", "Sine", "Saw Up", "Square"}, {}};
    // "Pulse" matches none of the known shapes and stands for the fallback "default".
    ItemList noisy{{"Noise", "Random", "Triangle", "Pulse"}, {}};
    struct Row
    {
        const char* name;
        std::function<void(ParamDescriptor&)> arrange;
        std::optional<v1::Attributes> expected;
    };
    const Row rows[] = {
        {"from -1 to 1", [](ParamDescriptor& d) { d.mMapping.minValue = -1.0f; }, v1::Attributes{1, 0, 0, {}}},
        {"from -1 to 2",
         [](ParamDescriptor& d) {
             d.mMapping.minValue = -1.0f;
             d.mMapping.maxValue = 2.0f;
         },
         std::nullopt},
        {"an on/off display name", [](ParamDescriptor& d) { d.mDisplayName = "Filter On/Off"; },
         v1::Attributes{2, 0, 2, {"Off", "On"}}},
        {"an on/off list", [&](ParamDescriptor& d) {
             // Having items rules out the on/off case, and the name is still "Knob", so the
             // selector case does not apply either.
             d.mDisplayName = "Filter On/Off";
             d.mItemList = &withOff;
         }, std::nullopt},
        {"a wave selector", [&](ParamDescriptor& d) {
             // Five items give a value count of 5, and "Saw Up" and "Saw Down" become "saw" and
             // "saw2".
             d.mName = "LFO Wave";
             d.mItemList = &shapes;
         }, v1::Attributes{3, 6, 5, {"sine", "saw", "saw2", "square", "S&H"}}},
        {"a shape selector", [&](ParamDescriptor& d) {
             // The word "shape" may stand anywhere in the name and in any case; "Random" becomes
             // "Rand" because it contains "rand".
             d.mName = "Osc_Shape";
             d.mItemList = &noisy;
         }, v1::Attributes{3, 6, 4, {"noise", "Rand", "triangle", "default"}}},
        {"a wave selector with an off item", [&](ParamDescriptor& d) {
             // Three of the four items name shapes, but "Off" alone makes the whole answer empty.
             d.mName = "LFO Wave";
             d.mItemList = &withOff;
         }, std::nullopt},
        {"a list of another name", [&](ParamDescriptor& d) { d.mItemList = &shapes; }, std::nullopt},
        {"a plain knob", [](ParamDescriptor&) {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ParamDescriptor descriptor = Continuous("Knob", "Knob");
        row.arrange(descriptor);
        const std::optional<v1::Attributes> attributes = nks::AttributesOf(descriptor);
        ASSERT_EQ(attributes.has_value(), row.expected.has_value());
        if (attributes) {
            EXPECT_EQ(attributes->type, row.expected->type);
            EXPECT_EQ(attributes->style, row.expected->style);
            EXPECT_EQ(attributes->valueCount, row.expected->valueCount);
            EXPECT_EQ(attributes->displayValues, row.expected->displayValues);
        }
    }
}

// Whether hosts see a parameter is read from its VST flags, whatever its
// preset and state flags say (replaces reading the description's flags for
// the metadata while the units read the VST flags).
TEST(NKSMetadataContent, HostsSeeTheAutomatableAndReadOnlyParametersButNoControllerHelpers)
{
    using namespace nkscontenttest;
    const FlagWords rows[] = {
        {"automatable, kept", VstFlags::CanAutomate, kKeptFlags, true},
        {"automatable, in no preset or state", VstFlags::CanAutomate, 0, true},
        {"read-only, in no preset or state", VstFlags::ReadOnly, 0, true},
        {"hidden from hosts, kept", VstFlags::None, kKeptFlags, false},
        {"a MIDI controller helper, kept", VstFlags::MidiCCHelper, kKeptFlags, false},
    };
    for (const FlagWords& row : rows) {
        SCOPED_TRACE(row.what);
        // The descriptor is judged by itself, without a controller; setting or clearing the kept
        // flags must not change the answer.
        ParamDescriptor descriptor = Continuous("A", "A");
        descriptor.mVstFlags = row.vstFlags;
        descriptor.mFlags = row.flags;
        EXPECT_EQ(descriptor.IsShownToHosts(), row.shown);
    }
}

// A parameter whose VST flags and preset flags disagree is in the host's
// pages and in the metadata's presentation list alike, or in neither.
TEST(NKSMetadataContent, TheUnitTreeAndTheMetadataShowTheSameParameters)
{
    using namespace nkscontenttest;
    presettest::Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ASSERT_TRUE(LoadFactoryMidiConfigs(f));
    // The first of the product's parameters that the metadata presents.
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(presettest::kProductInstrumentId);
    uint32_t id = 0;
    // A parameter qualifies when it is shown to hosts and also has attributes. One without
    // attributes has no entry in the descriptive info whatever its flags say, and would prove
    // nothing here.
    while (id < table.mVstParamDescriptors.size() &&
           !(table.mVstParamDescriptors[id].IsShownToHosts() && nks::AttributesOf(table.mVstParamDescriptors[id])))
        ++id;
    ASSERT_LT(id, table.mVstParamDescriptors.size());
    // A reference into the table the controller reads, so the flags set below take effect without
    // a new controller.
    ParamDescriptor& descriptor = table.mVstParamDescriptors[id];
    const ParamDescriptor saved = descriptor;
    const FlagWords rows[] = {
        {"automatable, in no preset or state", VstFlags::CanAutomate, 0, true},
        {"hidden from hosts, kept in presets", VstFlags::None, kKeptFlags, false},
    };
    for (const FlagWords& row : rows) {
        SCOPED_TRACE(row.what);
        descriptor.mVstFlags = row.vstFlags;
        descriptor.mFlags = row.flags;
        bool inTree = false;
        for (const auto& section : f.controller->BuildParameterTree())
            for (const auto& group : section.groups)
                for (const auto& entry : group.entries)
                    inTree = inTree || entry.index == static_cast<int32_t>(id);
        Steinberg::IPtr<Steinberg::MemoryStream> stream = Steinberg::owned(new Steinberg::MemoryStream());
        const int32_t written = f.controller->WriteNKSMetadata(stream.get());
        // Restored ahead of the assertions: a failing ASSERT returns at once and would otherwise
        // leave the changed flags to later tests.
        descriptor = saved;
        ASSERT_EQ(written, 0);
        // Unpacked from the start of the stream's memory, so the position left by writing does not
        // matter.
        const msgpack::object_handle handle =
            msgpack::unpack(stream->getData(), static_cast<size_t>(stream->getSize()));
        const msgpack::object& info = Member(handle.get(), "parameter_descriptive_info");
        bool described = false;
        // The keys are integers here, so Member is no help; they are compared with the table
        // index, which is the parameter's id.
        for (uint32_t i = 0; i < info.via.map.size; ++i)
            described = described || info.via.map.ptr[i].key.as<uint32_t>() == id;
        EXPECT_EQ(inTree, row.shown);
        EXPECT_EQ(described, row.shown);
    }
}

TEST(NKSMetadataContent, AnOnOffNameShowsItsPartBefore)
{
    struct Row
    {
        const char* name;
        const char* shown;
    };
    // In the third row "on/off" is found at position 8; the part before it is trimmed to "Delay"
    // and the x after it is dropped. "On/Off" has no part before it and stays.
    for (const Row& row : {Row{"Filter On/Off", "Filter"}, Row{"On/Off", "On/Off"}, Row{" \tDelay ON/OFF x", "Delay"},
                           Row{"Cutoff", "Cutoff"}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Vellmar::WrapperLib::nks::SectionParameterName(row.name), row.shown);
    }
}

// The product's metadata as a host of the standard reads it from the
// controller's interface: decoded, its performance page is the "Fennick 3"
// knobs and its groups the controller's; without the knobs nothing is written.
TEST(NKSMetadataContent, TheControllerWritesItsPagesIntoTheHostsStream)
{
    using namespace nkscontenttest;
    presettest::Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ASSERT_TRUE(LoadFactoryMidiConfigs(f));
    void* object = nullptr;
    // A successful query adds a reference, which the release at the end gives back. The pointer
    // must be cast to the very interface that was asked for.
    ASSERT_EQ(f.controller->queryInterface(nks::INKSMetadataPlugin::iid, &object), Steinberg::kResultOk);
    auto* plugin = static_cast<nks::INKSMetadataPlugin*>(object);
    EXPECT_EQ(plugin->WriteNKSMetadata(nullptr), 1);

    Steinberg::IPtr<Steinberg::MemoryStream> stream = Steinberg::owned(new Steinberg::MemoryStream());
    ASSERT_EQ(plugin->WriteNKSMetadata(stream.get()), 0);
    // The references taken below point into the data this handle owns, so it stays in scope to the
    // end.
    const msgpack::object_handle handle = msgpack::unpack(stream->getData(), static_cast<size_t>(stream->getSize()));
    const msgpack::object& pages = Member(handle.get(), "parameter_navigation");
    const msgpack::object& performance = Member(pages, "performance_mode");
    ASSERT_EQ(performance.via.array.size, 1u);
    EXPECT_EQ(Member(performance.via.array.ptr[0], "name").as<std::string>(), "Main");
    const msgpack::object& knobs = Member(performance.via.array.ptr[0], "parameters");
    // The controller's own list is the measure for ids, names and order; the first and last ids
    // are also checked by parameter name, independently of that list.
    const std::vector<std::pair<uint32_t, std::string>> expected = f.controller->GetNksPerformanceParameters();
    ASSERT_EQ(expected.size(), 8u);
    ASSERT_EQ(knobs.via.array.size, 8u);
    EXPECT_EQ(expected[0].first, presettest::ProductParamId("Cutoff"));
    EXPECT_EQ(expected[7].first, presettest::ProductParamId("Synth_Master_Volume"));
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Member(knobs.via.array.ptr[i], "id").as<uint32_t>(), expected[i].first);
        EXPECT_EQ(Member(knobs.via.array.ptr[i], "name").as<std::string>(), expected[i].second);
    }
    const msgpack::object& groups = Member(pages, "groups");
    // The outer level of this tree corresponds to the metadata's groups, in the same order.
    const auto grouping = f.controller->BuildParameterTree();
    ASSERT_EQ(groups.via.array.size, grouping.size());
    for (uint32_t g = 0; g < groups.via.array.size; ++g)
        EXPECT_EQ(Member(groups.via.array.ptr[g], "name").as<std::string>(), grouping[g].name);
    plugin->release();
}

TEST(NKSMetadataContent, WithoutTheKnobsThePerformancePageIsEmptyAndNothingIsWritten)
{
    // An empty list leaves the performance section without a parameter, while the rest of the
    // controller stays as it is.
    struct WithoutKnobs : presettest::TestController
    {
        std::vector<std::pair<uint32_t, std::string>> GetNksPerformanceParameters() const override { return {}; }
    };
    presettest::LoadProductDescription();
    // Declared before the controller and so destroyed after it, since the controller is given its
    // address.
    Vellmar::WrapperLib::TestHostApplication host;
    // The controller is reference counted, so the pointer gives its reference back with release
    // instead of deleting it.
    std::unique_ptr<WithoutKnobs, void (*)(WithoutKnobs*)> controller(new WithoutKnobs,
                                                                      [](WithoutKnobs* c) { c->release(); });
    ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
    Steinberg::IPtr<Steinberg::MemoryStream> stream = Steinberg::owned(new Steinberg::MemoryStream());
    EXPECT_EQ(controller->WriteNKSMetadata(stream.get()), 1) << "the writer refuses an empty section (code 12)";
    // On a refusal the writer hands back no bytes, so there is nothing to put into the stream.
    EXPECT_EQ(stream->getSize(), 0);
    controller->terminate();
}

// The same pages as text and as a menu: the knobs, then every group with its
// sections, each parameter one numbered item (from 1); a group of two or more
// sections shows each as a submenu of its own.
TEST(NKSMetadataContent, ThePagesDumpAsTextAndAsAMenu)
{
    using namespace nkscontenttest;
    presettest::Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ASSERT_TRUE(LoadFactoryMidiConfigs(f));
    testsupport::TempFolder folder;
    const std::string file = folder / "pages.txt";
    juce::PopupMenu menu;
    ASSERT_TRUE(f.controller->WriteNksPages(file, menu));

    const auto knobs = f.controller->GetNksPerformanceParameters();
    const auto tree = f.controller->BuildParameterTree();
    ASSERT_EQ(knobs.size(), 8u);
    ASSERT_FALSE(tree.empty());
    // The expected text is built from the controller's lists: a knob with id 12 named Cutoff reads
    // "--- 12 Cutoff".
    std::string expected = "# PERFORMANCE\n";
    for (const auto& [id, name] : knobs)
        expected += "--- " + std::to_string(id) + " " + name + "\n";
    expected += "# GROUPS\n";
    for (const auto& section : tree) {
        expected += "# " + section.name + "\n";
        for (const auto& group : section.groups) {
            expected += "=== " + group.name + "\n";
            // Entries go through SectionParameterName, so "Filter On/Off" is listed as "Filter";
            // the knob names above are taken as they are.
            for (const auto& entry : group.entries)
                expected += "----- " + std::to_string(entry.index) + " " + nks::SectionParameterName(entry.name) + "\n";
        }
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, expected);

    ASSERT_EQ(menu.getNumItems(), static_cast<int>(1 + tree.size()));
    juce::PopupMenu::MenuItemIterator top(menu);
    ASSERT_TRUE(top.next());
    EXPECT_EQ(top.getItem().text, "Performance");
    ASSERT_NE(top.getItem().subMenu, nullptr);
    // Runs on through all the menus: the knobs take 1 to 8, and the first parameter after them is
    // 9.
    int number = 0;
    for (juce::PopupMenu::MenuItemIterator knob(*top.getItem().subMenu); knob.next();)
        EXPECT_EQ(knob.getItem().itemID, ++number);
    EXPECT_EQ(number, 8);
    for (const auto& section : tree) {
        ASSERT_TRUE(top.next());
        EXPECT_EQ(top.getItem().text.toStdString(), section.name);
        ASSERT_NE(top.getItem().subMenu, nullptr);
        juce::PopupMenu::MenuItemIterator inGroup(*top.getItem().subMenu);
        for (const auto& group : section.groups) {
            // Submenus are expected from two sections up; a single section has its parameters
            // right in the group's menu, as the else branch checks.
            if (section.groups.size() >= 2) {
                ASSERT_TRUE(inGroup.next());
                EXPECT_EQ(inGroup.getItem().text.toStdString(), group.name);
                ASSERT_NE(inGroup.getItem().subMenu, nullptr);
                juce::PopupMenu::MenuItemIterator item(*inGroup.getItem().subMenu);
                for (size_t k = 0; k < group.entries.size(); ++k) {
                    ASSERT_TRUE(item.next());
                    EXPECT_EQ(item.getItem().itemID, ++number);
                }
            } else {
                for (size_t k = 0; k < group.entries.size(); ++k) {
                    ASSERT_TRUE(inGroup.next());
                    EXPECT_EQ(inGroup.getItem().itemID, ++number);
                }
            }
        }
    }
    // A folder that cannot hold the file: nothing written, the menu still filled.
    juce::PopupMenu unwritten;
    // The folder "missing" was not created, so the file cannot be opened, and the call reports
    // that with false.
    EXPECT_FALSE(f.controller->WriteNksPages(folder / "missing/pages.txt", unwritten));
    EXPECT_EQ(unwritten.getNumItems(), menu.getNumItems());
}

// The preset manager's viewer is the dump: "<desktop>/<instrument>_NKS2.txt".
TEST(NKSMetadataContent, ThePresetManagersViewerWritesTheDumpToTheDesktop)
{
    guitest::WindowManagerAtoms::ForProgram(); // the menu opens on a display when there is one
    presettest::Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    std::string desktop;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, desktop));
    // A machine without a desktop folder gets one, so the dump has a place to go.
    std::filesystem::create_directories(desktop);
    const std::filesystem::path file =
        std::filesystem::path(desktop) /
        (Vellmar::DuveZezorizIdo::GetInstrumentName(presettest::kProductInstrumentId, false) + "_NKS2.txt");
    // The file must not be there beforehand: an old one could pass for the result, and the removal
    // at the end would delete something the test did not make.
    ASSERT_FALSE(std::filesystem::exists(file));
    f.Manager().OpenNks2Viewer();
    // Closes the menu the viewer may have opened, so that none outlives the fixture.
    juce::PopupMenu::dismissAllActiveMenus();
    std::ifstream in(file, std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "# PERFORMANCE");
    // Closed before the removal, because Windows refuses to delete a file that is still open.
    in.close();
    std::filesystem::remove(file);
}
