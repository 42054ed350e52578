/*
 * Tests the lookup of sample-export descriptions and the preparation of a preset for hardware. The
 * lookup is fed hand-made slots and actions files written to a temporary resources folder, so it
 * runs without a controller. The preparation runs on a real controller whose converter is replaced
 * by a counting one. Log checks are made only if the channel is active at that level, so the tests
 * also hold where logging is off.
 */
#include "wrapperlib/src/Hardware/PresetHardwareTransfer.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VersionnedPresetConverter.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;

namespace {
// A slot whose samples manager describes itself by its samples folder text.
SampleExportSlot TransferSlot(uint32_t instrumentId, const char* managerName)
{
    SampleExportSlot slot;
    slot.instrumentId = instrumentId;
    // The lambda keeps the bare pointer, so the name must outlive the slot; the string literals
    // passed in this file do. A null name leaves the filler empty, which stands for a slot without
    // a manager.
    if (managerName != nullptr)
        slot.describe = [managerName](SampleExportDescription& description) { description.samplesFolder = managerName; };
    return slot;
}

// Sets the resources folder to a temporary one for the test's life.
struct TransferResources
{
    TransferResources() : previous(Resources::GetInstance().GetResourcesFolder())
    {
        Resources::GetInstance().SetResourcesFolder(folder.path);
    }
    // The destructor body runs before the members are destroyed, so the global setting points back
    // to the previous folder before the temporary one goes away.
    ~TransferResources() { Resources::GetInstance().SetResourcesFolder(previous); }
    void Write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a lookup reads it.
        std::ofstream(std::filesystem::path(folder.path) / name) << text;
    }
    testsupport::TempFolder folder;
    std::string previous;
};

constexpr uint32_t kTransferOwn = DuveZezorizIdo::kOwnInstrumentId;
constexpr uint32_t kTransferOther = 5;
constexpr uint32_t kTransferThird = 6;

// Leaves two traces: the counter tells how often conversion ran, and the "Converted" value shows
// that it reached the caller's preset.
class TransferConverter : public VersionnedPresetConverter
{
public:
    bool Convert(const PresetConversionContext& context) override
    {
        ++calls;
        context.preset->values["Converted"] = 1.0f;
        return true;
    }
    int calls = 0;
};

class TransferController : public BaseController
{
public:
    VersionnedPresetConverter& GetPresetConverter() override { return converter; }
    TransferConverter converter;
};
} // namespace

TEST(PresetHardwareTransfer, DescriptionLookupBySlotsAndActionsFile)
{
    const TransferResources resources;
    const std::string otherName = DuveZezorizIdo::GetInstrumentName(kTransferOther, true);
    const std::string thirdName = DuveZezorizIdo::GetInstrumentName(kTransferThird, true);
    // With an empty name the lookup returns false before it searches for a file, and the cases
    // expecting false would pass for the wrong reason.
    ASSERT_FALSE(otherName.empty());
    ASSERT_FALSE(thirdName.empty());
    // The only declaration sits in a file the actions file includes.
    resources.Write("transfer_samples.xml", "<rootnode><samplesmanager><sample param=\"Sample1\" "
                                            "processor_param=\"Path1\"/></samplesmanager></rootnode>");
    resources.Write(otherName + "_actions.xml",
                    "<rootnode><xmlfile_actions filename=\"transfer_samples.xml\"/></rootnode>");
    // Parses without error but declares no samples manager, so the lookup has to give false
    // without an exception being involved.
    resources.Write(thirdName + "_actions.xml", "<rootnode><param_forcer val=\"1\"/></rootnode>");

    struct Case
    {
        const char* name;
        int32_t number;
        SampleExportSlots slots;
        bool found;
        std::vector<std::string> sampleParams;
        const char* samplesFolder; // null: the instrument's own folder, not compared
    };
    // The folder text tells which slot answered. In the first case the second slot holds the own
    // number and has a manager, yet the result is false, because the own number is looked up in
    // the first slot alone. In the fourth, number 5 has a usable actions file on disk, but the
    // slot holding 5 without a manager ends the search before it.
    const Case cases[] = {
        {"own number without a first-slot manager", kTransferOwn,
         {TransferSlot(kTransferOwn, nullptr), TransferSlot(kTransferOwn, "second"), TransferSlot(0, nullptr)},
         false, {}, ""},
        {"own number: the first slot whatever it holds", kTransferOwn,
         {TransferSlot(kTransferThird, "first"), TransferSlot(kTransferOwn, "second"), TransferSlot(0, nullptr)},
         true, {}, "first"},
        {"second and third slots: the second", kTransferThird,
         {TransferSlot(kTransferOwn, "first"), TransferSlot(kTransferThird, "second"),
          TransferSlot(kTransferThird, "third")},
         true, {}, "second"},
        {"a slot without manager, actions file not read", kTransferOther,
         {TransferSlot(kTransferOwn, "first"), TransferSlot(kTransferOther, nullptr), TransferSlot(0, nullptr)},
         false, {}, ""},
        {"actions file with an included declaration", kTransferOther,
         {TransferSlot(kTransferOwn, "first"), TransferSlot(0, nullptr), TransferSlot(0, nullptr)},
         true, {"Sample1"}, nullptr},
        {"actions file without declaration", kTransferThird,
         {TransferSlot(kTransferOwn, "first"), TransferSlot(0, nullptr), TransferSlot(0, nullptr)},
         false, {}, ""},
        {"no actions file", 7, {TransferSlot(kTransferOwn, "first"), TransferSlot(0, nullptr), TransferSlot(0, nullptr)},
         false, {}, ""},
    };
    for (const Case& c : cases) {
        // A new description for each case: where false is expected, the empty list and folder show
        // that the lookup left it untouched.
        SampleExportDescription out;
        EXPECT_EQ(FindSampleExportDescription(c.number, c.slots, out), c.found) << c.name;
        EXPECT_EQ(out.sampleParamNames, c.sampleParams) << c.name;
        if (c.samplesFolder != nullptr) {
            EXPECT_EQ(out.samplesFolder, c.samplesFolder) << c.name;
        }
    }
}

TEST(PresetHardwareTransfer, UnreadableActionsFileIsLoggedAndGivesFalse)
{
    testsupport::LogCapture log("description error\n");
    const TransferResources resources;
    const std::string name = DuveZezorizIdo::GetInstrumentName(kTransferOther, true);
    // Without a root node, and with an included file that is not found.
    for (const char* text : {"<other/>", "<rootnode><samplesmanager><sample param=\"Sample1\" processor_param=\"Path1\"/></samplesmanager>"
                                         "<xmlfile_actions filename=\"missing.xml\"/></rootnode>"}) {
        SCOPED_TRACE(text);
        resources.Write(name + "_actions.xml", text);
        SampleExportDescription out;
        // The empty braces give three slots with number 0 and no filler, so 5 matches none of them
        // and the lookup goes on to the file.
        EXPECT_FALSE(FindSampleExportDescription(kTransferOther, {}, out));
        EXPECT_TRUE(out.sampleParamNames.empty());
    }
    if (testsupport::LogCapture::Active("description", 4)) {
        // One message for each of the two texts. The path is the folder, a slash and the file
        // name, which also checks the separator that the lookup expects at the end of the found
        // folder.
        EXPECT_EQ(log.Matching(4, "[XML] Error on parse file " + resources.folder.path + "/" + name +
                                      "_actions.xml : Node (rootnode) required not defined")
                      .size(),
                  2u);
    }
}

// This instrument's presets hold no samples: the transfer converts on demand
// and adds no file.
TEST(PresetHardwareTransfer, ConversionOnlyWhenAskedAndNoSamplesWithoutManager)
{
    testsupport::LogCapture log("pc_comm debug\n");
    // The plain pointer gives access to the converter's counter; ownership lies with the smart
    // pointer below, whose custom deleter releases the controller.
    auto* transfer = new TransferController();
    const std::unique_ptr<BaseController, ControllerTesting::Releaser> controller(transfer);
    IBaseController& services = *controller;
    DuveZezorizIdo::PresetData preset;
    preset.id.name = "Glass Keys";
    preset.id.instrumentId = kTransferOwn;
    std::vector<SampleFileTransfer> files;

    // Without the flag the converter must not run, even though the preset is otherwise the same as
    // in the second transfer.
    services.PrepareToSendToHardware(preset, files, false);
    EXPECT_EQ(transfer->converter.calls, 0);
    EXPECT_EQ(preset.values.count("Converted"), 0u);
    EXPECT_TRUE(files.empty());
    SampleExportDescription description;
    // Explains the empty file list: the first slot has no samples manager, so there is no
    // description and collection is not reached.
    EXPECT_FALSE(controller->GetSampleExportDescription(kTransferOwn, description));

    // The same preset again, now with conversion. The marker appears in the object passed in, so
    // conversion works in place and the caller sees the changed preset.
    services.PrepareToSendToHardware(preset, files, true);
    EXPECT_EQ(transfer->converter.calls, 1);
    EXPECT_EQ(preset.values.count("Converted"), 1u);
    EXPECT_TRUE(files.empty());
    if (testsupport::LogCapture::Active("pc_comm", 0)) {
        // Two transfers but one message, since it is logged just when conversion is asked for.
        EXPECT_EQ(log.Matching(0, "[PrepareToSendToHardware] Need to convert preset before sending -> ").size(), 1u);
    }
}
