/*
 * Builds declared browser items from XML, makes row copies of them and checks the text, images,
 * colours and small icons that each row ends up with. A fixture parses the item through the UI
 * builder and then repeats a column's steps for a row: clone, copy, set the text, create the
 * icons. The conversion test builds its own tree instead, because its files must exist before the
 * item reads its attributes. State tests then drive one row through SetItemState, always passing
 * the declared item as the prototype. A failed build leaves the fixture's item null, so the tests
 * check the error text before they use it.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserItem.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace mcbitem_test {

// A declared item built as the builder builds it, and row copies made from
// it as a column makes them.
struct ItemTree
{
    // The attributes are spliced into the opening tag and the children go between the tags, so
    // both must be valid XML fragments. A build error is kept rather than asserted, which lets a
    // test expect one.
    explicit ItemTree(const std::string& attributes, const std::string& children = "")
        : tree(R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="140" h="20" list-names="A" )" + attributes + ">"
               + children + "</MCBBrowsertextitem>")
    {
        error = tree.Build();
        if (error.empty())
            item = &tree.As<MCBBrowserItem>("Item");
    }
    // Makes a row without a column or a browser. The row number and factory flag are set before
    // the copy and icon steps, since CreateItemIcons is given the leaf and deletable flags but not
    // the factory one. Deletable is passed as true for every row.
    std::unique_ptr<MCBBrowserItem> Row(const std::string& text, std::uint64_t row, bool factory, bool leaf = true)
    {
        std::unique_ptr<IMCBBrowserItem> made = item->Clone(text);
        auto* typed = dynamic_cast<MCBBrowserItem*>(made.get());
        made.release();
        std::unique_ptr<MCBBrowserItem> copy(typed);
        copy->mRow = row;
        copy->mIsFactory = factory;
        copy->CopyFrom(*item, row, {});
        copy->SetItemText(text);
        copy->CreateItemIcons(*item, leaf, true);
        return copy;
    }

    // Members are constructed in this order and destroyed in reverse, so the resources folder
    // exists before the tree and outlives it.
    guitest::ResourcesFolder resources;
    guitest::Tree tree;
    std::string error;
    MCBBrowserItem* item = nullptr;
};

} // namespace mcbitem_test

using mcbitem_test::ItemTree;

TEST(MCBBrowserItem, ShowsTheFileNamePartOfItsText)
{
    ItemTree built("");
    ASSERT_EQ(built.error, "");
    // A text ending in a slash has no file name after it and shows as a single dot, while an empty
    // text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Drums/Kick.wav", "Kick.wav"}, {"Pad", "Pad"}, {"Kits/Old/", "."}, {"", ""}};
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        built.item->SetItemText(text);
        EXPECT_EQ(built.item->GetText(), shown);
    }
}

TEST(MCBBrowserItem, ConversionLinesMapTheLowerCasedTextToImagesAndIcons)
{
    // Placed in the resource folder before the build reads it.
    guitest::ResourcesFolder resources;
    // The lines cover a plain entry, a key in capitals, an empty image field, a line with too few
    // fields and a repeated key with other values.
    resources.folder.MakeFile("conv.txt", "bass loop;bl;bass\nKICK;k;kick\nsnare;;sn\npad;only\nbass loop;zz;zz\n");
    for (const char* name : {"imgs/bl_off.png", "imgs/bl_on.png", "imgs/bl_pre_selected.png", "imgs/snare_on.png"})
        resources.folder.MakeFile(name, "x");
    for (const char* name : {"icons/bass.svg", "icons/sn.svg", "icons/vellmar.svg", "icons/kick.svg"})
        resources.folder.MakeFile(name, "<svg/>");
    guitest::Tree tree(R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="140" h="20" list-names="A")"
                       R"( item-conversion-file="conv.txt" image-folder="imgs" image-extension=".png")"
                       R"( image-is-background="1" icon-folder="icons">)"
                       R"(<smartcomponent title="Item_ItemIcon" x="2" y="2" w="16" h="16"/></MCBBrowsertextitem>)");
    ASSERT_EQ(tree.Build(), "");
    auto& item = tree.As<MCBBrowserItem>("Item");
    EXPECT_EQ(item.GetImageNames().at("bass loop"), "bl");    // the first line of a key wins
    EXPECT_EQ(item.GetImageNames().count("pad"), 0u);         // two fields: ignored
    EXPECT_EQ(item.GetImageNames().at("snare"), "");

    // Every row here is made with index 0, as these checks concern the names of images and icons,
    // not positions.
    const auto row = [&](const std::string& text, bool factory) {
        std::unique_ptr<IMCBBrowserItem> made = item.Clone(text);
        made->mIsFactory = factory;
        made->CopyFrom(item, 0, {});
        made->SetItemText(text);
        made->CreateItemIcons(item, true, true);
        return std::unique_ptr<MCBBrowserItem>(dynamic_cast<MCBBrowserItem*>(made.release()));
    };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // "Bass Loop" is lower-cased to "bass loop", which the file maps to image "bl" and icon
    // "bass". With the folder and extension added, the on image becomes imgs/bl_on.png. No hover
    // files were created, which is what brings in the fallback.
    std::unique_ptr<MCBBrowserItem> bass = row("Bass Loop", false);
    EXPECT_TRUE(endsWith(bass->GetImageAttributeName("img-on"), "imgs/bl_on.png"))
        << bass->GetImageAttributeName("img-on");
    // Missing hover images fall back to the plain ones.
    EXPECT_TRUE(endsWith(bass->GetImageAttributeName("img-hover-on"), "imgs/bl_on.png"));
    EXPECT_TRUE(endsWith(bass->GetImageAttributeName("img-hover-off"), "imgs/bl_off.png"));
    EXPECT_TRUE(endsWith(bass->GetImageAttributeName("img-pre-selected"), "imgs/bl_pre_selected.png"));
    ASSERT_NE(bass->GetItemIcon(), nullptr);
    EXPECT_TRUE(endsWith(bass->GetItemIcon()->GetImageAttributeName("bg-image"), "icons/bass.svg"));
    EXPECT_EQ(bass->GetItemIcon()->getBounds(), juce::Rectangle<int>(2, 2, 16, 16));

    // An empty image field keeps the item key; a capitalised key never matches.
    std::unique_ptr<MCBBrowserItem> snare = row("Snare", false);
    EXPECT_TRUE(endsWith(snare->GetImageAttributeName("img-on"), "imgs/snare_on.png"));
    EXPECT_TRUE(endsWith(snare->GetItemIcon()->GetImageAttributeName("bg-image"), "icons/sn.svg"));
    std::unique_ptr<MCBBrowserItem> kick = row("Kick", false);
    // The "KICK" line names the same icon as the plain key does, so this result is the same with
    // or without a match. The factory row that follows tells them apart: it gets the default icon,
    // so no entry was found for "kick".
    EXPECT_TRUE(endsWith(kick->GetItemIcon()->GetImageAttributeName("bg-image"), "icons/kick.svg"));
    // Factory content without an icon entry shows the default icon.
    std::unique_ptr<MCBBrowserItem> factoryKick = row("Kick", true);
    EXPECT_TRUE(endsWith(factoryKick->GetItemIcon()->GetImageAttributeName("bg-image"), "icons/vellmar.svg"));
}

TEST(MCBBrowserItem, APreSelectedRowDrawsItsOwnImageAndColoursUntilSelected)
{
    ItemTree built(R"(text-color="FFFFFFFF" text-color-active="FFFF0000" text-color-pre-selected="FF00FF00")");
    ASSERT_EQ(built.error, "");
    std::unique_ptr<MCBBrowserItem> row = built.Row("Acid", 1, false);
    // The copy's name is the declared title plus the row number. Its y is row 1 times the height
    // of 20, with no spacing passed in.
    EXPECT_EQ(row->GetComponentName(), "Item_1");
    EXPECT_EQ(row->getY(), 20);
    row->SetItemState(*built.item, IMCBBrowserItem::kPreSelected);
    // GetState tells how the button is drawn and IsSelected whether the row is chosen. A
    // pre-selection with its own colour turns on the first but not the second.
    EXPECT_TRUE(row->GetState());
    EXPECT_FALSE(row->IsSelected());
    EXPECT_EQ(row->GetCurrentImageKey(), "img-pre-selected");
    EXPECT_EQ(row->GetTextColour(), 0xFF00FF00u);
    row->SetItemState(*built.item, IMCBBrowserItem::kSelected);
    EXPECT_TRUE(row->IsSelected());
    EXPECT_EQ(row->GetCurrentImageKey(), "img-on");
    EXPECT_EQ(row->GetTextColour(), 0xFFFF0000u);
    row->SetItemState(*built.item, IMCBBrowserItem::kNone);
    EXPECT_FALSE(row->GetState());
    EXPECT_EQ(row->GetTextColour(), 0xFFFFFFFFu);
}

TEST(MCBBrowserItem, WithoutPreSelectedColoursAPreSelectionKeepsTheLook)
{
    ItemTree built(R"(text-color="FFFFFFFF" text-color-active="FFFF0000")");
    ASSERT_EQ(built.error, "");
    std::unique_ptr<MCBBrowserItem> row = built.Row("Acid", 0, false);
    // Same call as in the test above, but without text-color-pre-selected the button stays off and
    // keeps its normal text colour.
    row->SetItemState(*built.item, IMCBBrowserItem::kPreSelected);
    EXPECT_FALSE(row->GetState());
    EXPECT_EQ(row->GetTextColour(), 0xFFFFFFFFu);
}

TEST(MCBBrowserItem, OnlyDeletableUserRowsGetADeleteIconAndFoldersASubMenuIcon)
{
    // The children are recognised by the item's title plus a suffix. In a copy the row's own name
    // replaces the title, as in "Item_0_DeleteIcon".
    ItemTree built("", R"(<smartcomponent title="Item_DeleteIcon" x="120" y="0" w="20" h="20"/>)"
                       R"(<smartcomponent title="Item_SubMenuIcon" x="100" y="0" w="20" h="20"/>)"
                       R"(<smartcomponent title="Item_SelectedIcon" x="0" y="0" w="20" h="20"/>)");
    ASSERT_EQ(built.error, "");
    std::unique_ptr<MCBBrowserItem> user = built.Row("Mine", 0, false);
    ASSERT_NE(user->GetDeleteIcon(), nullptr);
    EXPECT_EQ(user->GetDeleteIcon()->GetComponentName(), "Item_0_DeleteIcon");
    EXPECT_FALSE(user->GetDeleteIcon()->isVisible());
    EXPECT_EQ(user->GetSubMenuIcon(), nullptr);
    // Row passes deletable as true here too, so it is the factory flag that withholds the icon.
    EXPECT_EQ(built.Row("Factory", 1, true)->GetDeleteIcon(), nullptr);
    std::unique_ptr<MCBBrowserItem> folder = built.Row("Kits", 2, false, false);
    ASSERT_NE(folder->GetSubMenuIcon(), nullptr);
    // The selected icon shows exactly while the row is selected.
    ASSERT_NE(folder->GetSelectedIcon(), nullptr);
    EXPECT_FALSE(folder->GetSelectedIcon()->isVisible());
    // The sub-menu icon follows the pre-selection: it is visible while the row is both selected
    // and pre-selected, and hidden once the row is merely selected.
    folder->SetItemState(*built.item, IMCBBrowserItem::kSelectedAndPreSelected);
    EXPECT_TRUE(folder->GetSelectedIcon()->isVisible());
    EXPECT_TRUE(folder->GetSubMenuIcon()->isVisible());
    folder->SetItemState(*built.item, IMCBBrowserItem::kSelected);
    EXPECT_FALSE(folder->GetSubMenuIcon()->isVisible());
}

TEST(MCBBrowserItem, ABooleanAttributeMustBeOne)
{
    // The message must name the attribute, so that a wrong value can be found in the XML.
    ItemTree built(R"(image-is-background="yes")");
    EXPECT_NE(built.error.find("image-is-background"), std::string::npos) << built.error;
}

} // namespace Vellmar::DuveZezorizIdo
