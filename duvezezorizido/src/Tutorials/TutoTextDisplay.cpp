/*
 * Turns a list of styled texts into a column of child components, one for each item, and sizes
 * itself to their total height. Creation copies the style formats out of the XML node once. Each
 * rebuild then drops the old children, measures every item at the current width and places it
 * under the previous one.
 */
#include "duvezezorizido/src/Tutorials/TutoTextDisplay.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
}

std::unique_ptr<TutoTextDisplay> TutoTextDisplay::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    auto display = std::make_unique<TutoTextDisplay>(name);
    std::array<TutoListTextFormat, kTutoTextStyleCount> formats;
    // The shared reader fills the list's richer format; with false it does not ask for "text-x",
    // which this display has no use for.
    ReadTutoTextFormats(node, shared, formats, false);
    for (size_t i = 0; i < formats.size(); ++i)
        display->mFormats[i] = {formats[i].font, formats[i].fontSize, formats[i].textColour, formats[i].textY,
                                formats[i].uppercase};
    return display;
}

TutoTextDisplay::TutoTextDisplay(const std::string& name) : SmartComponent(name) {}

TutoTextDisplay::~TutoTextDisplay() = default;

void TutoTextDisplay::BuildTexts()
{
    if (mTexts.empty() || mBuilding)
        return;
    // Set before the children are touched, so a nested call returns at once instead of deleting
    // children that are still being placed.
    mBuilding = true;
    DeleteAllSmartChildren();
    const float scale = GetScale();
    const int width = getWidth();
    int y = 0;
    for (size_t i = 0; i < mTexts.size(); ++i) {
        const TutoText& item = mTexts[i];
        // The index keeps names distinct when a style repeats, as in "TutoTextDisplay_body_1".
        auto child = std::make_unique<SmartComponent>("TutoTextDisplay_" + std::string(TutoTextStyleName(item.style))
                                                      + "_" + std::to_string(i));
        if (item.style == static_cast<int32_t>(TutoTextStyle::Image)) {
            child->SetImageAttribute("bg-image", "bitmap/tutorials/" + item.text, true);
            int imageWidth = 0;
            int imageHeight = 0;
            int height = 0;
            // Keeps the image's proportions: 600 x 300 in a display 300 wide gets a height of 150.
            // An image whose size is unknown, or whose width is 0, gets height 0 and takes no
            // room.
            if (child->GetImageAttributeSize("bg-image", imageWidth, imageHeight) && imageWidth > 0)
                height = static_cast<int>(static_cast<float>(imageHeight)
                                          * (static_cast<float>(width) / static_cast<float>(imageWidth)));
            child->setBounds(0, y, width, height);
            y += height;
        } else {
            // A style outside the table uses format 0 rather than reading past the array.
            const size_t style = item.style >= 0 && item.style < kTutoTextStyleCount ? static_cast<size_t>(item.style)
                                                                                       : 0;
            const TutoDisplayTextFormat& format = mFormats[style];
            const float points = scale * format.fontSize;
            const juce::Font font = format.font.withPointHeight(points);
            juce::GlyphArrangement layout;
            layout.addJustifiedText(font, juce::String::fromUTF8(item.text.c_str()), 0.0f, 0.0f,
                                    static_cast<float>(width), juce::Justification(kHorizontallyJustified));
            // Measured with the same font, width and justification as the child gets below, so the
            // wrapped lines fit its bounds. The fraction is cut off.
            const int height = static_cast<int>(layout.getBoundingBox(0, -1, true).getHeight());
            child->SetText(item.text);
            child->setBounds(0, y, width, height);
            TextDrawable& text = child->GetTextDrawable();
            text.SetFont(font);
            text.SetFontSize(points);
            text.SetJustification(kHorizontallyJustified);
            text.SetFitting(TextDrawable::kFitted);
            text.SetTextColour(format.textColour.getARGB());
            text.SetCase(format.uppercase ? TextDrawable::kUpperCase : TextDrawable::kNoCase);
            // textY is the gap below the text and grows with the scale: 12 at scale 2 adds 24.
            // Images add no gap.
            y += height + static_cast<int>(scale * format.textY);
        }
        child->setVisible(true);
        addAndMakeVisible(*child);
        // The move empties child, so this has to be its last use.
        AddSmartChild(std::move(child));
    }
    setSize(getWidth(), y);
    mBuilding = false;
}

} // namespace Vellmar::DuveZezorizIdo
