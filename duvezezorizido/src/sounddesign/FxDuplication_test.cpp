/*
 * Runs both batch jobs on real preset files and checks the status text, the files read back and
 * the progress. FxPack builds on a shared pack fixture and adds multi presets with chosen values
 * and hooks that make the product pass for an effect. A test adds its presets, selects a pack or
 * rows, calls the job directly on the controller and then reads the outcome, so no worker thread
 * is involved.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using sounddesigntest::Status;

struct FxPack : sounddesigntest::UtilityPack
{
    PresetData MultiWith(const std::string& name, std::map<std::string, float> values)
    {
        PresetData multi = Multi(name);
        for (const auto& [key, value] : values)
            multi.values[key] = value;
        return multi;
    }
    // The product as an effect with three variations selected by "Variant".
    void MakeEffect(bool shownInBrowser = false)
    {
        // The kind that ConvertToVariation asks for; with this hook the instrument table is not
        // consulted.
        controller.instrumentHooks.instrumentKind = [](uint32_t) { return 9; };
        controller.instrumentHooks.variations = [shownInBrowser](uint32_t instrument) {
            EXPECT_EQ(instrument, kOwnInstrumentId);
            return std::optional<InstrumentVariationEntry>({"Variant", {"Mono", "Stereo", "Wide"}, shownInBrowser});
        };
    }
};

TEST(FxDuplication, VariationTally)
{
    // 4 - 3 - 1 leaves 0.
    EXPECT_EQ(SoundDesignerModeController::VariationTally(3, 1, 4), "(Presets :3 created, 1 replaced, 0 left)");
    EXPECT_EQ(SoundDesignerModeController::VariationTally(0, 0, 2), "(Presets :0 created, 0 replaced, 2 left)");
}

// "FXBus..." values are copied, names holding FXBus later are not; the base
// itself is not rewritten.
TEST_F(FxPack, DuplicateFxCopiesBusValues)
{
    // Base and target differ in "MyFXBus" (0.7 and 0.2), so a copy made by mistake would show.
    const std::string base = Add(MultiWith("Base", {{"FXBus_Reverb", 0.9f}, {"FXBusDelay", 0.4f}, {"MyFXBus", 0.7f}}));
    const std::string other = Add(MultiWith("Other", {{"FXBus_Reverb", 0.1f}, {"MyFXBus", 0.2f}}));
    // Taken before the run: saving the base again with the same values would go unnoticed in its
    // content but not in its write time.
    const auto baseTime = std::filesystem::last_write_time(base);
    SelectPack(kMultiHostInstrumentId);
    controller.DuplicateFx("Base");
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Duplicate FX from Base: OK"));
    const PresetData changed = Read(other);
    EXPECT_EQ(changed.GetValue("FXBus_Reverb"), 0.9f);
    EXPECT_EQ(changed.GetValue("FXBusDelay"), 0.4f);
    EXPECT_EQ(changed.GetValue("MyFXBus"), 0.2f);
    EXPECT_EQ(changed.id.comment, "A bright lead.");
    EXPECT_EQ(std::filesystem::last_write_time(base), baseTime);
    // Two presets make a step of 0.5, and the base adds none.
    EXPECT_DOUBLE_EQ(controller.progress.load(), 0.5);
}

TEST_F(FxPack, DuplicateFxWithoutBase)
{
    const std::string other = Add(MultiWith("Other", {{"FXBus_Reverb", 0.1f}}));
    SelectPack(kMultiHostInstrumentId);
    controller.DuplicateFx("Missing");
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Base Preset Missing not initialized"));
    EXPECT_EQ(Read(other).GetValue("FXBus_Reverb"), 0.1f);
}

// The selection is processed in order: the multi before the single is saved,
// then the single stops the run.
TEST_F(FxPack, DuplicateFxStopsAtASingle)
{
    Add(MultiWith("A Base", {{"FXBus_Reverb", 0.9f}}));
    const std::string first = Add(MultiWith("B Multi", {}));
    const std::string single = Add("C Single");
    const std::string last = Add(MultiWith("D Multi", {}));
    // The row order is the processing order here, with the single third, so that one multi comes
    // before the stop and one after it.
    SelectRows({PathOf(Multi("A Base")), first, single, last});
    controller.DuplicateFx("A Base");
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Preset C Single must be an Morvelt preset"));
    EXPECT_EQ(Read(first).GetValue("FXBus_Reverb"), 0.9f);
    // The run has ended at the single, so this preset never received the value.
    EXPECT_EQ(Read(last).GetValue("FXBus_Reverb"), std::nullopt);
}

TEST_F(FxPack, ConvertToVariationConfigurationErrors)
{
    Add("Lead");
    SelectPack();
    // The cases follow the order of the checks: the empty name is refused even for a valid effect,
    // and "Nothing" fails on the instrument kind before its name is looked up.
    struct Case
    {
        const char* name;
        bool effect;
        bool shown;
        const char* expected;
    };
    const Case cases[] = {
        {"", true, false, "Variation is empty."},
        {"Stereo", false, false, "This instrument is not an FX."},
        {"Nothing", false, false, "This instrument is not an FX."},
        {"Stereo", true, true, "This instrument doesn't have variations or they are visible in the browser."},
        {"Quad", true, false, "Variation Quad is not a valid variation."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Hooks of the previous case must not remain. Without them the kind comes from the
        // instrument table, which is what the "not an FX" cases rely on.
        controller.instrumentHooks = {};
        if (c.effect)
            MakeEffect(c.shown);
        controller.ConvertToVariation(c.name);
        EXPECT_EQ(controller.GetStatus(), Status(kStatusError, c.expected));
    }
    // None of the refused calls has added a preset.
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"Lead"});
}

// Each preset is saved into the variation's bank with its value; one already
// there is replaced; the sources stay.
TEST_F(FxPack, ConvertToVariationCountsCreatedAndReplaced)
{
    std::vector<std::string> sources;
    for (const char* name : {"One", "Two", "Three", "Four"})
        sources.push_back(Add(name));
    PresetData existing = sounddesigntest::CommentedPackPreset("Two");
    existing.id.bankName = "Stereo";
    // Marks the preset to be replaced: if it survived, the comment read back at the end would
    // still be "Old".
    existing.id.comment = "Old";
    const std::string replacedPath = Add(existing);
    MakeEffect();
    SelectPack();
    controller.ConvertToVariation("Stereo");
    EXPECT_EQ(controller.GetStatus(),
              Status(kStatusSuccess, "Convert to VariationStereo: OK (Presets :3 created, 1 replaced, 0 left)"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);
    for (const std::string& source : sources)
        EXPECT_TRUE(std::filesystem::exists(source));
    const PresetData replaced = Read(replacedPath);
    EXPECT_EQ(replaced.id.comment, "A bright lead.");
    // "Stereo" is the second of three names: 1 / (3 - 1) = 0.5.
    EXPECT_EQ(replaced.GetValue("Variant"), 0.5f);
    // Three new files and the replaced one; a replacement that added an entry would give five.
    EXPECT_EQ(model->GetBankPresetPaths("Stereo", true, kOwnInstrumentId).size(), 4u);
}

TEST_F(FxPack, ConvertToVariationValueOfTheLastName)
{
    Add("One");
    MakeEffect();
    SelectPack();
    controller.ConvertToVariation("Wide");
    PresetData target = sounddesigntest::CommentedPackPreset("One");
    target.id.bankName = "Wide";
    // The last of three names gives 2 / 2 = 1.
    EXPECT_EQ(Read(PathOf(target)).GetValue("Variant"), 1.0f);
}

// A save that cannot land is reported and stops the run; nothing is lost.
TEST_F(FxPack, ConvertToVariationFailedSaveIsReported)
{
    const std::string source = Add("One");
    PresetData target = sounddesigntest::CommentedPackPreset("One");
    target.id.bankName = "Mono";
    // Makes the target path a folder with something in it, so a file cannot be renamed onto it and
    // the save fails.
    std::filesystem::create_directories(PathOf(target) + "/blocked");
    MakeEffect();
    SelectPack();
    controller.ConvertToVariation("Mono");
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when saving preset One"));
    EXPECT_TRUE(std::filesystem::exists(source));
    // The failed copy has left no second entry in the list.
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"One"});
}

// A cancel stops both before the next preset: the variation with its tally,
// the duplication without a message of its own.
TEST_F(FxPack, CancelStopsBeforeTheNextPreset)
{
    const std::string other = Add(MultiWith("Other", {}));
    Add(MultiWith("Base", {{"FXBus_Reverb", 0.9f}}));
    SelectPack(kMultiHostInstrumentId);
    // Set by hand before the call, so the first check in the loop already sees it.
    controller.taskState = SoundDesignerModeController::kTaskCancelRequested;
    controller.DuplicateFx("Base");
    // This is the status set ahead of the loop; the cancelled duplication leaves it standing.
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "Duplicate FX from Base"));
    EXPECT_EQ(Read(other).GetValue("FXBus_Reverb"), std::nullopt);

    MakeEffect();
    controller.ConvertToVariation("Mono");
    // Both presets count as left, since the request is seen before the first one is read.
    EXPECT_EQ(controller.GetStatus(),
              Status(kStatusWarning, "Convertion cancelled (Presets :0 created, 0 replaced, 2 left)"));
    EXPECT_TRUE(model->GetBankPresetPaths("Mono", true, kMultiHostInstrumentId).empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
