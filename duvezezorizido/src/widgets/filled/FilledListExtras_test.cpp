/*
 * Checks how filter lists built from XML dress their items, place their pictures and report being
 * empty. The fixture stores presets in a temporary database, lets the browser controller read
 * them, builds the widget tree from the XML and then finishes its loading. The tests read the
 * resulting buttons, decorations and picture children back, or refill a list and look again. The
 * order in the fixture matters: data and pictures come before the tree, and the signal connections
 * come between building and initialising it, so that what the lists emit while loading is
 * recorded.
 */
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/graphics/DrawableLine.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/filled/EditableSmartFilledComponent.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The lists titled "Packs Filter", "Types Filter" and "Artists Filter" are expected to show the
// browser's banks, types and artists. "Plain Pictures" has no controller, and "Variation Pictures"
// gets one from its own test. The sizes are chosen for easy sums: two columns and a padding of 10
// in 300 pixels give cells of 145.
constexpr const char* kFilledListExtrasViews =
    R"(<smartfilledcomponent title="List Packs Filter" x="0" y="0" w="300" h="20" item-h="20" elem-by-row="2"
           padding="10" icon-fontsize="12">
         <graphics>
           <drawable title="Half" x="PW/2" w="PW/2" bg-color="FF0000FF"/>
           <line title="Rule" x1="0" y1="PH/2" x2="PW" y2="PH/2" line-thickness="1" line-color="FF000000"/>
         </graphics>
       </smartfilledcomponent>
       <smartfilledwithimage title="Grid Packs Filter" x="0" y="30" w="300" h="20" item-h="100" elem-by-row="2"
           padding="10" image-horizontal-padding="10" image-top-padding="5" image-corner="4" image-path="packs/"/>
       <smartfilledwithimage title="Plain Pictures" x="0" y="150" w="300" h="20" item-h="20"/>
       <smartfilledwithimage title="Variation Pictures" x="0" y="240" w="300" h="20" item-h="100"
           image-path="variations/"/>
       <smartfilledcomponent title="List Types Filter" x="0" y="180" w="300" h="20" item-h="20"
           last-element="1" last-element-name="More"/>
       <editablesmartfilledcomponent title="List Artists Filter" x="0" y="210" w="300" h="20" item-h="20"
           last-element="1" last-element-name=" + "/>)";

// The browser controller over a preset database of fixture presets, and
// filter lists built from XML; the "IsEmpty" values each list emitted while
// the GUI finished loading are kept.
class FilledListExtrasTest : public testing::Test
{
protected:
    // Runs before each test. The model needs its presets and the banks controller its picture
    // folder before the lists are filled, because a list looks for a picture when it writes an
    // item's text.
    FilledListExtrasTest()
    {
        juce::MessageManager::getInstance();
        model.AddInstrumentsAndVariations({kOwnInstrumentId});
        browser.SetModel(&model);
        // The counter gives each preset a file of its own, "Mine/1" and "Other/2", while both
        // share the type "Bass". The banks list therefore has two names and the types list one.
        int index = 0;
        for (const char* bank : {"Mine", "Other"}) {
            PresetDataId identity;
            identity.name = std::string("P") + bank;
            identity.bankName = bank;
            identity.instrumentId = kOwnInstrumentId;
            identity.type = "Bass";
            identity.soundDesigner = "Zed";
            const std::string file = folder.MakeFile("Kestrolyn One/" + std::string(bank) + "/" + std::to_string(++index), "p");
            EXPECT_NE(model.AddOrUpdatePreset(identity, file, 1), 0) << bank;
        }
        // Only "Mine" has a picture, in the folder the picture list reads from.
        const std::string packs = resources.folder / "packs";
        std::filesystem::create_directories(packs);
        {
            juce::Image picture(juce::Image::ARGB, 8, 8, true);
            juce::FileOutputStream stream(juce::File(packs + "/Mine.png"));
            juce::PNGImageFormat().writeImageToStream(picture, stream);
        }
        browser.GetBanksController().SetImagesFolder(packs);
        browser.UpdateSmartFilledControllers(false);
        // Building is kept apart from Init below. The signals can be connected only once the
        // widgets exist, and must be connected before Init for its emissions to be heard.
        EXPECT_EQ(tree.Build(false), "");
        for (const char* list : {"List Packs Filter", "List Types Filter", "List Artists Filter"})
            Widget(list).GetSignalAs<void(int)>("IsEmpty")->connect([this, list](int empty) {
                emptiness[list].push_back(empty);
            });
        browser.setBrowserComponent(&tree.root);
        // Forgets whatever was emitted up to here, so the values kept for the tests start with
        // Init.
        emptiness.clear();
        tree.Init();
    }
    // Members are destroyed in reverse order, so the tree goes before the browser. Taking the root
    // away first keeps the browser from holding a pointer to a destroyed component.
    ~FilledListExtrasTest() override { browser.setBrowserComponent(nullptr); }

    // Returns the common base class, so one helper serves the plain, picture and editable lists
    // alike.
    SimpleFilledComponent& Widget(const std::string& name) { return tree.As<SimpleFilledComponent>(name); }
    // The index counts the list's pooled buttons, hidden ones included; at() throws for an index
    // outside them.
    EditableButton& Item(const std::string& list, int index)
    {
        return *Widget(list).GetItemButtons().at(static_cast<size_t>(index));
    }

    // The declaration order is also the construction order: the folder must exist before the model
    // and the browser open the database in it, and the browser keeps company with the presets
    // object declared just before it.
    testsupport::TempFolder folder;
    guitest::ResourcesFolder resources;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    widgettest::Tree tree{guitest::kMessagePopup + kFilledListExtrasViews};
    std::map<std::string, std::vector<int>> emptiness;
};

// The list copies its declared graphics into decorations and empties the originals; each item then
// gets copies of those decorations. The test follows the drawables through these three places.
TEST_F(FilledListExtrasTest, TheElementsGraphicsDecorateEveryItemInsteadOfTheList)
{
    SimpleFilledComponent& list = Widget("List Packs Filter");
    ASSERT_EQ(list.GetAllNames(), (std::vector<std::string>{"Mine", "Other"}));
    // The declared drawables stay with the list but draw in no area there.
    ASSERT_EQ(list.GetGraphicsDrawables().size(), 2u);
    EXPECT_TRUE(list.GetGraphicsDrawables()[0]->GetScaledBounds().isEmpty());
    EXPECT_TRUE(dynamic_cast<const DrawableLine&>(*list.GetGraphicsDrawables()[1]).GetLine().isEmpty());
    ASSERT_EQ(list.GetItemDecorations().size(), 2u);
    // One cell of two columns, 10 pixels apart, in a 300 pixel list.
    EXPECT_EQ(list.GetItemDecorations()[0]->GetBounds(), juce::Rectangle<float>(0.0f, 0.0f, 145.0f, 20.0f));
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        EditableButton& item = Item("List Packs Filter", index);
        ASSERT_EQ(item.getWidth(), 145);
        const auto& drawables = item.GetDecorations();
        ASSERT_EQ(drawables.size(), 2u);
        const auto* half = dynamic_cast<const ADrawable*>(drawables[0].get());
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->GetName(), "Half");
        EXPECT_EQ(half->GetBackgroundColour(), 0xFF0000FFu);
        // PW and PH stand for the cell here, not the list: half of 145 is 72.5 for both the left
        // edge and the width, and the height is the item height of 20.
        EXPECT_EQ(half->GetScaledBounds(), juce::Rectangle<float>(72.5f, 0.0f, 72.5f, 20.0f));
        // The copies keep the list as their drawable parent, although the item holds them.
        EXPECT_EQ(half->GetParent(), static_cast<IDrawable*>(static_cast<ADrawable*>(&list)));
        const auto* rule = dynamic_cast<const DrawableLine*>(drawables[1].get());
        ASSERT_NE(rule, nullptr);
        // The four numbers are x1, y1, x2 and y2 as fractions of the bounds, not a width and
        // height: PH/2 is 10 of 20 pixels, so both ends lie at 0.5.
        EXPECT_EQ(rule->GetLine(), juce::Rectangle<float>(0.0f, 0.5f, 1.0f, 0.5f));
        EXPECT_EQ(rule->GetBounds(), juce::Rectangle<float>(0.0f, 0.0f, 145.0f, 20.0f));
    }
    // Items created later get their own copies too.
    const size_t before = list.GetItemButtons().size();
    // One more than the pool holds forces a new button through InitElementButton. The pointer
    // comparison then shows that its decorations are not shared with the first item.
    list.SetNbElements(static_cast<int>(before) + 1);
    EXPECT_EQ(list.GetItemButtons().back()->GetDecorations().size(), 2u);
    EXPECT_NE(list.GetItemButtons().back()->GetDecorations()[0].get(),
              Item("List Packs Filter", 0).GetDecorations()[0].get());
}

TEST_F(FilledListExtrasTest, IconSizesInPixelsBecomeFractionsOfTheNewItemsWidth)
{
    // "icon-fontsize" 12 on items created 20 x 20; a list without it keeps 0.
    EXPECT_FLOAT_EQ(Widget("List Packs Filter").GetAttributes().icon.fontSize, 12.0f);
    // 12 / 20 gives 0.6. The fraction is worked out when the item is created and is not recomputed
    // when the layout widens the item to 145 pixels.
    EXPECT_FLOAT_EQ(Item("List Packs Filter", 0).icon.fontSize, 0.6f);
    EXPECT_FLOAT_EQ(Item("List Types Filter", 0).icon.fontSize, 0.0f);
}

TEST_F(FilledListExtrasTest, PicturesSitAboveTheCaptionInsetByTheImageAttributes)
{
    auto& pictures = tree.As<SmartFilledWithImage>("Grid Packs Filter");
    ASSERT_EQ(pictures.GetFilterController(), &browser.GetBanksController());
    const struct
    {
        const char* list;
        int horizontal;
        int top;
        // "Plain Pictures" declares no image attributes, so its row checks the defaults: 15 at the
        // sides, 15 on top and no corner.
        int corner;
    } layouts[] = {{"Grid Packs Filter", 10, 5, 4}, {"Plain Pictures", 15, 15, 0}};
    for (const auto& row : layouts) {
        SCOPED_TRACE(row.list);
        const SmartFilledWithImage::ImageLayout& layout = tree.As<SmartFilledWithImage>(row.list).GetImageLayout();
        EXPECT_EQ(layout.horizontalPadding, row.horizontal);
        EXPECT_EQ(layout.topPadding, row.top);
        EXPECT_EQ(layout.corner, row.corner);
    }

    // The second cell starts after the first one and the padding: 145 + 10 = 155.
    const struct
    {
        const char* bank;
        juce::Rectangle<int> item;
        bool hasImage;
    } items[] = {{"Mine", {0, 0, 145, 100}, true}, {"Other", {155, 0, 145, 100}, false}};
    for (const auto& row : items) {
        SCOPED_TRACE(row.bank);
        EditableButton* item = pictures.FindItemButton(row.bank);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getBounds(), row.item);
        EXPECT_FLOAT_EQ(item->GetTextDrawable().GetBounds().getY(), 37.5f);
        EXPECT_TRUE(item->GetTextDrawable().GetEllipsize());
        SmartComponent* picture = item->FindChildByName(pictures.PictureName(row.bank), false);
        if (!row.hasImage) {
            EXPECT_EQ(picture, nullptr) << "a name without a picture has no picture child";
            continue;
        }
        ASSERT_NE(picture, nullptr);
        // Owned by the item, placed in the list: a square inset by 10, 5 down.
        EXPECT_EQ(picture->getParentComponent(), &pictures);
        // The side is the item width less the padding on both sides, 145 - 2 * 10 = 125. The
        // height follows the width, so the picture reaches down to 130, below the 100 pixel item.
        EXPECT_EQ(picture->getBounds(), juce::Rectangle<int>(row.item.getX() + 10, 5, 125, 125));
        EXPECT_TRUE(picture->HasImageAttribute("bg-image"));
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->GetRoundedCorners(), 15);
        EXPECT_FLOAT_EQ(picture->GetRoundedCornersSize(), 4.0f);
    }
    // A new text drops the picture of the former one.
    pictures.SetElementText(0, "Third");
    EditableButton& renamed = *pictures.GetItemButtons()[0];
    EXPECT_EQ(renamed.FindChildByName(pictures.PictureName("Mine"), false), nullptr);
    EXPECT_EQ(renamed.FindChildByName(pictures.PictureName("Third"), false), nullptr);
    // Without a controller there is no picture.
    auto& plain = tree.As<SmartFilledWithImage>("Plain Pictures");
    // "Mine" does have a file in the banks' folder, so the missing child comes from the missing
    // controller and not from a missing picture.
    plain.Fill({"Mine"}, false, true);
    EXPECT_TRUE(plain.GetItemButtons()[0]->GetSmartChildren().empty());
}

// The instruments' pictures are those their views find for the names (the
// controller's item pictures), not pictures of banks.
TEST_F(FilledListExtrasTest, TheVariationsListShowsThePictureItsViewsFindForTheName)
{
    // The folder matches the image-path of "Variation Pictures", and the file name matches the
    // text filled in below.
    const std::string variations = resources.folder / "variations";
    std::filesystem::create_directories(variations);
    {
        juce::FileOutputStream stream(juce::File(variations + "/Solo.png"));
        juce::PNGImageFormat().writeImageToStream(juce::Image(juce::Image::ARGB, 8, 8, true), stream);
    }
    auto& list = tree.As<SmartFilledWithImage>("Variation Pictures");
    FilterVariationsController& instruments = browser.GetInstrumentsController();
    // The controller has to be in place before Fill, since the picture is looked up while the
    // item's text is written.
    list.SetFilterController(&instruments);
    instruments.AddView(&list);
    list.Fill({"Solo"}, false, true);
    EditableButton* item = list.FindItemButton("Solo");
    ASSERT_NE(item, nullptr);
    SmartComponent* picture = item->FindChildByName(list.PictureName("Solo"), false);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasImageAttribute("bg-image"));
    // Undoes the registration made above while both the list and the controller are still alive.
    instruments.RemoveView(&list);
    list.SetFilterController(nullptr);
}

// Compares the two ways of counting: after loading, the last element is left out of the count,
// while a plain Fill includes it.
TEST_F(FilledListExtrasTest, AListShowingOnlyItsLastElementCountsAsEmptyOnceLoaded)
{
    // Both presets name a sound designer, yet the artists controller must have no items here; the
    // case of a list with nothing but its last element rests on this.
    ASSERT_TRUE(browser.GetArtistsController().GetItems().empty());
    ASSERT_EQ(browser.GetTypesController().GetItems(), std::vector<std::string>{"Bass"});
    const struct
    {
        const char* list;
        int items;
        int isEmpty;
    } rows[] = {
        {"List Packs Filter", 2, 0},     // two names, no last element
        {"List Types Filter", 2, 0}, // one name and the last element
        {"List Artists Filter", 1, 1},   // the " + " entry alone
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        EXPECT_EQ(Widget(row.list).GetElementCount(), row.items);
        // Calling back() on an empty vector is undefined, so a list that emitted nothing has to
        // stop the test here.
        ASSERT_FALSE(emptiness[row.list].empty());
        EXPECT_EQ(emptiness[row.list].back(), row.isEmpty);
    }
    // Filling keeps counting every item: the last element alone is not empty there.
    Widget("List Artists Filter").Fill({}, false, true);
    // Fill appends " + " to the empty names, which makes one element, and EmitEmptiness sends 0
    // for any count above zero.
    EXPECT_EQ(emptiness["List Artists Filter"].back(), 0);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
