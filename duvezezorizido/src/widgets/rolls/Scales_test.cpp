/*
 * Checks the preset table and then the picker, built from XML over a fake parameter model.
 * ScalesTree sets up the parameters before it builds the widgets, so size and name checks see the
 * values each test chose. Tests then either set the model and read the buttons, or click and drag
 * and read the model. Masks are compared in both directions, because what the buttons show and
 * what the parameter holds can differ while a preset is selected.
 */
#include "duvezezorizido/src/widgets/rolls/Scales.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::FakeController;
using widgettest::FakeModel;

// Ids 1 and 2 are written out as literals in the XML of the tests, so these constants must keep
// the same values. The weight sliders take ids 10 to 21.
constexpr int32_t kScalesDataId = 1;
constexpr int32_t kScalesSelectorId = 2;
constexpr int32_t kScalesFirstWeightId = 10;

// The fake model, with named values for the selector.
struct ScalesGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        auto controller = std::make_unique<FakeController>(id, model, view);
        // Only ids listed in names get text values. For the selector they feed BuildScaleList when
        // no "scales-to-use" is given.
        if (const auto found = names.find(id); found != names.end())
            controller->items = found->second;
        return controller;
    }
    FakeModel model;
    std::map<int32_t, std::vector<std::string>> names;
};

// The twelve note buttons of the picker "Sc", and optionally twelve weight bars.
std::string ScalesChildren(bool withWeights, int weightCount = 12)
{
    std::string xml;
    for (const char* note : kScaleNoteNames)
        xml += std::string(R"(<ibutton title="Sc_)") + note + R"("/>)";
    for (int j = 0; withWeights && j < weightCount; ++j)
        xml += R"(<softbar title="W)" + std::to_string(j) + R"(" param=")" + std::to_string(kScalesFirstWeightId + j)
               + R"("/>)";
    return xml;
}

struct ScalesTree
{
    ScalesTree(const std::string& attributes, const std::string& children, int dataSteps = 4096,
               int weightSteps = 6)
        : tree("<scales title=\"Sc\" " + attributes + ">" + children + "</scales>")
    {
        // These entries have to be in place before Build, since the picker checks value counts
        // while it is being constructed and when its children are loaded.
        generator.model.params[kScalesDataId].items = dataSteps;
        generator.model.params[kScalesSelectorId].items = 4;
        // Four values put the normalized positions at 0, 1/3, 2/3 and 1, with "Custom" at 1.
        generator.names[kScalesSelectorId] = {"Major", "Dorian", "Blues", "Custom"};
        for (int j = 0; j < 12; ++j)
            generator.model.params[kScalesFirstWeightId + j].items = weightSteps;
        tree.builder.shared.parameterControllerGenerator = &generator;
        // Holds the message of a failed build and is empty on success, so tests check it before
        // they use Picker.
        error = tree.Build();
    }
    Scales& Picker() { return tree.As<Scales>("Sc"); }
    // Valid only after a successful build, because the button pointer is dereferenced without a
    // check.
    ButtonBase& Note(size_t k) { return *Picker().GetNoteButton(k); }
    // Reads the buttons themselves and not GetNoteFlags, since the two differ while a preset is
    // shown.
    uint16_t ShownMask()
    {
        uint16_t mask = 0;
        for (size_t k = 0; k < 12; ++k)
            if (Note(k).GetToggleState())
                mask = static_cast<uint16_t>(mask | (1u << k));
        return mask;
    }
    // The normalized value of a mask on the data parameter.
    void SetData(uint16_t mask) { generator.model.Set(kScalesDataId, static_cast<float>(mask) / 4095.0f); }
    uint16_t WrittenMask() const
    {
        // Rounded because the float product may land just below the whole number, and a plain cast
        // would then give the mask one lower.
        return static_cast<uint16_t>(std::lround(generator.model.Value(kScalesDataId) * 4095.0f));
    }
    // A press and release on the note button: it toggles, then tells the picker.
    void Click(size_t k)
    {
        const juce::MouseEvent e = widgettest::EventOn(Note(k));
        Note(k).mouseDown(e);
        Note(k).mouseUp(e);
    }

    // Declared before the tree so that it is destroyed after it: the controllers made for the
    // widgets use this generator's model.
    ScalesGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

} // namespace

TEST(ScaleTable, HoldsThePresetScalesWithTheirMasksAndWeights)
{
    EXPECT_EQ(GetPresetScales().size(), 29u);
    // A sample of rows repeated by hand, so that a slip in the table does not also change what is
    // expected. "Blues" and "Swinggity" share a mask and differ in their weights.
    const struct
    {
        const char* name;
        uint16_t mask;
        std::array<uint8_t, 12> weights;
    } rows[] = {
        {"Chromatic", 0xFFF, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
        {"Major", 0xAB5, {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3}},
        {"Blues", 0x4E9, {6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3}},
        {"Maj/Min", 0x499, {6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1}},
        {"Swinggity", 0x4E9, {6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScaleEntry* entry = FindPresetScale(row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mask, row.mask);
        EXPECT_EQ(entry->weights, row.weights);
    }
    // "Custom" is a selector state and not a scale, which is why BuildScaleList has to leave it
    // out.
    EXPECT_EQ(FindPresetScale("Custom"), nullptr);
    // Every preset holds C at the highest weight.
    for (const auto& [name, entry] : GetPresetScales()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(entry.mask & 1u, 1u);
        EXPECT_EQ(entry.weights[0], 6);
    }
    // The last three rows cover the clamp: 0.99 truncates to 5, 1.0 would give 6, and -0.3 gives
    // -1 before it is raised to 0.
    const struct
    {
        float slider;
        int weight;
    } weights[] = {{0.0f, 0}, {0.2f, 1}, {0.5f, 3}, {0.99f, 5}, {1.0f, 5}, {-0.3f, 0}};
    for (const auto& row : weights)
        EXPECT_EQ(ScaleWeightFromSliderValue(row.slider), row.weight) << row.slider;
    EXPECT_FLOAT_EQ(ScaleWeightToSliderValue(1), 0.0f);
    EXPECT_FLOAT_EQ(ScaleWeightToSliderValue(6), 1.0f);
}

TEST(Scales, TheButtonsShowTheMaskAndCStaysInTheScale)
{
    ScalesTree built(R"(param="1" scales-to-use="Major")", ScalesChildren(false));
    ASSERT_EQ(built.error, "");
    EXPECT_FALSE(built.Picker().HasSelector());
    // Without a selector the list is ignored.
    EXPECT_TRUE(built.Picker().GetScaleList().empty());
    built.SetData(4095);
    EXPECT_EQ(built.ShownMask(), 0xFFF);
    // 129 is 128 + 1, which is G and C.
    built.SetData(129);
    EXPECT_EQ(built.ShownMask(), 0x081);
    // Bit 0 off in the data: C is shown on all the same.
    built.SetData(0x080);
    EXPECT_EQ(built.ShownMask(), 0x081);

    // Turning C off writes the mask without bit 0; the change switches C back on.
    built.Click(0);
    EXPECT_EQ(built.WrittenMask(), 0x080);
    EXPECT_TRUE(built.Note(0).GetToggleState());
    // E joins G and the restored C: 16 + 128 + 1 = 0x091. Had only the button been switched back
    // on and not the flag, bit 0 would be absent from this mask.
    built.Click(4);
    EXPECT_EQ(built.WrittenMask(), 0x091);
    EXPECT_EQ(built.ShownMask(), 0x091);
}

TEST(Scales, ADragFromANoteButtonPaintsItsStateAcrossTheRow)
{
    ScalesTree built(R"(param="1")", ScalesChildren(false));
    ASSERT_EQ(built.error, "");
    Scales& picker = built.Picker();
    // The hit test uses real areas, so the buttons are laid out side by side, 20 pixels wide; D,
    // at index 2, covers x from 40 to 59.
    picker.setBounds(0, 0, 240, 20);
    for (size_t k = 0; k < 12; ++k)
        built.Note(k).setBounds(static_cast<int>(20 * k), 0, 20, 20);
    built.SetData(0x001);
    // From C (on) over D (off): D takes C's state.
    ButtonBase& c = built.Note(0);
    // The position is relative to C, which sits at the picker's origin, so x = 45 falls on D. C#
    // lies between them but is not under the pointer, and it stays off.
    const juce::MouseEvent overD = widgettest::EventOn(c, {45.0f, 10.0f});
    picker.onSmartComponentMouseDrag(&c, overD);
    EXPECT_EQ(built.WrittenMask(), 0x005);
    EXPECT_EQ(built.ShownMask(), 0x005);
    // Over a button that already has the state: nothing is written.
    const size_t journal = built.generator.model.journal.size();
    picker.onSmartComponentMouseDrag(&c, overD);
    EXPECT_EQ(built.generator.model.journal.size(), journal);
}

TEST(Scales, APresetSetsButtonsAndWeightsAndAnEditTurnsTheSelectorCustom)
{
    ScalesTree built(R"(param="1,2")", ScalesChildren(true));
    ASSERT_EQ(built.error, "");
    Scales& picker = built.Picker();
    ASSERT_TRUE(picker.HasSelector());
    // From the selector's values, "Custom" left out.
    ASSERT_EQ(picker.GetScaleList().size(), 3u);
    ASSERT_EQ(picker.GetWeightSliders().size(), 12u);

    built.generator.model.Set(kScalesSelectorId, 0.0f); // "Major"
    EXPECT_EQ(built.ShownMask(), 0xAB5);
    // Each value is the "Major" weight less one, times 0.2: C has 6 and gives 1.0, D has 3 and
    // gives 0.4, E has 4 and gives 0.6.
    const std::array<float, 12> majorWeights = {1.0f, 0.0f, 0.4f, 0.0f, 0.6f, 0.2f, 0.0f, 0.6f, 0.0f, 0.2f, 0.0f, 0.4f};
    for (size_t j = 0; j < 12; ++j)
        EXPECT_NEAR(built.generator.model.Value(kScalesFirstWeightId + static_cast<int32_t>(j)), majorWeights[j], 1e-5)
            << j;
    // The data parameter follows without changing what the preset shows.
    built.SetData(0x001);
    EXPECT_EQ(built.ShownMask(), 0xAB5);

    // Editing a button switches the selector to its custom value and writes the buttons' mask.
    built.Click(1);
    EXPECT_FLOAT_EQ(built.generator.model.Value(kScalesSelectorId), 1.0f);
    EXPECT_EQ(built.WrittenMask(), 0xAB7);
    EXPECT_EQ(built.ShownMask(), 0xAB7);
    // E weighs 4 in the table, stands at 0.6 on its slider and is read back as 3, on the 0 to 5
    // scale.
    EXPECT_EQ(picker.GetWeights()[4], 3);
}

TEST(Scales, PrependingTheScaleDataRoleKeepsTheRestOfTheList)
{
    const Scales::ParamList none = Scales::PrependScaleDataRole({});
    EXPECT_EQ(none.roleNames, std::vector<std::string>{"user-scale-data"});
    Scales::ParamList given;
    given.roleNames = {"A", "B"};
    // The title order differs from the role order on purpose, to show that only the role names are
    // touched.
    given.titles = {"B", "user-scale-data"};
    given.paramIds = {7, 3};
    const Scales::ParamList copy = Scales::PrependScaleDataRole(given);
    EXPECT_EQ(copy.roleNames, (std::vector<std::string>{"user-scale-data", "A", "B"}));
    EXPECT_EQ(copy.titles, given.titles);
    EXPECT_EQ(copy.paramIds, given.paramIds);
    EXPECT_EQ(given.roleNames, (std::vector<std::string>{"A", "B"})) << "the given list is unchanged";
}

TEST(Scales, TheScaleDataIsTheParameterTitledUserScaleDataWhereverItIsDeclared)
{
    // The selector declared first: the data is still the titled one.
    ScalesTree built("", R"(<multiple_params title="scale-selector" param="2"/>)"
                         R"(<multiple_params title="user-scale-data" param="1"/>)"
                         + ScalesChildren(false));
    ASSERT_EQ(built.error, "");
    Scales& picker = built.Picker();
    // The ids come in role order, data first, although the selector was declared first.
    EXPECT_EQ(picker.paramList, (std::vector<int32_t>{kScalesDataId, kScalesSelectorId}));
    EXPECT_TRUE(picker.HasSelector());
    // 2/3 of the way through four values is index 2, the third entry of the preset list.
    built.generator.model.Set(kScalesSelectorId, 2.0f / 3.0f); // "Blues"
    EXPECT_EQ(built.ShownMask(), 0x4E9);

    ScalesTree alone("", R"(<multiple_params title="user-scale-data" param="1"/>)" + ScalesChildren(false));
    ASSERT_EQ(alone.error, "");
    EXPECT_FALSE(alone.Picker().HasSelector());
    alone.SetData(129);
    EXPECT_EQ(alone.ShownMask(), 129) << "C and G";

    // Titled declarations without the role bind no scale data.
    ScalesTree missing("", R"(<multiple_params title="scale-selector" param="2"/>)" + ScalesChildren(false));
    EXPECT_NE(missing.error.find("[Scales] : ScaleData parameter has not a valid size."), std::string::npos)
        << missing.error;
    // An unknown title is refused by the parameter binding, so the message starts with the
    // widget's name and not with "[Scales]".
    ScalesTree unknown("", R"(<multiple_params title="user-scale-data" param="1"/>)"
                           R"(<multiple_params title="weights" param="3"/>)" + ScalesChildren(false));
    EXPECT_NE(unknown.error.find("Sc : unsupported parameter weights"), std::string::npos) << unknown.error;
}

TEST(Scales, ConfigurationErrorsStopTheBuild)
{
    // Each row breaks one rule and keeps the others, so the expected message can come only from
    // that check. The "Jazz" row binds a selector too, because without one the names are not
    // looked up. The single-button row passes "Sc_C" and stops at the next name, "Sc_C#".
    const struct
    {
        const char* attributes;
        std::string children;
        int dataSteps;
        int weightSteps;
        const char* error;
    } rows[] = {
        {R"(param="1")", ScalesChildren(false), 128, 6, "[Scales] : ScaleData parameter has not a valid size."},
        {R"(param="1,2" scales-to-use="Major,Jazz")", ScalesChildren(false), 4096, 6,
         "[Scales] : Scale Jazz does not exist"},
        {R"(param="1")", R"(<ibutton title="Sc_C"/>)", 4096, 6, "[Scales] : component Sc_C# is not a button."},
        {R"(param="1")", ScalesChildren(true, 5), 4096, 6,
         "[Scales] : if using weights, 12 weight sliders must be defined"},
        {R"(param="1")", ScalesChildren(true), 4096, 8,
         "[Scales] : weights sliders must use a discrete parameter with 6 values"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        // The tree is built anew for each row, so a failed build leaves nothing behind for the
        // next.
        ScalesTree built(row.attributes, row.children, row.dataSteps, row.weightSteps);
        EXPECT_NE(built.error.find(row.error), std::string::npos) << built.error;
        EXPECT_EQ(testsupport::SourceNameOf(built.tree.thrownSource), "duvezezorizido/src/widgets/Scales");
    }
}

} // namespace Vellmar::DuveZezorizIdo
