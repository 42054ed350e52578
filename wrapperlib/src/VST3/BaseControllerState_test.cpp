/*
 * Tests how a controller reads, refuses and converts saved states, and how a MIDI configuration
 * stored in a project is applied. The state tests build byte strings from one sample preset, wrap
 * them in VST2 bank layouts or damage them, and pass them through a memory stream to readState.
 * Destinations are filled beforehand and compared afterwards, so a refused read that changed
 * something shows up. Controllers are owned by a pointer with the Releaser deleter, and apart from
 * the two converter objects and the MIDI managers no state is carried from one case to the next.
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"
#include "wrapperlib/src/StateArchiveHeader.h"
#include "wrapperlib/src/StateMidiConfig.h"
#include "wrapperlib/src/VersionnedPresetConverter.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using Vellmar::DuveZezorizIdo::PresetData;
using Vellmar::WrapperLib::BaseController;

using ControllerTesting::Releaser;
using ReleasedControllerPtr = std::unique_ptr<BaseController, Releaser>;

// Fills parameters, strings, parts and slot settings, so that a read losing one of them is
// noticed. The two browse marks are set on purpose: the read test expects them cleared. The values
// run from 0/40 to 39/40, which is 0.975.
PresetData SamplePreset()
{
    PresetData preset;
    preset.id.name = "Warm Strings Pad";
    preset.id.bankName = "Factory";
    preset.id.instrumentId = 91;
    preset.id.instrumentVersion = "1.0.6";
    preset.id.partBrowse = true;
    preset.id.playlistMarker = true;
    for (int i = 0; i < 40; ++i)
        preset.values["Param" + std::to_string(i)] = static_cast<float>(i) / 40.0f;
    preset.strings["__STATE__RESERVED__MODIFIED"] = "1";
    preset.strings["__STATE__RESERVED__MIDICONFIG"] = "<rootnode/>";
    preset.parts.resize(2);
    preset.parts[0].name = "Part one";
    preset.slotSettings.resize(1);
    preset.slotSettings[0]["GuiZoom"] = "2";
    return preset;
}

// Four bytes, highest first, as the bank fields need them whatever the machine's byte order. 1066
// is 0x42A and gives 00 00 04 2A; bits above the lowest 32 are dropped.
std::string Int(std::int64_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A VST2 bank as the VST2 form of the instrument writes it.
std::string OpaqueBank(const std::string& data, bool wrapper, std::int64_t declaredSize = -1)
{
    // The fixed part is 4 + 4 * 4 + 128 = 148 bytes, followed by the 4-byte data length. With the
    // 8 bytes put in front below, the data starts at offset 160, or at 176 behind the 16-byte
    // wrapper header.
    std::string body = "FBCh" + Int(1) + Int(0x4b53544c) + Int(1066) + Int(1) + std::string(128, '\0');
    // A negative declaredSize writes the true length. Another value falsifies this one field,
    // while the outer size still matches the bytes present.
    body += Int(declaredSize >= 0 ? declaredSize : static_cast<std::int64_t>(data.size())) + data;
    std::string bank = "CcnK" + Int(static_cast<std::int64_t>(body.size())) + body;
    return wrapper ? "VstW" + Int(8) + Int(1) + Int(0) + bank : bank;
}

std::string ProgramBank(const std::string& data)
{
    // A program has 4 + 4 * 4 + 28 = 48 fixed bytes, then the data length and the data. Its own
    // 8-byte prefix is added next, so the data starts at offset 60 of the program.
    std::string program = "FPCh" + Int(1) + Int(0x4b53544c) + Int(1066) + Int(0) + std::string(28, '\0') +
                          Int(static_cast<std::int64_t>(data.size())) + data;
    program = "CcnK" + Int(static_cast<std::int64_t>(program.size())) + program;
    // The bank part before the program is 4 + 5 * 4 + 124 = 148 bytes, the same length as in
    // OpaqueBank, but here a complete program follows where the data length stood.
    std::string body = "FxBk" + Int(2) + Int(0x4b53544c) + Int(1066) + Int(1) + Int(0) + std::string(124, '\0') + program;
    return "CcnK" + Int(static_cast<std::int64_t>(body.size())) + body;
}

// Passes the bytes to readState directly, without setState, so a controller that was not
// initialised can be used and the result lands in a preset the test can inspect.
tresult Read(BaseController& controller, const std::string& bytes, PresetData& destination)
{
    MemoryStream stream;
    int32 written = 0;
    if (!bytes.empty())
        stream.write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    // Writing leaves the position at the end; without the rewind the reader would find no bytes.
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    return controller.readState(&stream, destination);
}

// Every kind of chunk setState accepts, in the order they are tried, and the
// ways a chunk is refused; a refused chunk leaves the destination as it was.
TEST(BaseControllerState, ReadStateAcceptsEveryChunkKindAndRefusesBrokenOnes)
{
    ReleasedControllerPtr controller(new BaseController());
    const std::string archive = SamplePreset().ToArchiveText();
    // What a read gives: the preset after its post-load fix-up.
    PresetData preset = SamplePreset();
    preset.FixUpAfterLoad();
    const std::string header(Vellmar::WrapperLib::kArchiveHeaderText);
    struct Row
    {
        const char* label;
        std::string bytes;
        tresult result;
    };
    // An empty stream counts as a wrong argument, while bytes that are present but unusable give
    // kResultFalse. In the row with two header texts the first is followed by nonsense, so the
    // read has to go on to the second. The row with the huge length declares 0x7fffffff bytes but
    // holds just the archive.
    const std::vector<Row> rows = {
        {"plain archive", archive, kResultOk},
        {"VST2 bank", OpaqueBank(archive, false), kResultOk},
        {"VST2 bank behind the wrapper header", OpaqueBank(archive, true), kResultOk},
        {"VST2 bank of opaque programs", ProgramBank(archive), kResultOk},
        {"archive behind a 12-byte foreign header", std::string(12, '\x01') + archive, kResultOk},
        {"two header texts: read from the second", "junk " + header + " 10 0 x " + archive, kResultOk},
        {"archive followed by other bytes", archive + "trailing bytes", kResultOk},
        {"empty stream", "", kInvalidArgument},
        {"VST2 bank without data", OpaqueBank("", true), kResultFalse},
        {"VST2 bank with a huge length field", OpaqueBank(archive, true, 0x7fffffff), kResultFalse},
        {"VST2 bank with a truncated archive", OpaqueBank(archive.substr(0, archive.size() / 2), false),
         kResultFalse},
        {"archive truncated where its header is", archive.substr(0, archive.size() - 40), kResultFalse},
        {"archive with a damaged count", header + " 10 0 1 99999999 5 Cutoff 1.0", kResultFalse},
        {"foreign bytes", "RIFF....WAVEfmt this is no state", kResultFalse},
        {"foreign header text", "23 serialization::archive 10 0 1 0 0 0", kResultFalse},
        {"header text alone", header, kResultFalse},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        PresetData destination;
        // Marker values in the destination: a refused read that had cleared or partly filled it
        // would no longer equal the copy taken below.
        destination.id.name = "current";
        destination.values["Cutoff"] = 0.125f;
        const PresetData before = destination;
        ASSERT_EQ(Read(*controller, row.bytes, destination), row.result);
        if (row.result != kResultOk)
        {
            EXPECT_EQ(destination, before);
            continue;
        }
        // Compared member by member, since the identification differs from the sample on purpose:
        // the marks checked below are changed by the read.
        EXPECT_EQ(destination.values, preset.values);
        EXPECT_EQ(destination.strings, preset.strings);
        EXPECT_EQ(destination.parts, preset.parts);
        EXPECT_EQ(destination.slotSettings, preset.slotSettings);
        EXPECT_EQ(destination.id.name, preset.id.name);
        // Marked as a host state; the browse marks cleared.
        EXPECT_TRUE(destination.id.restoredFromHostState);
        EXPECT_FALSE(destination.id.partBrowse);
        EXPECT_FALSE(destination.id.playlistMarker);
        EXPECT_EQ(destination.id.restoredInstrumentVersion, "");
    }
    // The temporary preset lives until the end of the full expression, so the reference stays
    // valid during the call.
    EXPECT_EQ(controller->readState(nullptr, *std::make_unique<PresetData>()), kInvalidArgument);
}

// Saved states, broken at random: never a crash or an exception, and a state
// that is refused leaves the destination as it was.
TEST(BaseControllerState, MutatedStatesAreReadOrRefusedWhole)
{
    // One controller serves all 1600 reads, four sources with 400 rounds each, so a broken state
    // must not spoil the reads after it either.
    ReleasedControllerPtr controller(new BaseController());
    const std::string archive = SamplePreset().ToArchiveText();
    const std::vector<std::string> sources = {archive, OpaqueBank(archive, true), ProgramBank(archive),
                                              std::string(12, 'x') + archive};
    // The fixed seed makes a failure repeat with the same build.
    std::mt19937 random(20261227);
    int refused = 0;
    for (const std::string& source : sources)
        for (int round = 0; round < 400; ++round)
        {
            std::string bytes = source;
            switch (round % 4)
            {
            case 0: // truncation
                // The new length runs from 0 to one below the old one, so at least one byte is
                // lost. Length 0 gives an empty stream, which is why kInvalidArgument is among the
                // allowed results.
                bytes.resize(random() % bytes.size());
                break;
            case 1: // flipped bytes
                // One to four bytes are overwritten. A new byte may equal the old one or fall into
                // harmless text, so such a state may still be read.
                for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                    bytes[random() % bytes.size()] = static_cast<char>(random());
                break;
            case 2: // a huge length field somewhere in the first bytes
                // The four bytes start within the first 200 and, through the size minus 4, stay
                // inside the string. The length is at most 0x7ffffff0 + 14 = 0x7ffffffe, which
                // still fits a signed 32-bit number.
                bytes.replace(random() % std::min<size_t>(bytes.size() - 4, 200), 4, Int(0x7ffffff0 + round % 15));
                break;
            default: // a foreign header in front
                // One to 64 copies of a single random byte, so the archive or bank begins at an
                // offset that changes from round to round.
                bytes = std::string(1 + random() % 64, static_cast<char>(random())) + bytes;
                break;
            }
            PresetData destination;
            destination.id.name = "current";
            const PresetData before = destination;
            const tresult result = Read(*controller, bytes, destination);
            // Which of the three results comes out depends on where the damage fell, so the test
            // fixes just the set of them. An exception would fail the test.
            ASSERT_TRUE(result == kResultOk || result == kResultFalse || result == kInvalidArgument) << result;
            if (result != kResultOk)
            {
                ++refused;
                ASSERT_EQ(destination, before);
            }
        }
    // Without a single refusal the comparison with the earlier destination would not have run at
    // all, and the test would prove nothing about it.
    EXPECT_GT(refused, 0);
}

// Before initialize, getState fails even with a usable stream. A null stream is treated
// differently by the two directions: getState refuses it, setState reports success.
TEST(BaseControllerState, BeforeInitializeStatesAreRefusedWithoutThrowing)
{
    ReleasedControllerPtr controller(new BaseController());
    MemoryStream stream;
    EXPECT_EQ(controller->getState(&stream), kResultFalse);
    EXPECT_EQ(controller->getState(nullptr), kResultFalse);
    EXPECT_EQ(controller->setState(nullptr), kResultOk);
    const std::string archive = SamplePreset().ToArchiveText();
    MemoryStream full;
    int32 written = 0;
    full.write(const_cast<char*>(archive.data()), static_cast<int32>(archive.size()), &written);
    full.seek(0, IBStream::kIBSeekSet, nullptr);
    // The archive itself is valid, as the read test shows, so the refusal comes from the missing
    // initialize. The refused state must not count as received from the host either.
    EXPECT_EQ(controller->setState(&full), kResultFalse);
    EXPECT_FALSE(controller->IsHostStateReceived());
    // Not a FruityLoops host behind the AU wrapper: nothing is read.
    EXPECT_EQ(controller->setComponentState(&full), kResultOk);
    PresetData preset = SamplePreset();
    EXPECT_FALSE(controller->setStateFromPresetData(preset, true));
}

// A product that keeps its own converter gets every converted preset with
// the slot's naming.
class RecordingConverter : public Vellmar::WrapperLib::VersionnedPresetConverter
{
public:
    // Notes the prefix and name it was given and leaves a marker value in the preset, so the test
    // can tell that the caller's own preset was changed and not a copy.
    bool Convert(const Vellmar::WrapperLib::PresetConversionContext& context) override
    {
        seen.push_back(context.parameterPrefix + "|" + context.slotDisplayName);
        context.preset->values["Converted"] = 1.0f;
        return true;
    }
    std::vector<std::string> seen;
};

class ConvertingController : public BaseController
{
public:
    // The hook through which the controller obtains its converter. The returned object is a
    // member, so it lives as long as the controller.
    Vellmar::WrapperLib::VersionnedPresetConverter& GetPresetConverter() override { return converter; }
    RecordingConverter converter;
};

TEST(BaseControllerState, PresetsPassTheControllersConverter)
{
    ReleasedControllerPtr plain(new BaseController());
    PresetData preset = SamplePreset();
    const PresetData before = preset;
    // The plain controller reports that nothing was converted and must leave the preset untouched.
    EXPECT_FALSE(plain->ConvertPresetForSlot(preset, 0, 91));
    EXPECT_EQ(preset, before);

    // The raw pointer gives access to the recorded calls; ownership passes to the releasing
    // pointer on the next line, so it must not be used after that one is gone.
    auto* converting = new ConvertingController();
    ReleasedControllerPtr product(converting);
    EXPECT_TRUE(product->ConvertPresetForSlot(preset, 0, 91));
    EXPECT_TRUE(product->ConvertPresetForSlot(preset, 2, 91));
    // Slot 0 has neither prefix nor display name, which leaves the bare separator. Slot 2 is
    // recorded with the prefix _Slot2_ and the name Part 2.
    EXPECT_EQ(converting->converter.seen, (std::vector<std::string>{"|", "_Slot2_|Part 2"}));
    EXPECT_EQ(preset.GetValue("Converted"), 1.0f);
}

TEST(StateMidiConfig, AProjectConfigurationIsAppliedInMemoryAndNeverReplacesAStoredOne)
{
    using namespace Vellmar::WrapperLib;
    using namespace Vellmar::WrapperLib::MidiTesting;
    // The user's own configuration assigns CC 3 to parameter 4. The project's one carries the same
    // name but assigns CC 7 to parameter 9, so the name alone cannot tell them apart.
    MidiAssignmentConfig stored = MakeConfig("Live Rig", false);
    stored.AddCCAssignment(3, 0, 4, false, false);

    // This manager plays the project's side: it merely supplies the XML text that the cases below
    // apply to other managers.
    TestManager project;
    MidiAssignmentConfig other = MakeConfig("Live Rig", false);
    other.AddCCAssignment(7, 1, 9, false, false);
    project.StoreMidiConfig({"Live Rig", false}, other, false);
    project.SetCurrentMidiConfigName({"Live Rig", false});
    const std::string differing = project.GetCurrentMidiConfigAsXml();

    {
        SCOPED_TRACE("same name, other assignments: applied under a free name");
        TestManager user;
        user.StoreMidiConfig({"Live Rig", false}, stored, false);
        // With Live Rig and Live Rig_1 both taken, the search for a free name has to reach Live
        // Rig_2.
        user.StoreMidiConfig({"Live Rig_1", false}, MakeConfig("Live Rig_1", false), false);
        std::string error;
        ASSERT_TRUE(ApplyProjectMidiConfig(user, differing, &error)) << error;
        EXPECT_EQ(user.GetCurrentMidiConfigName(), "Live Rig_2");
        EXPECT_EQ(user.GetCurrentMidiConfig(false).GetParamForCC(7, 1), 9);
        // Still the two configurations stored above: the applied one is current without being
        // added to the stored list.
        ASSERT_EQ(user.GetMainConfigs().size(), 2u);
        EXPECT_EQ(user.GetMidiConfig({"Live Rig", false}).GetParamForCC(3, 0), 4);
        EXPECT_FALSE(user.GetMidiConfig({"Live Rig", false}).HasCCAssignment(7, 1));
    }
    {
        SCOPED_TRACE("the same configuration: selected as it is");
        TestManager user;
        // Stored with the project's assignments this time, so name and content both match and no
        // renamed copy is needed.
        user.StoreMidiConfig({"Live Rig", false}, other, false);
        ASSERT_TRUE(ApplyProjectMidiConfig(user, differing));
        EXPECT_EQ(user.GetCurrentMidiConfigName(), "Live Rig");
        EXPECT_FALSE(user.GetCurrentMidiConfig(false).modified);
    }
    {
        SCOPED_TRACE("a factory configuration saved unchanged: selected, still the factory one");
        TestManager factory;
        MidiAssignmentConfig generic = MakeConfig("Generic", true);
        generic.AddCCAssignment(5, 0, 125, false, false);
        factory.StoreMidiConfig({"Generic", true}, generic, false);
        factory.SetCurrentMidiConfigName({"Generic", true});
        const std::string saved = factory.GetCurrentMidiConfigAsXml();
        TestManager user;
        user.StoreMidiConfig({"Generic", true}, generic, false);
        ASSERT_TRUE(ApplyProjectMidiConfig(user, saved));
        EXPECT_EQ(user.GetCurrentMidiConfigName(), "Generic");
        EXPECT_TRUE(user.GetCurrentMidiConfig(false).factory);
        EXPECT_FALSE(user.GetCurrentMidiConfig(false).modified);
        // Exporting again gives the very text that was applied, so saving and loading a project
        // repeatedly does not alter it.
        EXPECT_EQ(user.GetCurrentMidiConfigAsXml(), saved);
    }
    // Empty text, an unclosed root, a root without a configuration, a configuration without
    // content, and a text one byte over the size limit.
    const std::string refused[] = {"", "<rootnode>", "<rootnode/>", "<rootnode><midiconfig factory=\"0\"/></rootnode>",
                                   std::string(kMaximumStateMidiConfigBytes + 1, ' ')};
    for (const std::string& text : refused)
    {
        // Cut to 40 characters, so the oversized text does not flood the failure message.
        SCOPED_TRACE(text.substr(0, 40));
        TestManager user;
        user.StoreMidiConfig({"Live Rig", false}, stored, false);
        // A selection made beforehand gives the checks below something a refused text could have
        // disturbed.
        user.SetCurrentMidiConfigName({"Live Rig", false});
        std::string error;
        EXPECT_FALSE(ApplyProjectMidiConfig(user, text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(user.GetCurrentMidiConfigName(), "Live Rig");
        EXPECT_EQ(user.GetCurrentMidiConfig(false).GetParamForCC(3, 0), 4);
    }
}

} // namespace
