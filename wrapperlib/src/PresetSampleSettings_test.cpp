#include "wrapperlib/src/PresetSampleSettings.h"

#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include "TestPaths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace presettest;

namespace {

// An actions file that declares the samples of one sample parameter.
constexpr const char* kSamplesActions =
    "<?xml version=\"1.0\"?><rootnode><samplesmanager extension=\".wav\">"
    "<sample param=\"S\" processor_param=\"P\" export-subfolder=\"Kits\"/></samplesmanager></rootnode>";

} // namespace

TEST(PresetSampleSettings, SettingsComeFromTheSamplesManagerOrTheInstrumentsActionsFile)
{
    Fixture f;
    int calls = 0;
    SampleExportDescription seen;
    std::string prefix = "unset";
    auto callback = [&](Dz::PresetData&, std::vector<SampleFileTransfer>&,
                        const SampleExportDescription& settings, const std::string& namePrefix,
                        bool flag) {
        ++calls;
        seen = settings;
        prefix = namePrefix;
        EXPECT_TRUE(flag);
    };
    std::vector<SampleFileTransfer> samples;

    // This product's main slot has no samples manager: nothing happens.
    Dz::PresetData own;
    own.id.instrumentId = Dz::kOwnInstrumentId;
    EXPECT_FALSE(WithPresetSampleSettings(*f.controller, own, samples, true, callback));
    EXPECT_FALSE(ApplyPresetSampleSettings(*f.controller, own, samples, true));

    // Another instrument: the declaration of its actions file, found in the
    // resource folders, not beside the controller's own.
    testsupport::TempFolder temp;
    testsupport::TempFolder beside;
    const testsupport::ScopedResourcesFolder resources(temp.path);
    f.controller->mActionsXML = beside.MakeFile("Kestrolyn One_actions.xml", "<rootnode/>");
    Dz::PresetData other;
    other.id.instrumentId = 12;
    const std::string name = Dz::GetInstrumentName(12, true);
    ASSERT_FALSE(name.empty());
    EXPECT_FALSE(WithPresetSampleSettings(*f.controller, other, samples, true, callback));
    beside.MakeFile(name + "_actions.xml", kSamplesActions);
    EXPECT_FALSE(WithPresetSampleSettings(*f.controller, other, samples, true, callback));
    temp.MakeFile(name + "_actions.xml", kSamplesActions);
    EXPECT_TRUE(WithPresetSampleSettings(*f.controller, other, samples, true, callback));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.sampleParamNames, std::vector<std::string>{"S"});
    EXPECT_EQ(seen.exportSubfolders, std::vector<std::string>{"Kits"});
    EXPECT_EQ(prefix, "");
    // The export collector finds no sample record in an empty preset.
    EXPECT_TRUE(ApplyPresetSampleSettings(*f.controller, other, samples, true));
    EXPECT_TRUE(samples.empty());

    // Loaded in a part slot, the instrument answers through that slot, which has
    // no samples manager here: its actions file is no longer read.
    f.controller->GetMutableSlotRecord(2, false).mInstrumentId = 12;
    EXPECT_FALSE(WithPresetSampleSettings(*f.controller, other, samples, true, callback));
    EXPECT_EQ(calls, 1);
}

// The preset manager lists the files of a preset through its instrument's
// sample settings; each entry's third path is that instrument's samples
// folder, whose stem names the instrument.
TEST(PresetSampleSettings, ThePresetManagersFilesToExportAreThoseOfThePresetsInstrument)
{
    Fixture f;
    testsupport::TempFolder folder;
    const testsupport::ScopedResourcesFolder resources(folder.path);
    const uint32_t instrument = 12;
    const std::string name = Dz::GetInstrumentName(instrument, true);
    folder.MakeFile(name + "_actions.xml", kSamplesActions);
    const std::string samples = SamplesManager::GetSamplesFolderForInstrument(name);
    std::filesystem::create_directories(samples + "/Kit");
    std::ofstream(samples + "/Kit/kick.wav") << "RIFF";

    Dz::PresetData preset;
    preset.id.instrumentId = instrument;
    preset.id.bankName = "Live";
    preset.strings["S"] = Dz::EncodeAudioSample(Dz::ISamplesManager::AudioSample("Kit/kick.wav", 0));
    std::vector<Dz::FileToExport> files;
    f.Manager().GetFilesToExport(preset, files, true);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].source, samples + "/Kit/kick.wav");
    EXPECT_EQ(files[0].destination, "User/Kits/Live/kick.wav");
    EXPECT_EQ(Dz::FindInstrumentIndexByName(std::filesystem::path(files[0].sourceRoot).stem().string()), instrument);
    EXPECT_EQ(Dz::DecodeAudioSample(preset.strings.at("S")).GetPathText(), "User/Kits/Live/kick.wav");
    std::filesystem::remove_all(samples);

    // This product declares no samples manager: its presets need no file.
    Dz::PresetData own;
    own.id.instrumentId = Dz::kOwnInstrumentId;
    own.strings["S"] = preset.strings.at("S");
    files.clear();
    f.Manager().GetFilesToExport(own, files, true);
    EXPECT_TRUE(files.empty());
}

// The declaration may sit in an actions file that the instrument's own
// includes (looked up in the resource folders); the preset's sample then
// travels as with a direct declaration.
TEST(PresetSampleSettings, AnInstrumentDeclaringItsSamplesInANestedActionsFileExportsThem)
{
    Fixture f;
    testsupport::TempFolder folder;
    const testsupport::ScopedResourcesFolder resources(folder.path);
    const uint32_t instrument = 12;
    const std::string name = Dz::GetInstrumentName(instrument, true);
    folder.MakeFile(name + "_actions.xml",
                    "<?xml version=\"1.0\"?><rootnode><param_reseter src=\"x\"/>"
                    "<xmlfile_actions filename=\"parts/samples.xml\"/></rootnode>");
    const std::string samples = SamplesManager::GetSamplesFolderForInstrument(name);
    std::filesystem::create_directories(samples + "/Kit");
    std::ofstream(samples + "/Kit/kick.wav") << "RIFF";
    const std::string record = Dz::EncodeAudioSample(Dz::ISamplesManager::AudioSample("Kit/kick.wav", 0));

    // While the included file is missing the instrument declares nothing.
    Dz::PresetData preset;
    preset.id.instrumentId = instrument;
    preset.id.bankName = "Live";
    preset.strings["S"] = record;
    std::vector<Dz::FileToExport> files;
    f.Manager().GetFilesToExport(preset, files, true);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(preset.strings.at("S"), record);

    folder.MakeFile("parts/samples.xml", kSamplesActions);
    f.Manager().GetFilesToExport(preset, files, true);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].source, samples + "/Kit/kick.wav");
    EXPECT_EQ(files[0].destination, "User/Kits/Live/kick.wav");
    EXPECT_EQ(Dz::DecodeAudioSample(preset.strings.at("S")).GetPathText(), "User/Kits/Live/kick.wav");
    std::filesystem::remove_all(samples);
}

// A bank that carries a sample: the preset manager writes the file its
// preset refers to into that instrument's samples folder, once; a different
// file already at that place stays and the import takes a numbered name,
// which the preset's record follows. Presets of this product (no samples
// manager) take no file.
TEST(PresetSampleSettings, ThePresetManagerTakesOverTheFilesOfAnImportedBank)
{
    Fixture f;
    testsupport::TempFolder folder;
    const testsupport::ScopedResourcesFolder resources(folder.path);
    const uint32_t instrument = 12;
    const std::string name = Dz::GetInstrumentName(instrument, true);
    folder.MakeFile(name + "_actions.xml", kSamplesActions);
    const std::string samples = SamplesManager::GetSamplesFolderForInstrument(name);
    std::filesystem::remove_all(samples);

    std::vector<Dz::PresetData> presets;
    std::vector<Dz::FileToImport> files;
    std::vector<std::string> failed;
    std::string error;
    ASSERT_TRUE(Dz::PresetImportExport::ReadPresets(
        std::string(KESTROLYN_SOURCE_DIR) + "/duvezezorizido/testdata/PresetArchive/CarriedBank.zip", presets, files,
        failed, error))
        << error;
    ASSERT_EQ(presets.size(), 2u);
    ASSERT_EQ(files.size(), 1u);
    const std::string bytes = files[0].content;
    const std::string place = samples + "/User/Kits/Carried/kick.wav";

    struct Row
    {
        const char* what;
        std::string before; // what the samples folder holds at the place first ("" nothing)
        std::string written;
        std::string record;
    };
    const Row rows[] = {
        {"a fresh folder", "", place, "User/Kits/Carried/kick.wav"},
        {"the same file already there", bytes, "", "User/Kits/Carried/kick.wav"},
        // A different .wav already there is kept and serves the preset.
        {"another file already there", "RIFFother", "", "User/Kits/Carried/kick.wav"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(samples);
        if (!row.before.empty())
        {
            std::filesystem::create_directories(std::filesystem::path(place).parent_path());
            std::ofstream(place, std::ios::binary) << row.before;
        }
        Dz::PresetData beta = presets[1];
        ASSERT_EQ(beta.id.instrumentId, instrument);
        std::vector<Dz::FileToImport> offered = files;
        f.Manager().ImportPresetFiles(beta, offered, false);
        EXPECT_EQ(Dz::DecodeAudioSample(beta.strings.at("S")).GetPathText(), row.record);
        if (row.written.empty())
        {
            EXPECT_TRUE(offered.empty());
        }
        else
        {
            ASSERT_EQ(offered.size(), 1u);
            EXPECT_EQ(offered[0].path, row.written);
            EXPECT_EQ(testsupport::ReadFile(row.written), bytes);
        }
        if (!row.before.empty())
        {
            EXPECT_EQ(testsupport::ReadFile(place), row.before) << "an existing file is never replaced";
        }
    }

    std::filesystem::remove_all(samples);
    Dz::PresetData alpha = presets[0];
    ASSERT_EQ(alpha.id.instrumentId, Dz::kOwnInstrumentId);
    std::vector<Dz::FileToImport> offered = files;
    f.Manager().ImportPresetFiles(alpha, offered, false);
    EXPECT_TRUE(offered.empty());
    EXPECT_FALSE(std::filesystem::exists(samples));
}
