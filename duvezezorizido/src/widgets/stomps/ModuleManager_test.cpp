/*
 * Drives a module manager through a fake parameter model and checks where its modules stand, what
 * it writes back and which shows and hides it announces. The fixture fills the model, builds the
 * manager from XML, connects a listener and only then initialises, so the first placement is heard
 * too. A test then sets a position's parameter and reads the outcome from the model's values, the
 * visible modules with their x, or a journal. The fixture's journal holds announcements, while the
 * model's own journal holds parameter writes.
 */
#include "duvezezorizido/src/widgets/stomps/ModuleManager.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A base listed before Tree is constructed first and destroyed last, so the generator exists
// before the widget tree and outlives it. A member of Modules would be gone before Tree is
// destroyed.
struct ModulesGeneratorHolder
{
    widgettest::FakeGenerator generator;
};

// A 300 x 100 manager of three 50 x 40 modules "M0".."M2" at y 30 and the
// positions 501..503, each of `items` items (value i / (items - 1) is item i).
struct Modules : ModulesGeneratorHolder, widgettest::Tree
{
    // positions[j] is the item index position j starts on, so there must be at least positionCount
    // entries. The values are set ahead of the build, for the manager to find at its first
    // placement.
    Modules(const std::string& attributes, std::vector<int> positions, int items = 4, int positionCount = 3)
        : Tree(Xml(attributes, positionCount)), items(items)
    {
        builder.shared.parameterControllerGenerator = &generator;
        for (int32_t j = 0; j < positionCount; ++j) {
            generator.model.params[501 + j].items = items;
            generator.model.params[501 + j].value = Value(positions[static_cast<size_t>(j)]);
        }
    }
    static std::string Xml(const std::string& attributes, int positionCount)
    {
        // The parameters form one list from 501 up, which fixes the order of the positions; the
        // order of the modules fixes their indexes 0 to 2. Three modules are written whatever the
        // number of positions.
        std::string xml = R"(<modulemanager title="MM" x="0" y="0" w="300" h="100" )" + attributes + ">";
        for (int j = 0; j < positionCount; ++j)
            xml += R"(<multiple_params param=")" + std::to_string(501 + j) + R"("/>)";
        for (int m = 0; m < 3; ++m)
            xml += R"(<smartcomponent title="M)" + std::to_string(m) + R"(" x="0" y="30" w="50" h="40"/>)";
        return xml + "</modulemanager>";
    }
    // Needs at least two items, since the divisor is items - 1. Index 2 gives 2/3 with 4 items and
    // 2/4 with 5.
    float Value(int index) const { return static_cast<float>(index) / static_cast<float>(items - 1); }
    std::string BuildAndListen()
    {
        // The signal can be fetched only once the manager exists, and must be connected before
        // Init, or the announcements of the first placement would be missed.
        std::string error = Build(false);
        if (!error.empty())
            return error;
        Manager().GetSignalAs<void(int, int)>("ModuleChanged")->connect([this](int module, int shown) {
            journal.push_back(std::to_string(module) + (shown ? " shown" : " hidden"));
        });
        Init();
        return {};
    }
    ModuleManager& Manager() { return As<ModuleManager>("MM"); }
    // "M<i>@<x>" for each visible module.
    std::vector<std::string> Placed()
    {
        std::vector<std::string> placed;
        // Runs in module order, not position order, so M1 at x 150 is listed before M2 at x 0.
        for (SmartComponent* module : Manager().GetModules())
            if (module->isVisible())
                placed.push_back(module->GetComponentName() + "@" + std::to_string(module->getX()));
        return placed;
    }
    int IndexOf(int32_t id)
    {
        // Reads the model rather than the manager, so values the manager wrote back are seen as
        // well.
        return DeclarativeUI::IParameterController::ItemIndexOf(generator.model.Value(id), items);
    }

    int items;
    std::vector<std::string> journal;
};

// With three positions across 300 pixels, position j starts at x = j * 100. In the "move" row two
// positions change, and the journal has a round for each: 501 is emptied (0 hidden, then 1 and 0
// shown), and 503 changes hands (2 hidden, then 1 and 0 shown). The order of the entries is part
// of the check.
TEST(ModuleManager, PlacesEachModuleInOnePosition)
{
    const struct
    {
        const char* name;
        int32_t id;
        int index;
        std::vector<int> positions; // after
        std::vector<std::string> placed;
        std::vector<std::string> journal;
    } rows[] = {
        // Module 0 moves to position 2: position 0 empties, module 2 goes.
        {"move", 503, 0, {3, 1, 0}, {"M0@200", "M1@100"},
         {"0 hidden", "1 shown", "0 shown", "2 hidden", "1 shown", "0 shown"}},
        // An emptied position hides its module only.
        {"empty", 502, 3, {0, 3, 2}, {"M0@0", "M2@200"}, {"1 hidden", "0 shown", "2 shown"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Three modules and the empty item 3.
        Modules modules(R"(empty-index="3")", {0, 1, 2}, 4);
        ASSERT_EQ(modules.BuildAndListen(), "");
        EXPECT_EQ(modules.Placed(), (std::vector<std::string>{"M0@0", "M1@100", "M2@200"}));
        EXPECT_EQ(modules.journal, (std::vector<std::string>{"0 shown", "1 shown", "2 shown"}));
        modules.journal.clear();
        modules.generator.model.Set(row.id, modules.Value(row.index));
        // Position 0 must read item 3 after the move: the manager has to write the parameter, not
        // just hide the module.
        EXPECT_EQ((std::vector<int>{modules.IndexOf(501), modules.IndexOf(502), modules.IndexOf(503)}), row.positions);
        EXPECT_EQ(modules.Placed(), row.placed);
        EXPECT_EQ(modules.journal, row.journal);
    }
}

// Each row moves a module into 503 and looks at the write that clears its old place. In the
// default row module 1 stands in position 0, so 501 is written 0 / (3 - 1) = 0.
TEST(ModuleManager, AnEmptiedPositionIsWrittenTheEmptyIndexOverTheModulesLessOneKeptWithinRange)
{
    const struct
    {
        const char* name;
        const char* attributes;
        std::vector<int> positions; // before
        int32_t id;
        int module;
        std::string written; // the write that empties the position holding the module
    } rows[] = {
        // 3 / (3 - 1) is 1.5: written as 1, the parameter's last item.
        {"past the last module", R"(empty-index="3")", {0, 1, 2}, 503, 0, "501=1"},
        {"the default", "", {1, 2, 0}, 503, 1, "501=0"},
        // 1 / 2: the middle of the parameter's range.
        {"inside", R"(empty-index="1")", {0, 1, 2}, 503, 0, "501=0.5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Modules modules(row.attributes, row.positions, 4);
        ASSERT_EQ(modules.BuildAndListen(), "");
        // Cleared after the build so that the first entry belongs to the move. Only that entry is
        // compared; further writes are left open.
        modules.generator.model.journal.clear();
        modules.generator.model.Set(row.id, modules.Value(row.module));
        ASSERT_FALSE(modules.generator.model.journal.empty());
        EXPECT_EQ(modules.generator.model.journal.front(), row.written);
    }
}

// The manager refuses an index by leaving the view as it was, while the parameter keeps the
// refused value. Three refusals are counted in turn: a bad item set from outside, a bad item
// caused by the manager's own clamped write, and an unknown id.
TEST(ModuleManager, AnIndexPastTheLastModuleIsLoggedAndIgnored)
{
    testsupport::LogCapture log("parameters error\n");
    // Log counts are checked only where this level is active; placements and values are checked
    // either way.
    const bool logging = testsupport::LogCapture::Active("parameters", 4);
    const auto refusals = [&] { return log.Matching(4, "Module Manager - Incorrect index value").size(); };
    // Five items for three modules and the empty index 3: item 4 names no module.
    Modules modules(R"(empty-index="3")", {0, 1, 2}, 5);
    ASSERT_EQ(modules.BuildAndListen(), "");
    modules.journal.clear();
    // Item 4 of 5 is value 1. It is neither a module (0 to 2) nor the empty index 3, so M0 stays
    // at x 0.
    modules.generator.model.Set(501, modules.Value(4));
    EXPECT_EQ(modules.Placed(), (std::vector<std::string>{"M0@0", "M1@100", "M2@200"}));
    EXPECT_TRUE(modules.journal.empty());
    if (logging) {
        EXPECT_EQ(refusals(), 1u);
    }

    // The emptied position's 1.5 is written as 1, item 4 here: that position
    // is refused in turn, and the moved module shows in its new place.
    modules.journal.clear();
    // Puts position 0 back on module 0, so that the next move has a position to empty. This step
    // adds no refusal, as the count of 2 below shows.
    modules.generator.model.Set(501, modules.Value(0));
    modules.journal.clear();
    modules.generator.model.Set(503, modules.Value(0));
    EXPECT_EQ((std::vector<int>{modules.IndexOf(501), modules.IndexOf(502), modules.IndexOf(503)}),
              (std::vector<int>{4, 1, 0}));
    EXPECT_EQ(modules.Placed(), (std::vector<std::string>{"M0@200", "M1@100"}));
    if (logging) {
        EXPECT_EQ(refusals(), 2u);
    }
    // A notification for an id that is no position is refused the same way.
    modules.Manager().UpdateViewFromModel(999);
    if (logging) {
        EXPECT_EQ(refusals(), 3u);
    }
}

// Item 0 is module 0 and the empty index at once, and the empty meaning wins. Two positions across
// 300 pixels start at x 0 and 150.
TEST(ModuleManager, WithTheDefaultEmptyIndexModuleZeroIsNeverPlaced)
{
    Modules modules("", {0, 1}, 3, 2);
    ASSERT_EQ(modules.BuildAndListen(), "");
    EXPECT_EQ(modules.Manager().GetEmptyIndex(), 0);
    EXPECT_EQ(modules.Placed(), std::vector<std::string>{"M1@150"});
    EXPECT_EQ(modules.journal, (std::vector<std::string>{"0 hidden", "1 shown", "2 hidden"}));
    // Choosing item 0 outright does not place module 0 either. Value 1 is item 2 of the three,
    // which brings M2 to x 0 beside M1.
    modules.generator.model.Set(501, 0.0f);
    EXPECT_EQ(modules.Placed(), std::vector<std::string>{"M1@150"});
    modules.generator.model.Set(501, 1.0f);
    EXPECT_EQ(modules.Placed(), (std::vector<std::string>{"M1@150", "M2@0"}));
}

// The XML still holds three modules, so it is the single bound position that makes the build fail.
TEST(ModuleManager, NeedsTwoPositions)
{
    Modules modules("", {0}, 3, 1);
    EXPECT_NE(modules.Build().find("Module Manager - This component must contain at least two modules"),
              std::string::npos);
    EXPECT_EQ(testsupport::SourceNameOf(modules.thrownSource), "duvezezorizido/src/widgets/ModuleManager");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
