#include "duvezezorizido/src/Preset/PresetLoader.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Records every preset pushed into the parameters.
class PresetLoaderTestWrapper : public IPresetParamWrapper
{
public:
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const PresetData& preset, uint32_t slot, bool) override
    {
        applied.push_back(preset.id.name + "@" + std::to_string(slot));
        modes.push_back(GetApplyMode());
        return true;
    }
    bool BuildPresetFromParameters(PresetData&, uint32_t) override { return false; }
    std::vector<uint32_t> GetParameterIds(uint32_t) const override { return {}; }
    std::string GetParameterName(uint32_t) const override { return {}; }

    std::vector<std::string> applied;
    std::vector<ApplyMode> modes; // the apply mode of each apply
};

class PresetLoaderTestManager : public IPresetManager
{
public:
    PresetLoaderTestManager()
    {
        auto owned = std::make_unique<PresetLoaderTestWrapper>();
        wrapper = owned.get();
        mPresetParamWrapper = std::move(owned);
        mPresetLoader = std::make_unique<PresetLoader>(*this);
    }
    PresetLoader& Loader() { return *GetPresetLoader(); }

    PresetLoaderTestWrapper* wrapper = nullptr;
};

// Preset files below a temporary root, named and banked as their folders say.
struct PresetLoaderTest : testing::Test
{
    PresetLoaderTest() { juce::MessageManager::getInstance(); }

    static PresetData Single(const std::string& name, uint32_t instrument = kOwnInstrumentId,
                             const std::string& version = "1.0.0")
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.bankName = "Mine";
        preset.id.instrumentId = instrument;
        preset.id.instrumentVersion = version;
        preset.values["Cutoff"] = 0.25f;
        return preset;
    }
    std::filesystem::path Write(const PresetData& preset)
    {
        const std::filesystem::path path =
            std::filesystem::path(folder.path) / "User" / preset.id.bankName / preset.id.name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }
    static PresetLoadRequest Request(const std::filesystem::path& path, uint32_t slot = 0)
    {
        PresetLoadRequest request;
        request.path = path;
        request.slot = slot;
        request.instrumentId = kOwnInstrumentId;
        return request;
    }

    testsupport::TempFolder folder;
    PresetLoaderTestManager manager;
};

TEST_F(PresetLoaderTest, OutcomeCodesOfMissingUnreadableAndGoodFiles)
{
    const std::filesystem::path good = Write(Single("Good"));
    const std::string garbled = folder.MakeFile("User/Mine/Garbled", "not a preset");
    const std::string folderOnly = (std::filesystem::path(folder.path) / "User").string();
    const struct
    {
        std::string path;
        int outcome;
    } rows[] = {
        {(std::filesystem::path(folder.path) / "User/Mine/Missing").string(), kPresetFileNotFound},
        {"", kPresetFileNotFound},
        {garbled, kPresetNotLoaded},
        {folderOnly, kPresetNotLoaded}, // exists, but is no preset
        {good.string(), kPresetLoaded},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(manager.Load(Request(row.path)), row.outcome);
        EXPECT_FALSE(manager.Loader().IsLoading());
        EXPECT_EQ(manager.Loader().GetCurrentRequest().path, std::filesystem::path(row.path));
    }
    EXPECT_EQ(manager.wrapper->applied, std::vector<std::string>{"Good@0"});
    EXPECT_EQ(manager.GetCurrentPresetId().name, "Good");
    EXPECT_EQ(manager.Loader().GetLastMainPath(), good);
}

TEST_F(PresetLoaderTest, AFailedLoadLeavesTheCurrentPresetAndItsValues)
{
    ASSERT_EQ(manager.Load(Request(Write(Single("Kept")))), kPresetLoaded);
    const std::string garbled = folder.MakeFile("User/Mine/Garbled", "22 serialization::archive 10 0 1 0");
    PresetData out = Single("Stale");
    EXPECT_EQ(manager.Loader().InitPresetToLoad(Request(garbled), out, true), kPresetNotLoaded);
    EXPECT_EQ(out, PresetData()); // reset, not half read
    EXPECT_EQ(manager.GetCurrentPresetId().name, "Kept");
    EXPECT_EQ(manager.wrapper->applied.size(), 1u);
}

TEST_F(PresetLoaderTest, PresetsNewerThanTheirInstrumentAreRefused)
{
    testsupport::LogCapture log("preset error\n");
    // Own instrument's table version is 1; the multi host's is 4.
    const struct
    {
        const char* version;
        uint32_t instrument;
        int outcome;
        const char* logged;
    } rows[] = {
        {"2.1.0", kOwnInstrumentId, kPresetNotLoaded, "Error instrument preset version mismatch: 2 > 1"},
        {"1.9", kOwnInstrumentId, kPresetLoaded, nullptr},
        {" 1.0", kOwnInstrumentId, kPresetLoaded, nullptr},
        {"x.1", kOwnInstrumentId, kPresetNotLoaded,
         "Error while checking if the current plugin's version is compatible with the preset's version"},
        {".1", kOwnInstrumentId, kPresetNotLoaded,
         "Error while checking if the current plugin's version is compatible with the preset's version"},
        {"99999999999.0", kOwnInstrumentId, kPresetNotLoaded,
         "Error while checking if the current plugin's version is compatible with the preset's version"},
        {"", kOwnInstrumentId, kPresetLoaded, nullptr},
        {"7", kOwnInstrumentId, kPresetLoaded, nullptr}, // no point: no check
        {"5.1.0", 7, kPresetNotLoaded, "Error instrument preset version mismatch: 5 > 1"},
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        log.lines.clear();
        PresetData preset = Single("V" + std::to_string(index++), row.instrument, row.version);
        PresetData out;
        EXPECT_EQ(manager.Loader().InitPresetToLoad(Request(Write(preset)), out, true), row.outcome);
        if (row.logged != nullptr) {
            EXPECT_EQ(out, PresetData());
            if (testsupport::LogCapture::Active("preset", 4)) {
                EXPECT_EQ(log.Matching(4, row.logged).size(), 1u);
            }
        } else {
            EXPECT_EQ(out.id.name, preset.id.name);
        }
    }
}

TEST_F(PresetLoaderTest, ForbiddenInstrumentsAreRefusedAndNamed)
{
    testsupport::LogCapture log("preset error\n");
    manager.Loader().SetForbiddenInstruments({7});
    PresetData multi = Single("Multi", kMultiHostInstrumentId, "");
    multi.id.mode = 1;
    PresetDataId lower;
    lower.instrumentId = 3;
    PresetDataId upper;
    upper.instrumentId = 7;
    multi.parts = {lower, upper};
    EXPECT_TRUE(manager.Loader().ContainsForbiddenInstrument(multi));
    EXPECT_EQ(PresetLoader::DescribeInstruments(multi), "Morvelt, Instrument 3, Instrument 7");
    PresetData out;
    EXPECT_EQ(manager.Loader().InitPresetToLoad(Request(Write(multi)), out, true), kPresetNotLoaded);
    EXPECT_EQ(out.id.name, "Multi"); // kept as read
    if (testsupport::LogCapture::Active("preset", 4)) {
        EXPECT_EQ(log.Matching(4, "Error preset includes forbidden instrument: Morvelt, Instrument 3, Instrument 7")
                      .size(),
                  1u);
    }
    // The loading flag is down again: the manager may convert.
    EXPECT_FALSE(manager.Loader().IsLoading());
    EXPECT_FALSE(manager.Loader().ContainsForbiddenInstrument(Single("Own")));
}

TEST_F(PresetLoaderTest, DescribeInstrumentsGivesEmptyNamesBeyondTheTable)
{
    PresetData preset = Single("Far", 200);
    EXPECT_EQ(PresetLoader::DescribeInstruments(preset), "");
    preset.parts = {PresetDataId()};
    preset.parts[0].instrumentId = kOwnInstrumentId;
    EXPECT_EQ(PresetLoader::DescribeInstruments(preset), ", Kestrolyn One");
}

TEST_F(PresetLoaderTest, AMissingFileForAPartSlotRemovesThatPartFromTheCurrentMulti)
{
    PresetData multi;
    multi.id.instrumentId = kMultiHostInstrumentId;
    multi.id.mode = 1;
    multi.id.part1InstrumentId = kOwnInstrumentId;
    multi.id.part2InstrumentId = kOwnInstrumentId;
    multi.parts = {Single("Lower").id, Single("Upper").id};
    multi.values["_Slot1_Cutoff"] = 0.1f;
    multi.values["_Slot2_Cutoff"] = 0.2f;
    manager.SetCurrentPreset(multi, 0);

    PresetData out;
    const std::filesystem::path missing = std::filesystem::path(folder.path) / "User/Mine/Gone";
    EXPECT_EQ(manager.Loader().InitPresetToLoad(Request(missing, 2), out, true), kPresetLoaded);
    EXPECT_EQ(out.id.name, "Tmp");
    EXPECT_EQ(out.id.mode, 1);
    EXPECT_EQ(out.id.part2InstrumentId, 0u);
    EXPECT_EQ(out.parts.at(1), PresetDataId());
    EXPECT_EQ(out.parts.at(0).name, "Lower");
    EXPECT_EQ(out.values.count("_Slot2_Cutoff"), 0u);
    EXPECT_EQ(out.values.count("_Slot1_Cutoff"), 1u);
    EXPECT_TRUE(manager.IsCurrentPresetModified());
    // The same request for the main slot finds nothing.
    EXPECT_EQ(manager.Loader().InitPresetToLoad(Request(missing, 0), out, true), kPresetFileNotFound);
}

TEST_F(PresetLoaderTest, ASynchronousLoadMarksTheCurrentPresetModifiedWhenAsked)
{
    for (const bool mark : {false, true}) {
        SCOPED_TRACE(mark);
        PresetLoadRequest request = Request(Write(Single(mark ? "Marked" : "Plain")));
        request.markModified = mark;
        manager.Loader().Load(request);
        EXPECT_EQ(manager.GetCurrentPresetId().name, mark ? "Marked" : "Plain");
        EXPECT_EQ(manager.IsCurrentPresetModified(), mark);
    }
}

TEST_F(PresetLoaderTest, ASinglePresetBecomesThePartOfItsSlot)
{
    PresetData out;
    EXPECT_EQ(manager.Loader().InitPresetToLoad(Request(Write(Single("Part")), 1), out, true), kPresetLoaded);
    EXPECT_EQ(out.id.instrumentId, kMultiHostInstrumentId);
    EXPECT_EQ(out.id.part1InstrumentId, kOwnInstrumentId);
    ASSERT_EQ(out.parts.size(), 2u);
    EXPECT_EQ(out.parts[0].name, "Part");
    EXPECT_EQ(out.values.count("_Slot1_Cutoff"), 1u);
    EXPECT_TRUE(manager.IsCurrentPresetModified());
}

TEST_F(PresetLoaderTest, AFamilyProductTakesASinglePresetAsPartOne)
{
    PresetLoadRequest request = Request(Write(Single("Solo")));
    request.instrumentId = kMultiHostInstrumentId;
    PresetData out;
    EXPECT_EQ(manager.Loader().InitPresetToLoad(request, out, true), kPresetLoaded);
    EXPECT_EQ(out.id.instrumentId, kMultiHostInstrumentId);
    EXPECT_EQ(out.id.mode, 0);
    EXPECT_EQ(out.parts.at(0).name, "Solo");
    // The host's effect slots follow part 1's instrument.
    const float ownSelector = static_cast<float>(kOwnInstrumentId) / 104.0f;
    EXPECT_EQ(out.GetValue("FX1_SELECTOR"), ownSelector);
    EXPECT_EQ(out.GetValue("FX2_SELECTOR"), ownSelector);
}

TEST_F(PresetLoaderTest, AFamilyPlaylistPresetBecomesItsFirstPart)
{
    testsupport::LogCapture log("preset error\n");
    const auto familyPlaylistPreset = [](const std::string& name, uint32_t partInstrument) {
        PresetData preset = Single(name, kMultiHostInstrumentId, "");
        preset.id.playlistPreset = 1;
        preset.id.part1InstrumentId = partInstrument;
        PresetDataId part = Single("Inner", partInstrument).id;
        preset.parts = {part, PresetDataId()};
        preset.values["_Slot1_Cutoff"] = 0.5f;
        return preset;
    };
    PresetData out;
    EXPECT_EQ(manager.Loader().InitPresetToLoad(Request(Write(familyPlaylistPreset("Own", kOwnInstrumentId))), out,
                                                true),
              kPresetLoaded);
    EXPECT_EQ(out.id.instrumentId, kOwnInstrumentId);
    EXPECT_EQ(out.id.name, "Inner");
    EXPECT_EQ(out.values.count("Cutoff"), 1u);

    EXPECT_EQ(manager.Loader().InitPresetToLoad(Request(Write(familyPlaylistPreset("Other", 12))), out, true),
              kPresetNotLoaded);
    EXPECT_EQ(out.id.instrumentId, 12u); // keeps the converted content
    if (testsupport::LogCapture::Active("preset", 4)) {
        EXPECT_EQ(log.Matching(4, "Preset converted coming from instrument Instrument 12").size(), 1u);
    }
}

TEST_F(PresetLoaderTest, APresetWithoutNameOrBankIsNotApplied)
{
    PresetData nameless = Single("");
    EXPECT_EQ(manager.Loader().ApplyPreset(nameless, Request("/x")), kPresetNotLoaded);
    PresetData bankless = Single("B");
    bankless.id.bankName.clear();
    EXPECT_EQ(manager.Loader().ApplyPreset(bankless, Request("/x")), kPresetNotLoaded);
    EXPECT_FALSE(manager.Loader().LoadPreset(nameless, 0, manager.wrapper, false, false));
    EXPECT_TRUE(manager.wrapper->applied.empty());
    EXPECT_FALSE(manager.Loader().IsLoading());
}

// A main-slot file load names its file; a preset handed over as data has
// none and is applied all the same, leaving the last main path alone.
TEST_F(PresetLoaderTest, AMainSlotLoadWithoutPathIsRefusedUnlessThePresetCameAsData)
{
    PresetData named = Single("Named");
    ASSERT_EQ(manager.Loader().ApplyPreset(named, Request("/presets/Named")), kPresetLoaded);

    PresetData pathless = Single("Pathless");
    EXPECT_EQ(manager.Loader().ApplyPreset(pathless, Request({})), kPresetNotLoaded);
    EXPECT_FALSE(manager.Loader().IsLoading());
    EXPECT_EQ(manager.wrapper->applied, (std::vector<std::string>{"Named@0"}));

    EXPECT_EQ(manager.Loader().ApplyPresetAsData(pathless, Request({})), kPresetLoaded);
    EXPECT_EQ(manager.wrapper->applied, (std::vector<std::string>{"Named@0", "Pathless@0"}));
    EXPECT_EQ(manager.Loader().GetLastMainPath(), std::filesystem::path("/presets/Named"));
    PresetData nameless = Single("");
    EXPECT_EQ(manager.Loader().ApplyPresetAsData(nameless, Request({})), kPresetNotLoaded);
}

TEST_F(PresetLoaderTest, TheModeFlagSelectsTheWrappersApplyModeBeforeAnyTest)
{
    using Mode = IPresetParamWrapper::ApplyMode;
    PresetData preset = Single("Moded");
    for (const bool fullApply : {true, false, true})
    {
        SCOPED_TRACE(fullApply);
        EXPECT_TRUE(manager.Loader().LoadPreset(preset, 0, manager.wrapper, fullApply, false));
        EXPECT_EQ(manager.wrapper->modes.back(), fullApply ? Mode::Full : Mode::Optimized);
    }
    // A refused preset still leaves the mode switched.
    PresetData nameless = Single("");
    EXPECT_FALSE(manager.Loader().LoadPreset(nameless, 0, manager.wrapper, false, false));
    EXPECT_EQ(manager.wrapper->GetApplyMode(), Mode::Optimized);
    EXPECT_FALSE(manager.Loader().LoadPreset(nameless, 0, manager.wrapper, true, false));
    EXPECT_EQ(manager.wrapper->GetApplyMode(), Mode::Full);
    EXPECT_EQ(manager.wrapper->applied.size(), 3u);
}

TEST_F(PresetLoaderTest, TheManagerAppliesASynchronousLoadOptimizedAndAnAsynchronousOneInFull)
{
    using Mode = IPresetParamWrapper::ApplyMode;
    PresetLoadRequest request = Request("/x");
    EXPECT_TRUE(manager.ApplyLoadedPreset(Single("Sync"), request));
    request.async = 1;
    EXPECT_TRUE(manager.ApplyLoadedPreset(Single("Async"), request));
    EXPECT_EQ(manager.wrapper->modes, (std::vector<Mode>{Mode::Optimized, Mode::Full}));
}

TEST_F(PresetLoaderTest, TheLoadingFlagFollowsPreparationAndApply)
{
    PresetData out;
    const PresetLoadRequest request = Request(Write(Single("Flag")));
    EXPECT_EQ(manager.Loader().InitPresetToLoad(request, out, true), kPresetLoaded);
    EXPECT_TRUE(manager.Loader().IsLoading());
    EXPECT_EQ(manager.Loader().ApplyPreset(out, request), kPresetLoaded);
    EXPECT_FALSE(manager.Loader().IsLoading());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
