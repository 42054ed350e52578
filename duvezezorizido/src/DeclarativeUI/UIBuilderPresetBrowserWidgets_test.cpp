/*
 * Checks that FindPresetBrowserWidgets fills a reference only from a widget with both the expected
 * name and the expected type.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/Button.h"

#include <gtest/gtest.h>

namespace {

using namespace Vellmar::DuveZezorizIdo;

TEST(UIBuilderPresetBrowserWidgets, NamedWidgetsOfTheirKindAreFoundOthersStayEmpty)
{
    // The second widget has the name of the preset library button but is a flex container, so only
    // the type check can keep it out.
    guitest::Tree tree(R"(<button title="All Sounds Button" x="0" y="0" w="10" h="10"/>)"
                       R"(<flex-vertical title="Toolbar_Preset_Lib" x="0" y="20" w="10" h="10"/>)");
    ASSERT_EQ(tree.Build(), "");
    UIBuilder& builder = tree.builder;
    builder.FindPresetBrowserWidgets();
    EXPECT_EQ(builder.allSoundsButton, &tree.As<Button>("All Sounds Button"));
    EXPECT_EQ(builder.searchBar, nullptr);
    EXPECT_EQ(builder.presetLibraryButton, nullptr) << "a widget of another kind";
    EXPECT_EQ(builder.toolbarPreset, nullptr);
    EXPECT_EQ(builder.tagsList, nullptr);

    // A reference already held is kept.
    Button* held = builder.allSoundsButton;
    // Takes only the name out of the map; the widget lives on in the tree. A fresh lookup would
    // now find nothing, so the pointer can only survive by being left alone.
    builder.shared.components.erase("All Sounds Button");
    builder.FindPresetBrowserWidgets();
    EXPECT_EQ(builder.allSoundsButton, held);
}

} // namespace
