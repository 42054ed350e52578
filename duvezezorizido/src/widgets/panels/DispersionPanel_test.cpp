/*
 * Tests the text format on its own, then the panel against fake controllers that keep each
 * parameter's floats as raw bytes. DispersionTree prepares the fake model, builds the panel from
 * XML and offers Shown for the sliders' side and Stored for the model's side. The tests change the
 * selection, sliders, buttons and file, then compare both sides and the journal of writes. A write
 * that asks for an update notifies the views at once, so the panel's reload runs inside it.
 */
#include "duvezezorizido/src/widgets/panels/DispersionPanel.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"
#include "duvezezorizido/src/widgets/meters/Led.h"
#include "duvezezorizido/src/widgets/panels/DispersionFile.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeController;
using widgettest::FakeModel;

constexpr int32_t kDispersionSelection = 1;
constexpr int32_t kDispersionCutoff = 2;
constexpr int32_t kDispersionPitch = 3;
constexpr int32_t kDispersionFirstLed = 10;

// Data parameters of float32 arrays beside the fake model's values; every
// data write is journalled as "<id> data <count>" and refreshes the views.
struct DispersionData
{
    // Keyed by parameter id. The tests also change entries directly, which is neither journalled
    // nor notified.
    std::map<int32_t, std::string> bytes;
    std::vector<std::string> journal;
};

// Keeps no bytes of its own: all controllers of one generator share its DispersionData, so a write
// through one is seen by every other controller of the same id.
struct DispersionController : FakeController
{
    DispersionController(int32_t id, FakeModel& model, IViewControlled* view, DispersionData& data)
        : FakeController(id, model, view), data(data)
    {
    }
    const char* GetData(size_t& size) const override
    {
        // An unknown id gets an empty entry, so size becomes 0. This is possible in a const method
        // because data is a reference. The returned pointer holds only until that entry is next
        // changed.
        const std::string& stored = data.bytes[id];
        size = stored.size();
        return stored.data();
    }
    bool SetData(const void* bytes, size_t size, bool update) override
    {
        // Storing comes before Notify, because the views read the bytes again during the
        // notification and would otherwise show the old ones.
        data.bytes[id].assign(static_cast<const char*>(bytes), size);
        // The journal counts floats, not bytes: 16 bytes written to id 3 appear as "3 data 4".
        data.journal.push_back(std::to_string(id) + " data " + std::to_string(size / sizeof(float)));
        if (update)
            model.Notify(id);
        return true;
    }
    DispersionData& data;
};

struct DispersionGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<DispersionController>(id, model, view, data);
    }
    FakeModel model;
    DispersionData data;
};

// The reverse of DispersionTree::Stored: packs floats into the byte form that the controllers hand
// out.
std::string DispersionBytes(const std::vector<float>& values)
{
    std::string bytes(values.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The panel "Disp" with two selectable parameters ("Cutoff", "Pitch") and four voices.
struct DispersionTree
{
    explicit DispersionTree(const std::string& params, int voices = 4, const std::string& selectionName =
                                                                          "Dispersion_ParameterSelection")
        : tree(R"(<dispersion_panel title="Disp" x="0" y="0" w="400" h="200" nb-voices=")" + std::to_string(voices)
               + R"(" param=")" + params + R"("/>)")
    {
        // The names and the item count must be in place before Build, since the panel's
        // constructor reads them to check the list. Two items call for three ids.
        FakeModel& model = generator.model;
        model.params[kDispersionSelection].name = selectionName;
        model.params[kDispersionSelection].items = 2;
        model.params[kDispersionCutoff].name = "Cutoff";
        model.params[kDispersionPitch].name = "Pitch";
        // Also set before Build, so the sliders can open with these values.
        generator.data.bytes[kDispersionCutoff] = DispersionBytes({0.1f, -0.05f, 0.0f, 0.25f});
        generator.data.bytes[kDispersionPitch] = DispersionBytes({0.5f, 0.5f, -0.5f, -0.5f});
        tree.builder.shared.parameterControllerGenerator = &generator;
        // A failed build is kept as text, so tests can expect either "" or a certain message.
        error = tree.Build();
    }
    DispersionPanel& Panel() { return tree.As<DispersionPanel>("Disp"); }
    // Reads the sliders while Stored reads the bytes, so a test can tell a value that is only
    // shown from one that was written.
    std::vector<float> Shown()
    {
        std::vector<float> values;
        for (DispersionSlider* slider : Panel().GetSliders())
            values.push_back(slider->GetValue());
        return values;
    }
    std::vector<float> Stored(int32_t id)
    {
        const std::string& bytes = generator.data.bytes[id];
        std::vector<float> values(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
        return values;
    }
    // Calls the panel's listener method directly, without passing through the button's own mouse
    // handling.
    void Click(SmartComponent* button) { Panel().onSmartComponentClicked(button, widgettest::EventOn(*button)); }

    // Declared before tree and so destroyed after it: the controllers hold references to this
    // generator's model and data.
    DispersionGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

// The selection, then one data id per item.
constexpr const char* kDispersionParams = "1,2,3";
// The same list with one LED id for each of the four voices, which makes 7 entries.
constexpr const char* kDispersionParamsWithLeds = "1,2,3,10,11,12,13";

} // namespace

TEST(DispersionFile, WritesOneLinePerParameterAndReadsItBack)
{
    const std::vector<DispersionValues> parameters = {{"Cutoff", {0.1f, -0.05f, 0.0f, 0.25f}}, {"Empty", {}}};
    const std::string text = FormatDispersionText(parameters);
    // "Empty : " keeps its separator with nothing after it, which is what lets the parser tell a
    // parameter without values from a line to skip.
    EXPECT_EQ(text, "Cutoff : 0.100000, -0.050000, 0.000000, 0.250000\nEmpty : \n");
    const std::vector<DispersionValues> read = ParseDispersionText(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Cutoff");
    // Exact comparison works because these values survive six decimals: 0.100000 parses to the
    // same float as 0.1f.
    EXPECT_EQ(read[0].values, parameters[0].values);
    EXPECT_EQ(read[1].name, "Empty");
    EXPECT_TRUE(read[1].values.empty());
}

TEST(DispersionFile, ReadsLinesAsTheFormatAllowsAndLeavesOutTheRest)
{
    // One bad piece drops the whole line, even after good ones. "A: 1, 2" fails for the missing
    // space before the colon, and 1e39 lies beyond the largest float, about 3.4e38.
    const struct
    {
        const char* line;
        bool kept;
        std::vector<float> values;
    } rows[] = {
        {"A : 1.5, 2", true, {1.5f, 2.0f}},
        {"A :   0.25,  -1\r", true, {0.25f, -1.0f}},
        {"A : 3.5xyz, 4 volts", true, {3.5f, 4.0f}},
        {"A : 1, none, 2", false, {}},
        {"A: 1, 2", false, {}},
        {"no separator here", false, {}},
        {"A : 1, nan, 2", false, {}},
        {"A : inf, 2", false, {}},
        {"A : 1, -INF", false, {}},
        {"A : 1e39", false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        // The added "\n" turns the row ending in "\r" into one with a "\r\n" line end.
        const std::vector<DispersionValues> read = ParseDispersionText(std::string(row.line) + "\n");
        // This has to be an ASSERT, as read[0] below is valid only when a line was kept.
        ASSERT_EQ(read.size(), row.kept ? 1u : 0u);
        if (row.kept) {
            EXPECT_EQ(read[0].name, "A");
            EXPECT_EQ(read[0].values, row.values);
        }
    }
    // The values laid over the current ones, as many as the voices.
    EXPECT_EQ(FitDispersionValues({1, 2, 3, 4, 5, 6}, {0, 0, 0, 0}, 4), (std::vector<float>{1, 2, 3, 4}));
    // The import covers the first two voices, and 9 and 10 stay from the current values.
    EXPECT_EQ(FitDispersionValues({1, 2}, {7, 8, 9, 10}, 4), (std::vector<float>{1, 2, 9, 10}));
    // There are no current values to keep, so voices 1 and 2 are filled with zeros.
    EXPECT_EQ(FitDispersionValues({1}, {}, 3), (std::vector<float>{1, 0, 0}));
}

TEST(DispersionPanel, BuildsItsChildrenAtTheirPlaces)
{
    DispersionTree built(kDispersionParamsWithLeds);
    ASSERT_EQ(built.error, "");
    DispersionPanel& panel = built.Panel();
    EXPECT_EQ(panel.GetSelectableCount(), 2);
    // Columns are 90 apart from x 320, so voice 3 sits at 320 + 3 * 90 = 590 in both rows. Slider
    // names do not carry the panel's title, unlike the other children.
    const struct
    {
        const char* name;
        juce::Rectangle<int> bounds;
    } rows[] = {
        {"Disp_ParameterSelection", {0, 0, 300, 75}}, {"Disp_ResetButton", {0, 120, 100, 70}},
        {"Disp_ExportButton", {100, 120, 100, 70}},   {"Disp_ImportButton", {200, 120, 100, 70}},
        {"Dispersion_Voice_0", {320, 0, 70, 100}},    {"Dispersion_Voice_3", {590, 0, 70, 100}},
        {"Disp_VoiceLed_0", {320, 120, 70, 70}},      {"Disp_VoiceLed_3", {590, 120, 70, 70}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SmartComponent* child = panel.FindChildByName(row.name, false);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getBounds(), row.bounds);
    }
    EXPECT_EQ(panel.GetResetButton()->GetText(), "RST");
    // The combo box and the buttons draw with what the panel declares.
    panel.SetRoundedCorners(5);
    // The value was set after the build, so it must be looked up through the parent. The panel
    // calls SetParent on the combo box and buttons but not on the sliders, hence 5 here and 0
    // below.
    EXPECT_EQ(panel.GetCombobox()->GetRoundedCorners(), 5);
    EXPECT_EQ(panel.GetImportButton()->GetRoundedCorners(), 5);
    EXPECT_EQ(panel.GetSliders()[0]->GetRoundedCorners(), 0);
    EXPECT_EQ(panel.GetLeds().size(), 4u);
    // Shows that the stored values were loaded during the build, replacing the initial "0.000000".
    EXPECT_EQ(panel.GetSliders()[1]->GetText(), "-0.050000");

    // Without the LED parameters, and with no voice at all.
    DispersionTree plain(kDispersionParams, 0);
    // Three ids fit two items, and zero voices add none, so the list is accepted.
    ASSERT_EQ(plain.error, "");
    EXPECT_TRUE(plain.Panel().GetSliders().empty());
    EXPECT_TRUE(plain.Panel().GetLeds().empty());
}

TEST(DispersionPanel, TheSelectionChoosesWhichParameterTheSlidersShowAndWrite)
{
    DispersionTree built(kDispersionParams);
    ASSERT_EQ(built.error, "");
    DispersionPanel& panel = built.Panel();
    // Nothing was selected explicitly, so the panel opens on item 0, which is Cutoff.
    EXPECT_EQ(built.Shown(), (std::vector<float>{0.1f, -0.05f, 0.0f, 0.25f}));
    // Item 1 is list position 2, which holds id 3, Pitch.
    built.generator.model.Set(kDispersionSelection, 1.0f);
    EXPECT_EQ(built.Shown(), (std::vector<float>{0.5f, 0.5f, -0.5f, -0.5f}));
    // Reloading writes nothing back.
    EXPECT_TRUE(built.generator.data.journal.empty());

    // Moving a slider writes only the selected parameter.
    panel.GetSliders()[2]->SetValue(0.75f);
    // One entry with four floats: the whole array goes out once. The notification sent by that
    // write reloads the sliders, and a second entry would mean that the reload had written back.
    EXPECT_EQ(built.generator.data.journal, (std::vector<std::string>{"3 data 4"}));
    EXPECT_EQ(built.Stored(kDispersionPitch), (std::vector<float>{0.5f, 0.5f, 0.75f, -0.5f}));
    EXPECT_EQ(built.Stored(kDispersionCutoff), (std::vector<float>{0.1f, -0.05f, 0.0f, 0.25f}));

    // A parameter holding fewer floats leaves the other sliders as they were.
    built.generator.data.bytes[kDispersionCutoff] = DispersionBytes({0.3f, 0.4f});
    // Replacing the bytes above notified nobody, so it is this change of selection that makes the
    // sliders load them.
    built.generator.model.Set(kDispersionSelection, 0.0f);
    // Only two floats were stored, so voices 2 and 3 still show 0.75 and -0.5 from Pitch.
    EXPECT_EQ(built.Shown(), (std::vector<float>{0.3f, 0.4f, 0.75f, -0.5f}));

    // Reset writes the whole array once per slider, ending with zeros.
    built.generator.data.journal.clear();
    built.Click(panel.GetResetButton());
    EXPECT_EQ(built.generator.data.journal.size(), 4u);
    // Cutoff held two floats before the reset and holds four now, because a write takes one value
    // from each slider.
    EXPECT_EQ(built.Stored(kDispersionCutoff), (std::vector<float>(4, 0.0f)));
    // A double click sets one slider to 0.
    panel.GetSliders()[0]->SetValue(0.5f);
    // The slider was moved to 0.5 first, so the zero cannot be left over from the reset.
    panel.GetSliders()[0]->mouseDoubleClick(widgettest::EventOn(*panel.GetSliders()[0]));
    EXPECT_EQ(panel.GetSliders()[0]->GetValue(), 0.0f);
}

TEST(DispersionPanel, AnExportedFileImportsBackAndAnImportWritesNoMoreThanTheVoices)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "dispersion.txt";
    DispersionTree built(kDispersionParams);
    ASSERT_EQ(built.error, "");
    DispersionPanel& panel = built.Panel();
    // Ignores the save flag, so export and import use the same file and no dialog opens.
    panel.chooseFile = [&path](bool) { return std::optional<std::string>(path); };
    built.Click(panel.GetExportButton());
    EXPECT_EQ(juce::File(path).loadFileAsString().toStdString(),
              "Cutoff : 0.100000, -0.050000, 0.000000, 0.250000\nPitch : 0.500000, 0.500000, -0.500000, -0.500000\n");

    // Both arrays are zeroed in the store directly, so the values expected after the import can
    // only come from the file.
    built.generator.data.bytes[kDispersionCutoff] = DispersionBytes({0, 0, 0, 0});
    built.generator.data.bytes[kDispersionPitch] = DispersionBytes({0, 0, 0, 0});
    built.Click(panel.GetImportButton());
    EXPECT_EQ(built.Stored(kDispersionCutoff), (std::vector<float>{0.1f, -0.05f, 0.0f, 0.25f}));
    EXPECT_EQ(built.Stored(kDispersionPitch), (std::vector<float>{0.5f, 0.5f, -0.5f, -0.5f}));
    // Cutoff is still selected, and the import's write notified the panel, so the sliders follow
    // without a further step.
    EXPECT_EQ(built.Shown(), (std::vector<float>{0.1f, -0.05f, 0.0f, 0.25f}));

    // Six values for four voices: four are written. Unknown names and the
    // selection's own name are ignored.
    juce::File(path).replaceWithText("Pitch : 1, 2, 3, 4, 5, 6\nVolume : 9\nDispersion_ParameterSelection : 1\n");
    // Drops the entries of the first import, leaving only the writes of the second to be counted.
    built.generator.data.journal.clear();
    built.Click(panel.GetImportButton());
    // A single entry shows that neither "Volume" nor the selection's name led to a write: the
    // import searches list positions 1 and 2 only. FitDispersionValues cut the six values to four.
    EXPECT_EQ(built.generator.data.journal, (std::vector<std::string>{"3 data 4"}));
    EXPECT_EQ(built.Stored(kDispersionPitch), (std::vector<float>{1, 2, 3, 4}));

    // A cancelled dialog does nothing.
    panel.chooseFile = [](bool) { return std::optional<std::string>(); };
    built.generator.data.journal.clear();
    // The import returns before it opens a file, so the text still on disk is not applied again.
    built.Click(panel.GetImportButton());
    EXPECT_TRUE(built.generator.data.journal.empty());
}

TEST(DispersionPanel, AParameterListThatDoesNotFitStopsTheBuild)
{
    // The first row has a list of the right length but no selection parameter under the expected
    // name. The others have it, but 2 ids are too few for two items, and 4 ids are neither 3 nor
    // the 7 needed for LEDs of four voices.
    const struct
    {
        const char* params;
        const char* selectionName;
        const char* error;
    } rows[] = {
        {"1,2,3", "Selection",
         "[DispersionPanel] Dispersion panel must define a discrete parameter named Dispersion_ParameterSelection"},
        {"1,2", "Dispersion_ParameterSelection",
         "[DispersionPanel] Dispersion panel must define as many parameter as the number of discrete value of "
         "Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters for voice led feedbacks"},
        {"1,2,3,10", "Dispersion_ParameterSelection", "must define as many parameter"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.params);
        DispersionTree built(row.params, 4, row.selectionName);
        // Searches for a part of the message, so a row may give just a fragment, as the last one
        // does.
        EXPECT_NE(built.error.find(row.error), std::string::npos) << built.error;
        EXPECT_EQ(testsupport::SourceNameOf(built.tree.thrownSource),
                  "Vellmar::DuveZezorizIdo::DispersionPanel::DispersionPanel");
    }
}

} // namespace Vellmar::DuveZezorizIdo
