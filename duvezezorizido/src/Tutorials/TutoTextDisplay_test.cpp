/*
 * Builds displays and lists from XML snippets and checks the formats they read, the stacking of
 * the texts and the error for an incomplete format. Expected heights are measured with the fonts
 * at hand instead of being written as pixels, so they hold on machines with different system
 * fonts. Styles that a snippet leaves out are checked against their defaults.
 */
#include "duvezezorizido/src/Tutorials/TutoTextDisplay.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/Tutorials/TutoListComponent.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Create copies the formats and keeps no pointer to the node, so the display can outlive the
// document parsed here.
std::unique_ptr<TutoTextDisplay> MakeTutoDisplay(const std::string& xml, DeclarativeUI::SShared& shared)
{
    const auto document = xml_tools::CreateDocumentFromString(xml, false);
    return TutoTextDisplay::Create(document->root, "Tutorial_TextDisplay", shared);
}

std::unique_ptr<TutoListComponent> MakeTutoList(const std::string& xml, DeclarativeUI::SShared& shared)
{
    const auto document = xml_tools::CreateDocumentFromString(xml, false);
    return TutoListComponent::Create(document->root, "Tutorial_List", shared);
}

// Repeats the measurement of BuildTexts, with the same justification value and the same cut to
// whole pixels. If one of the two changes, the other has to follow, or the heights below no longer
// match.
int TutoTextHeight(const juce::Font& font, const std::string& text, int width)
{
    juce::GlyphArrangement layout;
    layout.addJustifiedText(font, text, 0.0f, 0.0f, static_cast<float>(width), juce::Justification(64));
    return static_cast<int>(layout.getBoundingBox(0, -1, true).getHeight());
}

TEST(TutoTextDisplay, TextsStackInTheirStylesAndAnEmptyListKeepsThem)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DeclarativeUI::SShared shared;
    // "missing.ttf" cannot be loaded, so the title falls back to the default font while its size,
    // colour, gap and case still come from the XML. There is no body child, so style 2 keeps its
    // default size of 26.
    auto display = MakeTutoDisplay(R"(<tuto_text_display><title font="missing.ttf" fontsize="30" text-color="FFFF0000")"
                                   R"( text-y="12" uppercase="1"/></tuto_text_display>)",
                                   shared);
    EXPECT_EQ(display->mFormats[0].fontSize, 30.0f);
    EXPECT_EQ(display->mFormats[0].textColour, juce::Colour(0xFFFF0000));
    EXPECT_TRUE(display->mFormats[0].uppercase);
    EXPECT_EQ(display->mFormats[2].fontSize, 26.0f);

    // The height of 10 is arbitrary; the rebuild replaces it. Only the width counts, as it decides
    // where the lines wrap.
    display->setSize(300, 10);
    display->mTexts = {{0, "Welcome"}, {2, "Play a note on the keyboard to hear the instrument."}};
    display->BuildTexts();
    ASSERT_EQ(display->GetSmartChildren().size(), 2u);
    const SmartComponent* title = display->FindChildByName("TutoTextDisplay_title_0", false);
    const SmartComponent* body = display->FindChildByName("TutoTextDisplay_body_1", false);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    const int titleHeight = TutoTextHeight(juce::Font().withPointHeight(30.0f), "Welcome", 300);
    const int bodyHeight =
        TutoTextHeight(juce::Font().withPointHeight(26.0f), "Play a note on the keyboard to hear the instrument.", 300);
    EXPECT_EQ(title->getBounds(), juce::Rectangle<int>(0, 0, 300, titleHeight));
    EXPECT_EQ(body->getY(), titleHeight + 12);
    // The title's gap of 12 comes from its text-y, and the final 8 is the body's default gap,
    // which is added after the last text too.
    EXPECT_EQ(display->getHeight(), titleHeight + 12 + bodyHeight + 8);

    display->mTexts.clear();
    display->BuildTexts();
    EXPECT_NE(display->FindChildByName("TutoTextDisplay_body_1", false), nullptr);
}

TEST(TutoTextDisplay, OnlyAStylesOwnFormatGivesItsFaceAndEveryTextIsJustified)
{
    juce::ScopedJuceInitialiser_GUI gui;
    laftest::FontResources resources;
    DeclarativeUI::SShared shared;
    const juce::String skin = AFont::GetInstance().GetFont("Inter-Regular.ttf").getTypefaceName();
    const juce::String system = juce::Font().getTypefaceName();
    // With equal typeface names the checks below would pass whichever font was used.
    ASSERT_NE(skin, system);
    // The node's own "font" and "text-justify" are no format: styles without a child keep the default.
    auto display = MakeTutoDisplay(R"(<tuto_text_display font="Inter-Regular.ttf" text-justify="l">)"
                                   R"(<title font="Inter-Regular.ttf" fontsize="30" text-color="FFFF0000" text-y="12"/>)"
                                   R"(</tuto_text_display>)",
                                   shared);
    EXPECT_EQ(display->mFormats[0].font.getTypefaceName(), skin);
    // Starts at 1 because only style 0, the title, has a child of its own in the snippet.
    for (size_t style = 1; style < display->mFormats.size(); ++style)
        EXPECT_EQ(display->mFormats[style].font.getTypefaceName(), system) << style;
    EXPECT_EQ(display->mFormats[2].fontSize, 26.0f);
    display->setSize(300, 10);
    display->mTexts = {{2, "Play a note on the keyboard to hear the instrument."}};
    display->BuildTexts();
    ASSERT_EQ(display->GetSmartChildren().size(), 1u);
    EXPECT_EQ(display->GetSmartChildren()[0].child->GetTextDrawable().GetJustification(),
              TutoTextDisplay::kHorizontallyJustified);

    // The list takes its formats from style children in the same way, and reads text-x as well, 4
    // here. Style 9 has no child and keeps the system face.
    auto list = MakeTutoList(R"(<tuto-list font="Inter-Regular.ttf">)"
                             R"(<body font="Inter-Regular.ttf" fontsize="22" text-color="FFE6E6E6" text-y="12" text-x="4"/>)"
                             R"(</tuto-list>)",
                             shared);
    EXPECT_EQ(list->mFormats[2].font.getTypefaceName(), skin);
    EXPECT_EQ(list->mFormats[2].textX, 4.0f);
    EXPECT_EQ(list->mFormats[9].font.getTypefaceName(), system);
}

TEST(TutoTextDisplay, AFormatWithoutARequiredAttributeFailsTheCreation)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DeclarativeUI::SShared shared;
    try {
        // Only text-y is missing. The reader asks for font, fontsize and text-color first and
        // finds them, and a font that cannot be loaded does not throw, so the error can only be
        // about text-y.
        MakeTutoDisplay(R"(<tuto_text_display><body font="a.ttf" fontsize="3" text-color="FFFFFFFF"/></tuto_text_display>)",
                        shared);
        FAIL() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error), "Attribute (text-y) required not defined");
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
