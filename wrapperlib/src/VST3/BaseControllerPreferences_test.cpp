/*
 * Runs the controller's loading, saving and lookup of preference values against a small made-up
 * instrument and real files in a temporary folder. The instrument's table goes into the shared
 * descriptor array, the fixture points the data root at its own folder, and a controller subclass
 * ties slot 0 to both and opens inherited state to the tests. A test fills the preferences and has
 * the controller apply them, or changes parameters through the controller and reads the file back
 * with a separate Preferences object. Loading a file and applying its values to the parameters are
 * two steps, in that order.
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Vellmar::WrapperLib;

namespace {

constexpr uint32_t kPreferencesInstrument = 9140;
// Local ids of the table below.
constexpr uint32_t kPref = 0, kNoFlag = 1, kOpt = 2, kMpe = 3, kNoteChannels = 4;
// Internal ids count from 0 again; without the bit, kChannel would equal kPref and kBlob would
// equal kNoFlag.
constexpr uint32_t kChannel = kInternalParamBit | 0, kBlob = kInternalParamBit | 1;

// Runs before each test, but the descriptor array is a singleton that outlives them, so the table
// is filled once per process.
void FillTable()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kPreferencesInstrument);
    // A table that already has parameters came from an earlier test; going on would add the same
    // descriptors a second time.
    if (table.GetVstParamCount() > 0)
        return;
    // Five plain and two internal parameters, matching the additions below.
    table.Reserve(5, 2);
    // The default value stays as ParamDescriptor sets it; the first test counts on that being 0.5
    // for "NoFlag".
    auto add = [](const char* name, bool saved) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.SetFlag(SavedInPrefFile, saved);
        return d;
    };
    table.AddParamDescriptor(true, add("Pref", true), kPref);
    table.AddParamDescriptor(true, add("NoFlag", false), kNoFlag);
    ParamDescriptor opt = add("Opt", true);
    // The one parameter here with this flag: a save of the whole slot skips it while its value
    // equals 0.25, whereas a save that names the parameter does not check.
    opt.SetFlag(OptimizeSave, true);
    opt.mDefaultValue = ::ParamValue(0.25f);
    table.AddParamDescriptor(true, opt, kOpt);
    ParamDescriptor mpe = add("MPE_Enabled", true);
    mpe.mDefaultValue = ::ParamValue(0.0f);
    table.AddParamDescriptor(true, mpe, kMpe);
    ParamDescriptor noteChannels = add("MPE_NoteChannelsNb", true);
    noteChannels.mDefaultValue = ::ParamValue(1.0f);
    table.AddParamDescriptor(true, noteChannels, kNoteChannels);

    ParamDescriptor channel = add("MIDI Channel", true);
    ItemList& items = table.CreateItemList();
    // "Omni" plus channels 1 to 16 make 17 items, so a stored value u stands for item trunc(17 x
    // u), held to 0..16.
    for (int i = 0; i < 17; ++i) {
        items.names.push_back(i == 0 ? "Omni" : std::to_string(i));
        items.values.push_back(i);
    }
    channel.mItemList = &items;
    channel.mHasItems = true;
    channel.mDefaultValue = ::ParamValue(0.0f);
    table.AddParamDescriptor(false, channel, kChannel);
    ParamDescriptor blob = add("Blob", true);
    // A four-byte default makes this a data parameter. As VariableSize is not set, four bytes is
    // also the largest stored value it accepts.
    blob.mDefaultValue.SetData(nullptr, 4);
    table.AddParamDescriptor(false, blob, kBlob);
}

// A controller whose slot 0 holds the test instrument, its preferences in a data root of their own.
class PrefController : public BaseController
{
public:
    // Binds the main record set alone; the alternate set used by preset loading stays as the base
    // class made it.
    explicit PrefController(const std::string& resources)
    {
        mSlotRecords[0].mInstrumentId = kPreferencesInstrument;
        mParameterRegistry->CreateVstParameters(0, kPreferencesInstrument);
        mSlotRecords[0].mPreferences->SetFolder(resources);
    }
    Preferences& Prefs() { return *mSlotRecords[0].mPreferences; }
    Preferences& PartPrefs(uint32_t slot) { return *mSlotRecords[slot].mPreferences; }
    BaseParameter& Param(uint32_t id)
    {
        // The cast is to a reference, so a parameter of another class throws std::bad_cast instead
        // of giving a null pointer.
        return dynamic_cast<BaseParameter&>(mParameterRegistry->GetParamInterface(id));
    }
    // While this is off, applying slot 0's preferences also hands the values to the engine, and
    // edits are not written to the file.
    void SetInitialized(bool on) { mInitialized = on; }
    int32_t Channel() const { return mPresetSelectChannel; }
    bool MpeEnabled() const { return mMpeEnabled; }
    int32_t MpeMemberChannels() const { return mMpeMemberChannels; }
};

using ControllerTesting::Releaser;

struct PrefControllerFixture : ::testing::Test
{
    void SetUp() override { FillTable(); }
    std::unique_ptr<PrefController, Releaser> MakeController()
    {
        return std::unique_ptr<PrefController, Releaser>(new PrefController(resources));
    }
    // Must stay ahead of the two members below: both are initialised from root.path, and members
    // are built in order of declaration.
    testsupport::TempFolder root;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", root.path};
    std::string resources = root.path + "/Vellmar/Inst/resources";
};

} // namespace

// Mixes good entries with ones that must be dropped: an unknown name, a parameter without the
// flag, and values of the wrong kind or size. A dropped entry must not stop those after it.
TEST_F(PrefControllerFixture, StoredValuesReachOnlyPreferenceBackedParameters)
{
    Preferences stored;
    stored.SetFolder(resources);
    stored.SetParameterValue("Unknown", 0.3f);
    stored.SetParameterValue("NoFlag", 0.9f);
    stored.SetParameterValue("Pref", 0.8f);
    stored.SetParameterValue("MPE_Enabled", 1.0f);
    stored.SetParameterValue("MIDI Channel", 1.0f);
    stored.SetParameterValue("Blob", 0.7f); // a float for a data parameter
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    stored.SetDataValue("Blob", bytes, 5); // larger than the parameter
    // Data entries are applied after the float entries, so if this one were accepted it would
    // replace the 0.8 set for "Pref".
    stored.SetDataValue("Pref", bytes, 4); // data for a float parameter
    ASSERT_TRUE(stored.Save());

    auto controller = MakeController();
    ASSERT_TRUE(controller->Prefs().Load());
    EXPECT_TRUE(controller->ApplyPrefFileParams(0));
    EXPECT_FLOAT_EQ(controller->Param(kPref).GetValue().GetFloat(), 0.8f);
    EXPECT_TRUE(controller->Param(kPref).IsRestoredFromPrefs());
    EXPECT_FLOAT_EQ(controller->Param(kNoFlag).GetValue().GetFloat(), 0.5f);
    EXPECT_FALSE(controller->Param(kNoFlag).IsRestoredFromPrefs());
    EXPECT_EQ(controller->Param(kBlob).GetValue().GetSize(), 4u);
    // Both stored "Blob" entries were refused: the float for its kind, the data because 5 bytes
    // exceed 4. Had the data been taken, this byte would be 1.
    EXPECT_EQ(controller->Param(kBlob).GetValue().GetData()[0], 0);
    // 17 x 1.0 gives 17, one past the last item, and is clamped to 16.
    EXPECT_EQ(controller->Channel(), 16);
    EXPECT_TRUE(controller->MpeEnabled());

    // Data that fits, and the lowest channel.
    controller->Prefs().SetDataValue("Blob", bytes, 4);
    // Set in memory and applied without a save or load. The result must fall from 16 to 0, so a
    // value kept from the first pass would show.
    controller->Prefs().SetParameterValue("MIDI Channel", 0.0f);
    controller->ApplyPrefFileParams(0);
    EXPECT_EQ(::ParamValue(bytes, 4), controller->Param(kBlob).GetValue());
    EXPECT_EQ(controller->Channel(), 0);

    // Part slots without an instrument keep nothing and save nothing.
    EXPECT_TRUE(controller->ApplyPrefFileParams(1));
    // Slot 2 has no instrument, which counts as success: the call returns true before it looks at
    // the preferences.
    EXPECT_TRUE(controller->SavePrefFileParams(2));
}

// Most rows sit half a step inside their interval, so float error cannot move them over a
// boundary, and rounding instead of truncating would show: 0.5 x 15 is 7.5, truncated to 7, giving
// 8 channels. At 1.0 the product 15 is clamped to 14, giving 15.
TEST_F(PrefControllerFixture, StoredMpeNoteChannelsAreTheTruncatedValueClampedPlusOne)
{
    auto controller = MakeController();
    struct Row
    {
        float value;
        int32_t channels;
    };
    // trunc(u x 15) clamped to 0..14, plus 1.
    const Row rows[] = {
        {0.0f, 1},         {0.5f / 15.0f, 1},  {1.5f / 15.0f, 2},  {0.5f, 8},
        {12.5f / 15.0f, 13}, {13.5f / 15.0f, 14}, {14.5f / 15.0f, 15}, {1.0f, 15},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        controller->Prefs().SetParameterValue("MPE_NoteChannelsNb", row.value);
        ASSERT_TRUE(controller->ApplyPrefFileParams(0));
        EXPECT_EQ(controller->MpeMemberChannels(), row.channels);
    }
}

TEST_F(PrefControllerFixture, ChangesAreStoredInTheFile)
{
    auto controller = MakeController();
    const std::string file = controller->Prefs().GetFilePath();
    // This entry is held in memory and not applied, so the parameter itself still has its default
    // of 0.25.
    controller->Prefs().SetParameterValue("Opt", 0.9f); // held from an earlier run

    controller->Param(kPref).SetValue(::ParamValue(0.125f), 2, 0);
    controller->Param(kNoFlag).SetValue(::ParamValue(0.75f), 2, 0);
    // Saving by id stores that one parameter, which is why "Blob" has no data entry below although
    // its flag is set.
    ASSERT_TRUE(controller->SavePrefFileParams(0, kPref));
    Preferences read;
    read.SetFolder(resources);
    ASSERT_TRUE(read.Load());
    ASSERT_NE(read.FindParameterValue("Pref"), nullptr);
    EXPECT_FLOAT_EQ(read.FindParameterValue("Pref")->value, 0.125f);
    EXPECT_EQ(read.FindParameterValue("NoFlag"), nullptr);
    EXPECT_EQ(read.GetDataValues().size(), 0u);

    // A full save: "Opt" at its default leaves the held entry as it was.
    const uint8_t bytes[] = {9, 8, 7, 6};
    controller->Param(kBlob).SetValue(::ParamValue(bytes, 4), 2, 0);
    ASSERT_TRUE(controller->SavePrefFileParams(0));
    ASSERT_TRUE(read.Load());
    // The parameter equals its default and is skipped, so the 0.9 already held is written out
    // again rather than 0.25.
    EXPECT_FLOAT_EQ(read.FindParameterValue("Opt")->value, 0.9f);
    // Stored even though it is at its default, since it lacks OptimizeSave.
    EXPECT_FLOAT_EQ(read.FindParameterValue("MPE_Enabled")->value, 0.0f);
    ASSERT_NE(read.FindDataValue("Blob"), nullptr);
    EXPECT_EQ(read.FindDataValue("Blob")->bytes, std::vector<uint8_t>(bytes, bytes + 4));
    EXPECT_EQ(read.FindParameterValue("NoFlag"), nullptr);

    // Away from its default "Opt" is stored.
    controller->Param(kOpt).SetValue(::ParamValue(0.5f), 2, 0);
    ASSERT_TRUE(controller->SavePrefFileParams(0));
    ASSERT_TRUE(read.Load());
    EXPECT_FLOAT_EQ(read.FindParameterValue("Opt")->value, 0.5f);

    // An unwritable folder is reported.
    std::filesystem::remove_all(root.path + "/Vellmar/Inst/tmp");
    // A plain file under the folder's name blocks the save whatever rights the test process has,
    // which removing write permission would not do for an administrator.
    root.MakeFile("Vellmar/Inst/tmp", "");
    EXPECT_FALSE(controller->SavePrefFileParams(0, kPref));
}

// A slot's behaviours are released when its instrument is replaced: the
// instrument's preferences are saved first, and a slot without one saves nothing.
TEST_F(PrefControllerFixture, ReleasingASlotsBehavioursSavesItsInstrumentsPreferences)
{
    auto controller = MakeController();
    const std::string partResources = root.path + "/Vellmar/Part/resources";
    // Slot 1 gets a folder but no instrument, so a file appearing there could come only from a
    // save that ignored the missing instrument.
    controller->PartPrefs(1).SetFolder(partResources);
    const std::string mainFile = controller->Prefs().GetFilePath();
    const std::string partFile = controller->PartPrefs(1).GetFilePath();
    ASSERT_NE(mainFile, partFile);
    controller->Param(kPref).SetValue(::ParamValue(0.375f), 2, 0);

    // Releasing the part must not write the main slot's pending change either, hence both checks.
    controller->ReleaseSlotBehaviours(1);
    EXPECT_FALSE(std::filesystem::exists(partFile));
    EXPECT_FALSE(std::filesystem::exists(mainFile));
    controller->ReleaseSlotBehaviours(0);
    Preferences read;
    read.SetFolder(resources);
    ASSERT_TRUE(read.Load());
    ASSERT_NE(read.FindParameterValue("Pref"), nullptr);
    EXPECT_FLOAT_EQ(read.FindParameterValue("Pref")->value, 0.375f);
    EXPECT_FALSE(std::filesystem::exists(partFile));
}

TEST_F(PrefControllerFixture, PreferenceStringsAreLookedUpByExactKey)
{
    auto controller = MakeController();
    controller->Prefs().SetEditorText("MidiController", "Fennick 3");
    std::string text = "unchanged";
    // A failed lookup must leave the caller's string alone, so a default put there beforehand
    // survives.
    EXPECT_FALSE(controller->GetPrefString("midicontroller", text, 0));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(controller->GetPrefString("MidiController", text, 0));
    EXPECT_EQ(text, "Fennick 3");
    // Each slot has its own Preferences object; text set in slot 0 is not found through slot 1.
    EXPECT_FALSE(controller->GetPrefString("MidiController", text, 1));
}

TEST_F(PrefControllerFixture, EditorEditsOfPreferenceBackedParametersAreSavedAtOnce)
{
    auto controller = MakeController();
    Preferences read;
    read.SetFolder(resources);

    // Before initialisation has ended nothing is written.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::MappingEdit), kPref, ::ParamValue(0.375f)));
    // No file exists yet, so the load fails; the edit above did succeed on the parameter.
    EXPECT_FALSE(read.Load());

    controller->SetInitialized(true);
    struct Row
    {
        const char* label;
        int32_t source;
        uint32_t id;
        float value;
        bool saved;
    };
    // A saving row has to come first: it creates the file that the load in the loop requires, even
    // for rows that save nothing.
    const Row rows[] = {
        {"an editor edit is saved", 9, kPref, 0.625f, true},
        {"an undo step is saved", 2, kPref, 0.75f, true},
        {"a host value is not sent on, nor saved", 0, kPref, 0.125f, false},
        {"a parameter outside the preferences is not saved", 9, kNoFlag, 0.5f, false},
    };
    // Carries the last value that should be in the file. After 0.625 and 0.75 are saved, the
    // host's 0.125 leaves it at 0.75.
    float expected = 0.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // True for the unsaved rows as well, so the result says nothing about the file; that has
        // to be read back.
        ASSERT_TRUE(controller->PerformEdit(row.source, row.id, ::ParamValue(row.value)));
        if (row.saved)
            expected = row.value;
        ASSERT_TRUE(read.Load());
        const std::string name = row.id == kPref ? "Pref" : "NoFlag";
        const Preferences::ParameterValue* entry = read.FindParameterValue(name);
        if (row.id == kNoFlag)
        {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_FLOAT_EQ(entry->value, expected);
    }

    // Data values are stored as their bytes.
    const uint8_t bytes[] = {1, 2, 3, 4};
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::MappingEdit), kBlob, ::ParamValue(bytes, 4)));
    ASSERT_TRUE(read.Load());
    ASSERT_NE(read.FindDataValue("Blob"), nullptr);
    EXPECT_EQ(read.FindDataValue("Blob")->bytes, std::vector<uint8_t>(bytes, bytes + 4));
    controller->SetInitialized(false);
}
