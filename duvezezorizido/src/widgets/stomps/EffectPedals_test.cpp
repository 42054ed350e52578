/*
 * Drives a pedal board through a fake parameter model and small generated PNG files, and checks
 * cable visibility, positions, the rule of one slot per effect, missing images and attribute
 * errors. Board joins the image folder, the generator and the widget tree, and a new one is made
 * for each table row. Item indexes are put into the model before the build; the layout call after
 * it brings the board in line with them, and later Set calls act as parameter changes.
 */
#include "duvezezorizido/src/widgets/stomps/EffectPedals.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The bytes are returned with their explicit size, since PNG data contains zero bytes that would
// end a plain C string.
std::string PedalsPngBytes(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

// The cable images, each 20 x 8, under "cab/" of a resources folder of its own.
struct PedalImages
{
    PedalImages()
    {
        // Dropping the image manager here and in the destructor keeps an instance from one case
        // from serving the next, whose images lie in another folder.
        VellmarImageManager::DestroyInstance();
        // The numbers follow the board's naming: outputs carry slot + 1, links the distance
        // between slots, and the input image is "in1" for all slots. Three slots thus need out1 to
        // out3 but only link1 and link2.
        for (const std::string name :
             {"in1", "out1", "out2", "out3", "direct1", "direct2", "direct3", "link1", "link2", "nostomp", "nodirect"})
            resources.folder.MakeFile("cab/" + name + ".png", PedalsPngBytes(20, 8));
    }
    // The body runs before the folder member is destroyed, so the manager goes while its files
    // still exist.
    ~PedalImages() { VellmarImageManager::DestroyInstance(); }
    guitest::ResourcesFolder resources;
};

// A base class and not a member of Board, because bases are built before members: the generator
// then exists before the tree and is destroyed after it.
struct PedalsGeneratorHolder
{
    widgettest::FakeGenerator generator;
};

// These are prefixes: the board appends the number, if there is one, and ".png".
constexpr const char* kAllImages = R"(cable-in-img-path="cab/in" cable-out-img-path="cab/out"
    cable-direct-out-img-path="cab/direct" cable-link-img-path="cab/link" cable-nostomp-img-path="cab/nostomp"
    cable-nostomp-direct-img-path="cab/nodirect")";

// A 400 x 200 board of three slots of 100 pixels: routing 400, slot 0's
// pedal 401 (none, drive), slots 1 and 2 on 402 and 403 (none, chorus,
// delay). The first pedal spans x 10..60 from y 100.
std::string PedalsXml(const std::string& images = kAllImages)
{
    // The titles matter, since children are sorted by the words "Pedal" and "Effect" in their
    // names; "Decor" matches neither. The slot width is written as an expression to cover its
    // evaluation.
    return R"(<effect-pedals title="Board" x="0" y="0" w="400" h="200" nb-slots="3" slot-width="50*2" )" + images
           + R"(>
        <multiple_params param="400"/><multiple_params param="401"/>
        <multiple_params param="402"/><multiple_params param="403"/>
        <smartcomponent title="Pedal None" x="10" y="100" w="50" h="50"/>
        <smartcomponent title="Pedal Drive" x="10" y="100" w="50" h="50"/>
        <smartcomponent title="Effect None" x="0" y="20" w="60" h="40"/>
        <smartcomponent title="Effect Chorus" x="0" y="20" w="60" h="40"/>
        <smartcomponent title="Effect Delay" x="0" y="20" w="60" h="40"/>
        <smartcomponent title="Decor" x="0" y="0" w="5" h="5"/>
      </effect-pedals>)";
}

// The order of the bases is the order of construction: images, generator, tree. Destruction runs
// the other way, so the widgets go first.
struct Board : PedalImages, PedalsGeneratorHolder, widgettest::Tree
{
    explicit Board(const std::string& xml = PedalsXml()) : Tree(xml)
    {
        builder.shared.parameterControllerGenerator = &generator;
        // The item counts match the children: two pedals for 401 and three effects each for 402
        // and 403.
        Model().params[400].items = 2;
        Model().params[401].items = 2;
        Model().params[402].items = 3;
        Model().params[403].items = 3;
    }
    widgettest::FakeModel& Model() { return generator.model; }
    EffectPedals& Pedals() { return As<EffectPedals>("Board"); }
    // Builds with the item indexes (routing, pedal, slot 1, slot 2) and lays out.
    std::string BuildWith(std::vector<int> indexes)
    {
        for (int32_t i = 0; i < 4; ++i) {
            const int items = Model().params[400 + i].items;
            // The model holds normalized values, so an index is divided by the last index: item 1
            // of 3 becomes 1 / 2 = 0.5, item 2 becomes 1.
            Model().params[400 + i].value = static_cast<float>(indexes[static_cast<size_t>(i)]) / (items - 1);
        }
        std::string error = Build();
        // After a failed build there may be no board to fetch, so the layout is skipped and the
        // error returned. Otherwise this call runs the board's full view update.
        if (error.empty())
            Pedals().UpdateChildrenBounds();
        return error;
    }
};

TEST(EffectPedals, ShowsTheCablesBetweenTheOccupiedSlots)
{
    const struct
    {
        std::vector<int> indexes; // routing, pedal, slot 1, slot 2
        std::vector<std::string> visible;
        bool direct; // the output cable shown is the direct one
    } rows[] = {
        {{1, 1, 0, 1}, {"In Cable 0", "Link Cable 0 to 2", "Out Cable 2"}, false},
        {{0, 1, 0, 1}, {"In Cable 0", "Link Cable 0 to 2", "Out Cable 2"}, true},
        {{1, 1, 2, 1}, {"In Cable 0", "Link Cable 0 to 1", "Link Cable 1 to 2", "Out Cable 2"}, false},
        {{1, 0, 1, 0}, {"In Cable 1", "Out Cable 1"}, false},
        {{0, 0, 0, 0}, {"No Stomp Direct Cable"}, false},
        {{1, 0, 0, 0}, {"No Stomp Cable"}, false},
    };
    // A new board for each row keeps the parameter values and visible cables of one row out of the
    // next.
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.indexes));
        Board board;
        ASSERT_EQ(board.BuildWith(row.indexes), "");
        EXPECT_EQ(board.Pedals().GetVisibleCableNames(), row.visible);
        // The rows with a single name have no occupied slot and thus no output cable to examine.
        if (row.visible.size() > 1) {
            // The last occupied slot is 2 or 1 in these rows; none of them ends at slot 0. Both
            // output cables have the same name, so the direct one is told apart through
            // GetOutCable.
            const int last = row.indexes[3] != 0 ? 2 : 1;
            EXPECT_EQ(board.Pedals().GetOutCable(last, true)->isVisible(), row.direct);
            EXPECT_EQ(board.Pedals().GetOutCable(last, false)->isVisible(), !row.direct);
        }
    }
}

TEST(EffectPedals, PlacesTheCablesAndPanelsFromTheFirstPedal)
{
    Board board;
    ASSERT_EQ(board.BuildWith({1, 1, 1, 2}), "");
    EffectPedals& pedals = board.Pedals();
    EXPECT_EQ(pedals.GetSlotCount(), 3);
    EXPECT_EQ(pedals.GetPedals().size(), 2u);
    EXPECT_EQ(pedals.GetEffects().size(), 3u);
    // s = 100: inputs at (100 n, 100/6 + 100 - 8), links at (100 n + R - s/2, Y - s/4).
    EXPECT_EQ(pedals.GetInCable(0)->getBounds(), juce::Rectangle<int>(0, 108, 20, 8));
    EXPECT_EQ(pedals.GetInCable(2)->getBounds(), juce::Rectangle<int>(200, 108, 20, 8));
    // The first pedal's right edge R is 60 and its top Y is 100, so x = 100 + 60 - 50 = 110 and y
    // = 100 - 25 = 75.
    EXPECT_EQ(pedals.GetLinkCable(1, 2)->getBounds(), juce::Rectangle<int>(110, 75, 20, 8));
    EXPECT_NE(pedals.GetLinkCable(0, 2)->GetImageAttributeName("bg-image").find("link2"), std::string::npos);
    // x = 60 - 50 = 10 and y = 100 - 33 - 12 = 55; the 20 x 8 image is enlarged by 20 and 10. The
    // direct cable has to match exactly.
    EXPECT_EQ(pedals.GetOutCable(2, false)->getBounds(), juce::Rectangle<int>(10, 55, 40, 18));
    EXPECT_EQ(pedals.GetOutCable(2, true)->getBounds(), juce::Rectangle<int>(10, 55, 40, 18));
    EXPECT_NE(pedals.GetOutCable(1, true)->GetImageAttributeName("bg-image").find("direct2"), std::string::npos);
    // Slot j's panel at x = 400 x 0.25 x (j + 1) + 10.
    EXPECT_TRUE(board.Widget("Pedal Drive").isVisible());
    EXPECT_FALSE(board.Widget("Pedal None").isVisible());
    EXPECT_FALSE(board.Widget("Decor").isVisible());
    EXPECT_TRUE(board.Widget("Effect Chorus").isVisible());
    EXPECT_EQ(board.Widget("Effect Chorus").getPosition(), juce::Point<int>(110, 20));
    EXPECT_TRUE(board.Widget("Effect Delay").isVisible());
    EXPECT_EQ(board.Widget("Effect Delay").getPosition(), juce::Point<int>(210, 20));
}

TEST(EffectPedals, AnEffectChosenInASecondSlotEmptiesTheFirst)
{
    Board board;
    ASSERT_EQ(board.BuildWith({1, 1, 1, 2}), "");
    // 0.5 is item 1 of three, which 402 already holds. The update for 403 must therefore empty
    // slot 1.
    board.Model().Set(403, 0.5f); // chorus, shown in slot 1
    EXPECT_FLOAT_EQ(board.Model().Value(402), 0.0f);
    // The whole journal is compared, so building and layout must not have written any parameter
    // themselves.
    EXPECT_EQ(board.Model().journal, std::vector<std::string>{"402~0"});
    EXPECT_EQ(board.Pedals().GetVisibleCableNames(),
              (std::vector<std::string>{"In Cable 0", "Link Cable 0 to 2", "Out Cable 2"}));
}

TEST(EffectPedals, CablesWithoutImagesAreNeverMadeNorShown)
{
    const struct
    {
        const char* images;
        std::vector<int> indexes;
        std::vector<std::string> visible;
    } rows[] = {
        // No output images: inputs and links only.
        {R"(cable-in-img-path="cab/in" cable-link-img-path="cab/link")", {1, 1, 0, 1},
         {"In Cable 0", "Link Cable 0 to 2"}},
        // No input image: nothing for any slot.
        {R"(cable-out-img-path="cab/out" cable-link-img-path="cab/link")", {1, 1, 1, 1}, {}},
        {R"(cable-in-img-path="cab/in")", {0, 0, 0, 0}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.images);
        Board board(PedalsXml(row.images));
        ASSERT_EQ(board.BuildWith(row.indexes), "");
        EXPECT_EQ(board.Pedals().GetVisibleCableNames(), row.visible);
        // No result is compared for these changes; they run updates over cables that were never
        // made, which must pass without touching a null pointer.
        board.Model().Set(402, 1.0f);
        board.Model().Set(401, 0.0f);
        board.Model().Set(400, 0.0f);
    }
}

TEST(EffectPedals, RequiredAttributesAndAnEmptyPedalList)
{
    const struct
    {
        const char* xml;
        const char* error;
    } rows[] = {
        {R"(<effect-pedals title="B" slot-width="10"><multiple_params param="400"/></effect-pedals>)",
         "Attribute (nb-slots) required not defined"},
        {R"(<effect-pedals title="B" nb-slots="2"><multiple_params param="400"/></effect-pedals>)",
         "Attribute (slot-width) required not defined"},
        {R"(<effect-pedals title="B" nb-slots="two" slot-width="10"><multiple_params param="400"/></effect-pedals>)",
         "stoi"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        Board board(row.xml);
        EXPECT_NE(board.Build().find(row.error), std::string::npos);
        // The third error is thrown by the number conversion and not by the check for required
        // attributes, so its source is not compared.
        if (&row != &rows[2]) {
            EXPECT_EQ(testsupport::SourceNameOf(board.thrownSource), "duvezezorizido/src/widgets/EffectPedals");
        }
    }
    // This board has an effect but no pedal: the build must succeed, and no cables are made
    // although all images exist.
    Board noPedals(R"(<effect-pedals title="Board" x="0" y="0" w="400" h="200" nb-slots="1" slot-width="100" )"
                   + std::string(kAllImages) + R"(><multiple_params param="400"/><multiple_params param="401"/>
                     <smartcomponent title="Effect None"/></effect-pedals>)");
    ASSERT_EQ(noPedals.Build(), "");
    noPedals.Pedals().UpdateChildrenBounds();
    // A parameter change reaches the view update without the check for empty lists in
    // UpdateChildrenBounds, so the update itself has to cope with no pedals.
    noPedals.Model().Set(401, 1.0f);
    EXPECT_EQ(noPedals.Pedals().GetVisibleCableNames(), std::vector<std::string>{});
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
