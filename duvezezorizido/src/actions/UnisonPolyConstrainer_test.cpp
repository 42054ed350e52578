/*
 * Builds the constrainer from XML through the UI builder, on top of fake parameters and a fake
 * preset manager, and checks how it reacts to parameter changes. Each case creates its own build
 * object, calls Make, and then sets parameter values in the order a user or a preset would.
 * Results are read from the constrainer's getters, from the value left in the model, and from the
 * DisableItem signals the build object records.
 */
#include "duvezezorizido/src/actions/UnisonPolyConstrainer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// These ids are repeated as literals in the XML that Make assembles, so both places have to change
// together.
constexpr int32_t kUnisonPolyMode = 30;
constexpr int32_t kUnisonVoiceNb = 31; // the instrument's "UnisonVoiceNb"
constexpr int32_t kUnisonPolyVoices = 32;
constexpr int32_t kUnisonOn = 33; // the instrument's "UnisonOn"

// The instrument's "UnisonVoiceNb" items.
const std::vector<std::string> kUnisonVoiceNbItems = {"2", "3", "4", "5", "6", "7", "8"};

// A case sets the flag directly to pretend that a preset load is going on.
struct UnisonPolyConstrainerPresets : IPresetManager
{
    bool IsPresetLoading() const override { return loading; }
    bool loading = false;
};

// Fake parameters whose item names are given per id, and a preset manager.
struct UnisonPolyConstrainerGenerator : widgettest::FakeGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        auto controller = std::make_unique<widgettest::FakeController>(id, model, view);
        // find() rather than operator[], which would add an empty list for each unknown id.
        // Parameters without an entry keep the items the controller set up itself.
        if (const auto found = names.find(id); found != names.end())
            controller->items = found->second;
        return controller;
    }
    IPresetManager* GetPresetManager() const override { return &presets; }

    std::map<int32_t, std::vector<std::string>> names;
    // Mutable because the const GetPresetManager hands out a non-const pointer to it.
    mutable UnisonPolyConstrainerPresets presets;
};

// Poly mode and unison as the instrument has them (two items), poly voices
// of the default list's ten positions.
struct UnisonPolyConstrainerBuild
{
    // An empty item list is allowed and makes the unison voices parameter count as not discrete,
    // which the error case uses.
    explicit UnisonPolyConstrainerBuild(const std::vector<std::string>& unisonItems = kUnisonVoiceNbItems)
        : tree("")
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        generator.model.params[kUnisonPolyMode].items = 2;
        // With ten items, position p is written as p / 9 in the cases below.
        generator.model.params[kUnisonPolyVoices].items = 10;
        generator.model.params[kUnisonOn].items = 2;
        generator.names[kUnisonVoiceNb] = unisonItems;
    }
    // Returns an empty text on success and the exception's message otherwise, so one comparison
    // covers both kinds of case. The attributes are pasted unescaped into the opening tag and must
    // be valid XML attribute text.
    std::string Make(const std::string& attributes = "")
    {
        document = xml_tools::CreateDocumentFromString(
            R"(<unisonpolyconstrainer title="Constrainer" param="30" )" + attributes
                + R"(><multiple_params param="31"/><multiple_params param="32"/><multiple_params param="33"/>)"
                  "</unisonpolyconstrainer>",
            false);
        try {
            action = tree.builder.CreateAction(document->root, "unisonpolyconstrainer", "Constrainer");
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        // Stays null if the builder made some other type, in which case no signal is connected.
        constrainer = dynamic_cast<UnisonPolyConstrainer*>(action.get());
        if (constrainer != nullptr)
            constrainer->GetSignalAs<void(int, int)>("DisableItem")->connect([this](int position, int disabled) {
                // The map keeps just the latest state of each position, while emitted counts every
                // signal, so a pass that changes nothing still shows up. Signals sent during
                // creation come too early to be recorded.
                disabledItems[position] = disabled;
                ++emitted;
            });
        return {};
    }
    // The positions last reported disabled.
    std::vector<int> Disabled() const
    {
        // The map iterates by ascending key, so the result can be compared directly with a sorted
        // list.
        std::vector<int> positions;
        for (const auto& [position, disabled] : disabledItems)
            if (disabled != 0)
                positions.push_back(position);
        return positions;
    }
    void Set(int32_t id, float value) { generator.model.Set(id, value); }
    float Value(int32_t id) const { return generator.model.Value(id); }

    // Members are destroyed in reverse order: the action goes before the document, the tree and
    // the generator it was built from.
    UnisonPolyConstrainerGenerator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    UnisonPolyConstrainer* constrainer = nullptr;
    std::map<int, int> disabledItems;
    int emitted = 0;
};

} // namespace

TEST(UnisonPolyConstrainer, FourUnisonVoicesLimitSixteenPolyVoicesToEight)
{
    UnisonPolyConstrainerBuild build;
    ASSERT_EQ(build.Make(), "");
    ASSERT_NE(build.constrainer, nullptr);
    EXPECT_EQ(build.constrainer->GetUnisonList(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    build.Set(kUnisonPolyMode, 1.0f);
    build.Set(kUnisonPolyVoices, 8.0f / 9.0f); // position 8: 16 voices
    EXPECT_EQ(build.constrainer->GetPolyVoices(), 16);
    // No unison voices notification has come yet, so the count is still the initial 1 and the
    // limit is 32 / 1 = 32: nothing is disabled.
    build.Set(kUnisonOn, 1.0f);
    EXPECT_EQ(build.Disabled(), std::vector<int>{});
    // Seven items, so index 2 is 2 / 6. The limit becomes 32 / 4 = 8, found at position 7, which
    // leaves positions 8 and 9 disabled.
    build.Set(kUnisonVoiceNb, 2.0f / 6.0f); // item "4"
    EXPECT_EQ(build.constrainer->GetUnisonVoices(), 4);
    EXPECT_EQ(build.constrainer->GetPolyVoices(), 8);
    EXPECT_EQ(build.constrainer->GetSavedPolyVoices(), 16);
    EXPECT_FLOAT_EQ(build.Value(kUnisonPolyVoices), 7.0f / 9.0f);
    // The last write in the model is the constrainer's own lowering to 7 / 9.
    EXPECT_EQ(build.generator.model.journal.back(), "32~0.777778");
    EXPECT_EQ(build.Disabled(), (std::vector<int>{8, 9}));

    // Unison off again, no preset loading: 16 voices come back, nothing is disabled.
    build.Set(kUnisonOn, 0.0f);
    EXPECT_FALSE(build.constrainer->IsUnisonOn());
    EXPECT_EQ(build.constrainer->GetPolyVoices(), 16);
    EXPECT_FLOAT_EQ(build.Value(kUnisonPolyVoices), 8.0f / 9.0f);
    EXPECT_EQ(build.Disabled(), std::vector<int>{});
}

TEST(UnisonPolyConstrainer, APresetLoadNeitherForcesAPassNorRestoresThePolyphony)
{
    UnisonPolyConstrainerBuild build;
    ASSERT_EQ(build.Make(), "");
    build.Set(kUnisonPolyMode, 1.0f);
    build.Set(kUnisonPolyVoices, 1.0f); // position 9: 32 voices
    build.Set(kUnisonOn, 1.0f);
    // 32 / 8 = 4 voices sits at position 3, hence the value 3 / 9 further down and the six
    // disabled positions.
    build.Set(kUnisonVoiceNb, 1.0f); // item "8": at most 4 voices
    EXPECT_EQ(build.constrainer->GetPolyVoices(), 4);
    EXPECT_EQ(build.Disabled(), (std::vector<int>{4, 5, 6, 7, 8, 9}));

    build.generator.presets.loading = true;
    // Taken after the flag is set and before the change, so the comparison at the end shows that
    // no pass ran at all, not merely that its outcome was the same.
    const int emitted = build.emitted;
    build.Set(kUnisonOn, 0.0f);
    EXPECT_EQ(build.constrainer->GetPolyVoices(), 4);
    EXPECT_FLOAT_EQ(build.Value(kUnisonPolyVoices), 3.0f / 9.0f);
    EXPECT_EQ(build.emitted, emitted);
}

TEST(UnisonPolyConstrainer, OneUnisonVoiceCountsAsUnisonOff)
{
    // The unison parameter is never set in this case; the on state follows from the voice count
    // alone.
    UnisonPolyConstrainerBuild build({"1", "4"});
    ASSERT_EQ(build.Make(), "");
    build.Set(kUnisonPolyMode, 1.0f);
    build.Set(kUnisonPolyVoices, 8.0f / 9.0f);
    build.Set(kUnisonVoiceNb, 0.5f); // "4"
    EXPECT_TRUE(build.constrainer->IsUnisonOn());
    EXPECT_EQ(build.constrainer->GetPolyVoices(), 8);
    // A count of 1 switches unison off and so triggers the same restore as the unison parameter,
    // from 8 back to 16.
    build.Set(kUnisonVoiceNb, 0.0f); // "1"
    EXPECT_FALSE(build.constrainer->IsUnisonOn());
    EXPECT_EQ(build.constrainer->GetPolyVoices(), 16);
    EXPECT_EQ(build.Disabled(), std::vector<int>{});
}

TEST(UnisonPolyConstrainer, AttributesGiveTheListAndThePolyModeSense)
{
    UnisonPolyConstrainerBuild build;
    // The list is unsorted, has a blank before an entry and words after another one; it must still
    // come out as plain ascending numbers.
    ASSERT_EQ(build.Make(R"(poly-voices="8, 2,4 voices,1" invert-poly-mode="true")"), "");
    EXPECT_EQ(build.constrainer->GetPolyVoicesList(), (std::vector<int>{1, 2, 4, 8}));
    // 0.2 would be on in the normal sense too, so it is 0.7 being off that proves the inversion.
    build.Set(kUnisonPolyMode, 0.2f);
    EXPECT_TRUE(build.constrainer->IsPolyOn());
    build.Set(kUnisonPolyMode, 0.7f);
    EXPECT_FALSE(build.constrainer->IsPolyOn());
}

TEST(UnisonPolyConstrainer, TooManyUnisonVoicesKeepTheSmallestPolyphony)
{
    UnisonPolyConstrainerBuild build({"2", "16"});
    ASSERT_EQ(build.Make(R"(poly-voices="4,8")"), "");
    build.Set(kUnisonPolyMode, 1.0f);
    // The fake parameter still has ten items while the list has two entries, so the top position
    // is clamped to the last one, 8.
    build.Set(kUnisonPolyVoices, 1.0f); // 8 voices
    build.Set(kUnisonOn, 1.0f);
    // The limit 0 is below the smallest entry 4, so position 0 is kept: the value is 0 / 1 = 0 and
    // only position 1 is disabled.
    build.Set(kUnisonVoiceNb, 1.0f); // 16: 8 / 16 = 0 voices would be allowed
    EXPECT_EQ(build.constrainer->GetPolyVoices(), 4);
    EXPECT_FLOAT_EQ(build.Value(kUnisonPolyVoices), 0.0f);
    EXPECT_EQ(build.Disabled(), std::vector<int>{1});
}

TEST(UnisonPolyConstrainer, BuildErrorsNameTheirCause)
{
    const struct
    {
        std::vector<std::string> items;
        const char* error;
    } rows[] = {
        {{}, "[UnisonPolyConstrainer] Unison voices parameter must be discrete."},
        {{"2", "two"},
         "[UnisonPolyConstrainer] Error converting unison voices parameter list to number, ensure strings can be "
         "cast to integers."},
    };
    // Each row needs a fresh build, because the item names are read when the action is
    // constructed.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        UnisonPolyConstrainerBuild build(row.items);
        EXPECT_EQ(build.Make(), row.error);
    }
    UnisonPolyConstrainerBuild build;
    // Written out by hand because Make always supplies all four parameters. Here "param" and one
    // list entry give two ids.
    build.document = xml_tools::CreateDocumentFromString(
        R"(<unisonpolyconstrainer title="C" param="30"><multiple_params param="31"/></unisonpolyconstrainer>)", false);
    try {
        build.tree.builder.CreateAction(build.document->root, "unisonpolyconstrainer", "C");
        // Reached only if nothing was thrown; without it the case would pass silently.
        ADD_FAILURE() << "two parameters were accepted";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error), "[UnisonPolyConstrainer] Four parameters required (poly mode, unison "
                                                 "voices, poly voices, unison), got 2.");
    }
}

} // namespace Vellmar::DuveZezorizIdo
