// The item icon's tint: set from the template icon's colours by state, and
// the colour an ".svg" image is drawn in.
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserItem.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The three colours differ from one another, so a tint read back shows which of the template
// icon's colour attributes it came from.
constexpr uint32_t kIconNormal = 0xFF101010u;
constexpr uint32_t kIconHover = 0xFF202020u;
constexpr uint32_t kIconDimmed = 0xFF303030u;

// The fill is black, unlike both colours the first test sets, so a blue or red pixel can only come
// from recolouring.
const char* const kBlackSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#000000"/></svg>)";

TEST(MCBBrowserItemTint, AnSvgImageIsDrawnInTheTintElseInTheTextColour)
{
    guitest::ResourcesFolder resources;
    resources.folder.MakeFile("icons/square.svg", kBlackSquare);
    SmartComponent icon("Icon");
    icon.setBounds(0, 0, 8, 8);
    ASSERT_TRUE(icon.SetImageAttribute("bg-image", "icons/square.svg", true));
    icon.SetTextColour(0xFF0000FFu);
    EXPECT_EQ(icon.GetImageTintColour(), std::nullopt);
    // Each call paints into a new, cleared image, so a reading holds nothing from an earlier
    // colour. The square fills all 8 by 8 pixels, which puts (4, 4) well inside it.
    const auto centre = [&icon] {
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        juce::Graphics g(image);
        icon.PaintDrawables(g);
        return image.getPixelAt(4, 4).getARGB();
    };
    EXPECT_EQ(centre(), 0xFF0000FFu);
    icon.SetImageTintColour(0xFFFF0000u);
    EXPECT_EQ(icon.GetImageTintColour(), 0xFFFF0000u);
    EXPECT_EQ(centre(), 0xFFFF0000u);
}

TEST(MCBBrowserItemTint, TheItemIconFollowsTheTemplateIconsColoursByState)
{
    guitest::ResourcesFolder resources;
    resources.folder.MakeFile("icons/bass.svg", kBlackSquare);
    guitest::Tree tree(R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="140" h="20" list-names="A")"
                       R"( icon-folder="icons"><smartcomponent title="Item_ItemIcon" x="2" y="2" w="16" h="16")"
                       R"( text-color="FF101010" hover-text-color="FF202020" disable-text-color="FF303030"/>)"
                       "</MCBBrowsertextitem>");
    ASSERT_EQ(tree.Build(), "");
    auto& item = tree.As<MCBBrowserItem>("Item");
    std::unique_ptr<IMCBBrowserItem> made = item.Clone("Bass");
    std::unique_ptr<MCBBrowserItem> row(dynamic_cast<MCBBrowserItem*>(made.release()));
    ASSERT_NE(row, nullptr);
    // CopyFrom, SetItemText and CreateItemIcons run in the same order as when a column makes a
    // row. The icon is null-checked before its tint is read.
    row->CopyFrom(item, 0, {});
    row->SetItemText("Bass");
    row->CreateItemIcons(item, true, true);
    SmartComponent* icon = row->GetItemIcon();
    ASSERT_NE(icon, nullptr);
    // A new row's icon is dimmed.
    EXPECT_EQ(icon->GetImageTintColour(), kIconDimmed);

    struct Case
    {
        int state;
        uint32_t normal;
        uint32_t hover;
    };
    // States 1, 2 and 3 give the hover set the same tint as the normal one; state 0 alone sets
    // them apart. It runs last on the same icon, so it also checks that the hover tint separates
    // again after having been equal.
    for (const Case& c : {Case{1, kIconDimmed, kIconDimmed}, Case{2, kIconNormal, kIconNormal},
                          Case{3, kIconNormal, kIconNormal}, Case{0, kIconDimmed, kIconHover}}) {
        SCOPED_TRACE(c.state);
        row->SetItemState(item, c.state);
        EXPECT_EQ(icon->GetImageTintColour(), c.normal);
        EXPECT_EQ(icon->GetHoverSet().GetImageTintColour(), c.hover);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
