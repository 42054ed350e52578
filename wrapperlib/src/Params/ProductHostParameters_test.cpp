// The product's host parameters as a host meets them: the controls a factory
// preset sets are automatable and writable, no writable one is a value the
// engine rewrites, each has a group, and stepped ones show their item texts.

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ProductTables_test.h"
#include "wrapperlib/src/Params/VstParam.h"

#include "basictools/testing/TestSupport.h"
#include "product/engine/KestrolynProcessor.h"
#include "tools/factorybank/FactoryBank.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "TestPaths.h"

using namespace Vellmar::WrapperLib;

namespace {

class ProductHostParameters : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::LogCapture quiet("description warning\nparameters warning\ncommon warning\ninternal warning\n");
        result = LoadProductTablesAfresh();
    }
    void SetUp() override { ASSERT_EQ(result, 1); }

    static const InstrumentParamDesc& Table() { return InstrumentParamDescArray::GetInstance().Find(kProductInstrumentId); }
    static bool Writable(const ParamDescriptor& d) { return (d.mVstFlags & VstFlags::ReadOnly) == 0; }

    // What the host reads for a normalized value.
    static std::string HostText(const ParamDescriptor& d, double normalized) { return HostTextOf(d, normalized); }

    static inline int result = 0;
};

TEST_F(ProductHostParameters, EveryControlAFactoryPresetSetsIsAutomatableAndWritable)
{
    std::ifstream text(KESTROLYN_FACTORY_RECIPES);
    Vellmar::FactoryBank::RecipeBook book;
    std::string error;
    ASSERT_TRUE(Vellmar::FactoryBank::ParseRecipes(text, book, error)) << error;
    std::set<std::string> names;
    for (const auto& [name, value] : book.base)
        names.insert(name);
    for (const auto& recipe : book.recipes)
        for (const auto& [name, value] : recipe.values)
            names.insert(name);
    ASSERT_GT(names.size(), 50u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::optional<uint32_t> id = Table().FindParamIndex(name);
        ASSERT_TRUE(id.has_value());
        ASSERT_FALSE(InternalParamIds::IsInternalParam(*id));
        const ParamDescriptor& d = Table().GetDescriptor(*id);
        EXPECT_TRUE(d.IsAutomatable());
        EXPECT_TRUE(Writable(d));
    }
}

// The engine driven as the plug-in drives it: chords played, then each writable
// host parameter sent alone. No other writable host parameter may move meanwhile
// in what the plug-in reads back from the engine.
TEST_F(ProductHostParameters, NoWritableHostParameterIsOneTheEngineRewrites)
{
    using Vellmar::Processor::KestrolynProcessor;
    auto engine = std::make_unique<KestrolynProcessor>();
    engine->Init(48000.f, 64);
    std::map<std::string, uint32_t> engineIndex;
    char buffer[256];
    for (uint32_t i = 0; i < engine->GetParameterCount(); ++i) {
        Vellmar::dsp::ParameterNameBuffer name(buffer, sizeof buffer);
        engine->GetParameterName(i, name);
        engineIndex.emplace(std::string(name.View()), i);
    }
    std::vector<std::pair<std::string, uint32_t>> writable;
    for (const ParamDescriptor& d : Table().mVstParamDescriptors)
        if (Writable(d) && d.IsTransmitted() && d.mName != "Panic")
            if (const auto found = engineIndex.find(d.mProcessorParamName); found != engineIndex.end())
                writable.emplace_back(d.mName, found->second);
    ASSERT_GT(writable.size(), 1000u);

    Vellmar::dsp::EventQueue input, output;
    std::vector<float> left(64), right(64);
    auto blocks = [&](int count) {
        for (int b = 0; b < count; ++b) {
            float* outputs[2] = {left.data(), right.data()};
            Vellmar::dsp::ProcessContext context;
            context.outputs = outputs;
            context.outputCount = 2;
            context.sampleCount = 64;
            context.midiIn = &input;
            context.midiOut = &output;
            Vellmar::dsp::RunModule(*engine, context);
            input.Clear();
            output.Clear();
        }
    };
    auto values = [&] {
        std::vector<float> v;
        for (const auto& entry : writable)
            v.push_back(engine->GetParameterNormalized(entry.second));
        return v;
    };
    auto expectUnmoved = [&](const std::vector<float>& before, size_t sent, const std::string& what) {
        const std::vector<float> after = values();
        for (size_t k = 0; k < writable.size(); ++k) {
            if (k != sent) {
                EXPECT_EQ(after[k], before[k]) << writable[k].first << " moved " << what;
            }
        }
    };
    engine->SetParameterNormalized(engineIndex.at("VST3_PitchBend"), 0.5f);
    engine->SetParameterNormalized(engineIndex.at("FX_Enable"), 1.f);
    blocks(4);
    std::vector<float> before = values();
    for (uint8_t note : {48, 55, 60, 64})
        input.Push(Vellmar::dsp::EngineEvent{1, 0, 0x90, note, 100, {}});
    blocks(100);
    for (uint8_t note : {48, 55, 60, 64})
        input.Push(Vellmar::dsp::EngineEvent{1, 0, 0x80, note, 64, {}});
    blocks(200);
    expectUnmoved(before, writable.size(), "while chords played");

    for (size_t k = 0; k < writable.size(); ++k) {
        const float value = engine->GetParameterNormalized(writable[k].second);
        blocks(1);
        before = values();
        engine->SetParameterNormalized(writable[k].second, value < 0.5f ? 0.85f : 0.15f);
        blocks(2);
        expectUnmoved(before, k, "when " + writable[k].first + " was sent");
        engine->SetParameterNormalized(writable[k].second, value);
        if (HasFailure())
            break;
    }
}

TEST_F(ProductHostParameters, EveryParameterTheDescriptionDeclaresHasAGroup)
{
    std::ifstream file(KESTROLYN_CONTENT_DESCRIPTION);
    const std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t vstEnd = document.find("</vst>");
    ASSERT_NE(vstEnd, std::string::npos);
    size_t declared = 0;
    for (size_t at = document.find("<param name=\""); at < vstEnd; at = document.find("<param name=\"", at + 1)) {
        const size_t begin = at + 13;
        const std::string name = document.substr(begin, document.find('"', begin) - begin);
        SCOPED_TRACE(name);
        const std::optional<uint32_t> id = Table().FindParamIndex(name);
        ASSERT_TRUE(id.has_value());
        EXPECT_FALSE(Table().GetDescriptor(*id).mParentGroupName.empty());
        ++declared;
    }
    EXPECT_GT(declared, 2000u);
}

// A host's generic editor lists titles alone: each says slot, module and control once,
// and no two name the same parameter, except a value the engine writes shown beside the
// control it follows as that control's "(Current)" value.
TEST_F(ProductHostParameters, TitlesSayEachWordOnceAndNameOneParameter)
{
    std::map<std::string, std::vector<const ParamDescriptor*>> byTitle;
    for (const ParamDescriptor& d : Table().mVstParamDescriptors) {
        const std::string& title = d.mDisplayName.empty() ? d.mName : d.mDisplayName;
        SCOPED_TRACE(d.mName + " titled " + title);
        EXPECT_LE(title.size(), 127u);
        std::set<std::string> words;
        std::string word;
        for (size_t i = 0; i <= title.size(); ++i) {
            const char c = i < title.size() ? title[i] : ' ';
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                continue;
            }
            if (word.size() >= 3) {
                EXPECT_TRUE(words.insert(word).second) << "\"" << word << "\" twice";
            }
            word.clear();
        }
        byTitle[title].push_back(&d);
    }
    for (const auto& [title, holders] : byTitle) {
        if (holders.size() < 2)
            continue;
        SCOPED_TRACE(title);
        ADD_FAILURE() << holders.size() << " parameters, first " << holders[0]->mName << ", then " << holders[1]->mName;
    }
    // A value the engine writes beside its control reads as the control's current value.
    const ParamDescriptor& current = Table().GetDescriptor(*Table().FindParamIndex("FX1_Distortion_InternalDistoType"));
    EXPECT_EQ(current.mDisplayName, "FX 1 Distortion Type (Current)");
    EXPECT_NE(current.mVstFlags & VstFlags::ReadOnly, 0u);
}

TEST_F(ProductHostParameters, SteppedHostParametersShowTheirItemTexts)
{
    size_t stepped = 0;
    for (const ParamDescriptor& d : Table().mVstParamDescriptors) {
        const size_t items = d.GetNbItems();
        if (items < 2 || items > 256)
            continue;
        SCOPED_TRACE(d.mName);
        ++stepped;
        for (size_t i = 0; i < items; ++i)
            EXPECT_EQ(HostText(d, static_cast<double>(i) / static_cast<double>(items - 1)), d.GetItems().names[i]);
    }
    EXPECT_GT(stepped, 500u);
    // Switches the engine keeps as a plain position read Off and On.
    for (const char* name : {"Arp_MidiSync", "KestrolynVibrato_MidiSync", "MidiSync", "FX1_BitCrusher_ConfFeedbackOn",
                             "FX1_Distortion_MultiDist_ConfFeedbackOn"}) {
        SCOPED_TRACE(name);
        const ParamDescriptor& d = Table().GetDescriptor(*Table().FindParamIndex(name));
        EXPECT_EQ(HostText(d, 0.0), "Off");
        EXPECT_EQ(HostText(d, 1.0), "On");
    }
}

// The identifiers hosts and saved sessions know: every host parameter keeps
// its index, name and title, and the internal parameters declared before the
// keyboards' part buttons keep theirs. The fingerprints are of the list as
// released before those buttons were declared.
namespace {
uint64_t Fingerprint(const std::vector<ParamDescriptor>& list, size_t count)
{
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](const std::string& text) {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash = (hash ^ 0x0Au) * 1099511628211ull;
    };
    for (size_t i = 0; i < count && i < list.size(); ++i)
        add(std::to_string(i) + " " + list[i].mName + " " + list[i].mDisplayName);
    return hash;
}
} // namespace

TEST_F(ProductHostParameters, HostIdentifiersAndTitlesStayAsReleased)
{
    const InstrumentParamDesc& table = Table();
    constexpr size_t kHostCount = 4750;
    constexpr size_t kInternalBefore = 1741;
    ASSERT_EQ(table.mVstParamDescriptors.size(), kHostCount);
    EXPECT_EQ(Fingerprint(table.mVstParamDescriptors, kHostCount), 4759825684872810247ull);
    ASSERT_GE(table.mInternalParamDescriptors.size(), kInternalBefore);
    EXPECT_EQ(Fingerprint(table.mInternalParamDescriptors, kInternalBefore), 9984396842412900386ull);
    // The keyboards' transpose buttons and part tabs come after them: internal,
    // the tabs one block, each Off or On (value = item index), never saved.
    const char* added[] = {"TransposeMinus", "TransposePlus", "ControllerTabSelect1", "ControllerTabSelect2",
                           "ControllerTabSelect3"};
    ASSERT_GE(table.mInternalParamDescriptors.size(), kInternalBefore + std::size(added));
    const std::optional<uint32_t> firstTab = table.FindParamIndex("ControllerTabSelect1");
    ASSERT_TRUE(firstTab.has_value());
    for (size_t k = 0; k < std::size(added); ++k) {
        SCOPED_TRACE(added[k]);
        const std::optional<uint32_t> id = table.FindParamIndex(added[k]);
        ASSERT_TRUE(id.has_value());
        ASSERT_TRUE(InternalParamIds::IsInternalParam(*id));
        EXPECT_GE(InternalParamIds::GetParamIndex(*id), kInternalBefore);
        if (k >= 2) {
            EXPECT_EQ(*id, *firstTab + static_cast<uint32_t>(k - 2)); // one block
        }
        const ParamDescriptor& d = table.GetDescriptor(*id);
        ASSERT_EQ(d.GetNbItems(), 2u);
        EXPECT_EQ(d.GetItems().names, (std::vector<std::string>{"Off", "On"}));
        EXPECT_FALSE(d.HasFlag(SavedInState));
        EXPECT_FALSE(d.HasFlag(SavedInPreset));
    }
    // The editor's size: internal, after all of them, one item per
    // resolution of the GUI file, kept by the preferences only.
    const std::optional<uint32_t> size = table.FindParamIndex("GUI Size");
    ASSERT_TRUE(size.has_value());
    ASSERT_TRUE(InternalParamIds::IsInternalParam(*size));
    EXPECT_EQ(*size, 0x800006d2u);
    const ParamDescriptor& sizes = table.GetDescriptor(*size);
    EXPECT_EQ(sizes.GetItems().names, (std::vector<std::string>{"100%", "150%", "200%"}));
    EXPECT_FALSE(sizes.HasFlag(SavedInState));
    EXPECT_FALSE(sizes.HasFlag(SavedInPreset));
    // The tab button is the description's own host parameter.
    const std::optional<uint32_t> tab = table.FindParamIndex("MapControllerTab");
    ASSERT_TRUE(tab.has_value());
    EXPECT_FALSE(InternalParamIds::IsInternalParam(*tab));
    EXPECT_EQ(table.GetDescriptor(*tab).GetItems().names, (std::vector<std::string>{"Main", "Part 1", "Part 2"}));
}

// The keyboards' lights and buttons keep the identifiers, items and flags they
// had when the loader added them itself: internal, read-only to hosts, sent to
// no engine, kept by no state, preset or preferences, left alone by a preset
// load, the default their first item.
TEST_F(ProductHostParameters, KeyboardLightsAndButtonsKeepTheirIdentifiers)
{
    const std::vector<std::string> offOn = {"Off", "On"};
    const std::vector<std::string> display = {"Off", "On", "Pressed", "Selected"};
    const std::vector<std::string> history = {"Off", "On", "Pressed"};
    const std::vector<std::string> offset = {"Part 1", "Part 2", "Part 1 Active", "Part 2 Active"};
    const struct
    {
        const char* name;
        uint32_t id;
        std::vector<std::string> items;
    } rows[] = {
        {"HardwarePartLEDControl", 0x800006c1u,
         {"Off", "Live", "Part 1", "Part 2", "Edit Live", "Edit Part 1", "Edit Part 2"}},
        {"HardwareDisplayLEDControl1", 0x800006c2u, display},
        {"HardwareDisplayLEDControl2", 0x800006c3u, display},
        {"HardwareDisplayLEDControl3", 0x800006c4u, display},
        {"HardwareDisplayLEDControl4", 0x800006c5u, display},
        {"HardwareUndoLEDControl", 0x800006c6u, history},
        {"HardwareRedoLEDControl", 0x800006c7u, history},
        {"HWOctaveMinusLEDColor", 0x800006c8u, offset},
        {"HWOctavePlusLEDColor", 0x800006c9u, offset},
        {"HWTransposeMinusLEDColor", 0x800006cau, offset},
        {"HWTransposePlusLEDColor", 0x800006cbu, offset},
        {"ControlPartShortcuts", 0x800006ccu, offOn},
        {"TransposeMinus", 0x800006cdu, offOn},
        {"TransposePlus", 0x800006ceu, offOn},
        {"ControllerTabSelect1", 0x800006cfu, offOn},
        {"ControllerTabSelect2", 0x800006d0u, offOn},
        {"ControllerTabSelect3", 0x800006d1u, offOn},
    };
    const InstrumentParamDesc& table = Table();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<uint32_t> id = table.FindParamIndex(row.name);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(*id, row.id);
        const ParamDescriptor& d = table.GetDescriptor(*id);
        EXPECT_EQ(d.mDisplayName, row.name);
        EXPECT_EQ(d.GetItems().names, row.items);
        EXPECT_TRUE(d.GetItems().automaticValues);
        EXPECT_FALSE(d.mDefaultValue.IsData());
        EXPECT_EQ(d.mDefaultValue.GetFloat(), 0.0f);
        EXPECT_EQ(d.mVstFlags, VstFlags::ReadOnly);
        EXPECT_FALSE(d.IsTransmitted());
        EXPECT_EQ(d.mFlags, (1u << NotSetModified) | (1u << IgnoreOnLoad));
    }
}

} // namespace
