/*
 * Builds one row of a sample browser list and keeps its look in step with size, style and pointer.
 * The constructor decides for good which children exist (remove button, logo or the two tree
 * icons), so every later method tests for null. Setting the bounds places the children, and
 * ApplyStyle then measures them to fit the text between icon and button; it therefore has to run
 * after the row has its size. Pointer events show and hide the button, and a click on it is passed
 * to the container, which decides about the deletion.
 */
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserItem.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

juce::Font RowIconFont()
{
    // Rows can be made before the look-and-feel exists; they then take a default font instead of
    // the icon font.
    return ALookAndFeel::HasInstance() ? ALookAndFeel::GetInstance().GetIconFont() : juce::Font();
}

// The file name, or its stem (up to its last dot) without extensions shown.
// "." and "..", and a name whose only dot leads it (".wav", ".cache"), are
// shown whole: cutting at that dot would leave an empty row, which names
// nothing.
std::string RowShownText(const std::string& name, bool withExtension)
{
    const std::filesystem::path path(name);
    return withExtension ? path.filename().string() : path.stem().string();
}

} // namespace

NewSampleBrowserItem::NewSampleBrowserItem(const std::string& name, bool factoryRow, bool folderLogo,
                                           const ItemStyle& style, bool emptyEntryRow, bool folderRow, bool explorer)
    : SmartComponent(name),
      ISmartComponentListener(name),
      MouseEnterGroup(static_cast<juce::Component&>(*this)),
      factory(factoryRow),
      emptyEntry(emptyEntryRow),
      isFolder(folderRow),
      itemName(name)
{
    // A text too long for the width left by ApplyStyle ends in an ellipsis.
    GetTextDrawable().SetEllipsize(true);
    SetText(RowShownText(name, style.showFileExtensions));

    // The sound design flags are read once, while the row is made, so a later change of mode shows
    // only in new rows. A user row has its button whatever the flags say.
    if ((!factory || IPresetManager::ReadSoundDesignModeFlags().soundDesign) && !explorer) {
        removeButton = std::make_unique<Button>(name + "_Remove", false);
        removeButton->SetFont(RowIconFont(), true);
        removeButton->SetText(SampleBrowserGlyphs::kRemove);
        SmartComponent::AddListener(removeButton.get(), this);
        // Added without being made visible: mouseEnterGroup shows it.
        addChildComponent(*removeButton);
    }

    if (!style.displayIcons)
        return;
    // Tree rows, files included, get both icons and never a logo. ApplyStyle relies on this when
    // it takes the icon width from one or the other.
    if (explorer) {
        explorerIcon = MakeIcon("_ExplorerIcon", isFolder ? style.folderIcon : style.sampleIcon);
        folderIcon = MakeIcon("_FolderIcon", isFolder ? SampleBrowserGlyphs::kCollapsed : "");
        // The row takes the clicks on its tree icons.
        explorerIcon->setInterceptsMouseClicks(false, true);
        folderIcon->setInterceptsMouseClicks(false, true);
        addAndMakeVisible(*explorerIcon);
        addAndMakeVisible(*folderIcon);
        return;
    }
    std::string glyph = style.sampleIcon;
    if (isFolder)
        glyph = folderLogo ? (factory ? SampleBrowserGlyphs::kFactoryFolder : SampleBrowserGlyphs::kUserFolder)
                           : style.folderIcon;
    // The logo keeps its own clicks: they do not reach the row.
    logo = MakeIcon("_Logo", glyph);
    addAndMakeVisible(*logo);
}

NewSampleBrowserItem::~NewSampleBrowserItem()
{
    // Stop listening before the button is destroyed below, so that it no longer refers to a row
    // that is going away.
    if (removeButton)
        SmartComponent::RemoveListener(removeButton.get(), this);
    for (SmartComponent* child : {static_cast<SmartComponent*>(removeButton.get()), logo.get(), explorerIcon.get(),
                                  folderIcon.get()})
        if (child != nullptr)
            removeChildComponent(child);
    removeButton.reset();
    logo.reset();
    explorerIcon.reset();
    folderIcon.reset();
}

std::unique_ptr<SmartComponent> NewSampleBrowserItem::MakeIcon(const std::string& suffix, const std::string& glyph)
{
    auto icon = std::make_unique<SmartComponent>(itemName + suffix);
    icon->SetFont(RowIconFont(), true);
    icon->SetText(glyph);
    return icon;
}

void NewSampleBrowserItem::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int w = getWidth();
    const int h = getHeight();
    // Puts a child into a square as high as the row and sizes its glyph as a share of that height:
    // in a 30 pixel row, 0.6 gives 18 and 0.4 gives 12. Children the row does not have are passed
    // over.
    const auto place = [this, h](SmartComponent* child, int x, float textShare) {
        if (child == nullptr)
            return;
        child->SetScaleContext(GetRenderContext());
        child->setBounds(x, 0, h, h);
        child->GetTextDrawable().SetFontSize(textShare * static_cast<float>(h));
    };
    place(removeButton.get(), w - h, 0.6f);
    place(logo.get(), 0, 0.6f);
    // A folder's icon moves right by half a height to leave room for the expand glyph at the left
    // edge; a file's icon starts at the edge.
    place(explorerIcon.get(), isFolder ? h / 2 : 0, 0.6f);
    place(folderIcon.get(), 0, 0.4f);
}

void NewSampleBrowserItem::ApplyStyle(const ItemStyle& style)
{
    SetBackgroundColour(style.backgroundColour);
    SetImageTintColour(style.textColour);
    SetFont(style.font, true);
    GetTextDrawable().SetFontSize(style.guiScale * style.fontSize);
    if (GetTextDrawable().GetJustification() != style.justification)
        GetTextDrawable().SetJustification(style.justification);
    ApplyOverColour(style.overColour);
    if (style.borderThickness > 0.0f) {
        GetBorder().SetThickness(style.borderThickness);
        SetBorderEnabled(true);
    }
    if (style.roundedCornerSize > 0.0f) {
        SetRoundedCorners(15);
        // SetRoundedCornersSize divides by the scale itself.
        SetRoundedCornersSize(style.roundedCornerSize);
    }

    // Stays 0 for a row without a button, so the text may then reach the right edge.
    int removeWidth = 0;
    if (removeButton) {
        removeButton->noAlphaHitTest = true;
        removeButton->textColoursSet = true;
        removeButton->textColourOn = style.textColour;
        removeButton->textHoverColour = style.textColour;
        removeButton->ApplyStateColours();
        // The resting glyph is faint, the hovered one full: 0xFF336699 rests as 0x1A336699. The
        // states are applied again because this colour changed after the first call.
        removeButton->textColourOff = ColourWithAlpha(style.textColour, 26);
        removeButton->ApplyStateColours();
        // The width the last placement gave the button, which is the row's height.
        removeWidth = removeButton->getWidth();
    }

    int iconWidth = 0;
    const int h = getHeight();
    if (logo)
        logo->SetTextColour(style.textColour);
    if (explorerIcon)
        explorerIcon->SetTextColour(style.textColour);
    // The text starts closer than the icon's full square: at height 30 it is moved by 27 for a
    // folder and 12 for a file.
    if (logo)
        iconWidth = static_cast<int>(static_cast<float>(h) * (isFolder ? 0.9f : 0.4f));
    if (folderIcon) {
        folderIcon->SetTextColour(style.textColour);
        // The same for tree rows: at height 30, 24 for a folder and 12 for a file.
        iconWidth = static_cast<int>(static_cast<float>(h) * (isFolder ? 0.8f : 0.4f));
    }

    TextDrawable& text = GetTextDrawable();
    juce::Rectangle<float> bounds = text.GetScaledBounds();
    // In 64 bits: an offset near int's limit leaves no width.
    bounds.setX(static_cast<float>(static_cast<int64_t>(style.textOffsetX) + iconWidth));
    text.SetSubBounds(bounds);
    bounds = text.GetScaledBounds();
    // The width is what icon, button and offset leave over. A 100 pixel file row with a logo, a
    // button and offset 5 gives 100 - 12 - 30 - 5 = 53; a negative result becomes 0.
    bounds.setWidth(static_cast<float>(
        std::max<int64_t>(0, static_cast<int64_t>(getWidth()) - iconWidth - removeWidth - style.textOffsetX)));
    text.SetSubBounds(bounds);
    repaint();
}

void NewSampleBrowserItem::ApplyOverColour(uint32_t over) { SetHoverColour(over); }

void NewSampleBrowserItem::SetForegroundColour(uint32_t colour)
{
    // Changes the text colour only; the tint of images stays as ApplyStyle set it.
    SetTextColour(colour);
    if (logo)
        logo->SetTextColour(colour);
    if (removeButton) {
        removeButton->textColoursSet = true;
        removeButton->textHoverColour = colour;
        removeButton->textColourOn = colour;
        removeButton->ApplyStateColours();
        removeButton->textColourOff = ColourWithAlpha(colour, 178);
        removeButton->ApplyStateColours();
    }
    if (explorerIcon)
        explorerIcon->SetTextColour(colour);
    repaint();
}

void NewSampleBrowserItem::SetItemColours(uint32_t text, uint32_t border, uint32_t background, uint32_t over)
{
    SetForegroundColour(text);
    SetBorderColour(border);
    SetBackgroundColour(background);
    ApplyOverColour(over);
}

void NewSampleBrowserItem::mouseEnterGroup(const juce::MouseEvent&)
{
    // The button is a child and so part of the group: moving from the row onto it does not count
    // as leaving, and it stays visible to be clicked.
    if (removeButton)
        removeButton->setVisible(true);
    forcedHover = true;
    repaint();
}

void NewSampleBrowserItem::mouseExitGroup(const juce::MouseEvent&)
{
    if (removeButton)
        removeButton->setVisible(false);
    forcedHover = false;
    repaint();
}

void NewSampleBrowserItem::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The row only asks. Without a container the click has no effect.
    if (component != nullptr && component == removeButton.get() && container != nullptr)
        container->RequestItemDeletion(*this);
}

void NewSampleBrowserItem::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == nullptr || component != removeButton.get())
        return;
    // Destroyed elsewhere: forget it without deleting it again.
    SmartComponent::RemoveListener(component, this);
    // Once released below, the pointer is null, and the destructor and the style methods skip the
    // button.
    removeChildComponent(component);
    (void)removeButton.release();
}

} // namespace Vellmar::DuveZezorizIdo
