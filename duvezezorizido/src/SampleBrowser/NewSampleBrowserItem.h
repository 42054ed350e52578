#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class Button;

// Icon glyphs of the sample browser rows (UTF-8 of private-use code points of
// the icon typeface).
namespace SampleBrowserGlyphs {
inline constexpr const char* kSample = "\xEE\xA8\x96";          // U+EA16
inline constexpr const char* kFolder = "\xEE\xA7\xB2";          // U+E9F2
inline constexpr const char* kRemove = "\xEE\xA8\x8A";          // U+EA0A
inline constexpr const char* kFactoryFolder = "\xEE\xA4\x80";   // U+E900
inline constexpr const char* kUserFolder = "\xEE\xAA\x82";      // U+EA82
inline constexpr const char* kCollapsed = "\xEE\xA9\x88";       // U+EA48
inline constexpr const char* kExpanded = "\xEE\xA9\x86";        // U+EA46
} // namespace SampleBrowserGlyphs

// The colour with its alpha replaced (0..255).
inline uint32_t ColourWithAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }

// What every row of a sample browser list takes from its list. Colours are
// ARGB; kTransparentWhite means none where a colour is optional. Lengths
// marked unscaled are multiplied by the GUI scale when applied.
struct ItemStyle
{
    juce::Font font;
    uint32_t textColour = 0xFFFFFFFFu;
    uint32_t selectedTextColour = 0xFFFFFFFFu;
    int justification = juce::Justification::left;
    int textOffsetX = 0;                           // pixels
    uint32_t overColour = kTransparentWhite;       // hover background of unselected rows
    float borderThickness = 0.0f;                  // pixels; 0 leaves the row's border alone
    uint32_t borderColour = kTransparentWhite;
    uint32_t selectedBorderColour = kTransparentWhite;
    uint32_t backgroundColour = kTransparentWhite;
    uint32_t selectedBackgroundColour = kTransparentWhite;
    float roundedCornerSize = 0.0f;                // pixels; 0 leaves the corners alone
    bool showFileExtensions = true;                // read when a row is made
    bool displayIcons = true;
    float itemHeight = 0.0f;                       // unscaled
    float fontSize = 14.0f;                        // unscaled
    float guiScale = 1.0f;
    float paddingX = -1.0f;                        // unscaled right margin; negative: the list's default
    float paddingY = -1.0f;                        // unscaled gap between rows; negative: none
    std::string sampleIcon = SampleBrowserGlyphs::kSample;
    std::string folderIcon = SampleBrowserGlyphs::kFolder;
};

// One row of a sample browser list: the name of a file, folder or bank (its
// component name: a full path with "/" separators, a bank name or the empty
// entry's label), optional icon glyphs and a remove button shown only while
// the pointer is over the row or one of its children. Rows are made, owned
// and styled by their list; the folder tree keeps its per-row state here.
// Message thread.
class NewSampleBrowserItem : public SmartComponent, public ISmartComponentListener, public MouseEnterGroup
{
public:
    // Told when the user asks to remove a row (its remove button).
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void RequestItemDeletion(NewSampleBrowserItem& row) = 0;
    };

    // folderLogo: an ordinary folder row shows the fixed factory/user glyph
    // (true) or the style's folder icon (false). explorer: a folder-tree row
    // (explorer and expand glyphs, never a remove button). A factory row has a
    // remove button only in the sound-designer mode.
    NewSampleBrowserItem(const std::string& name, bool factory, bool folderLogo, const ItemStyle& style,
                         bool emptyEntry, bool isFolder, bool explorer);
    ~NewSampleBrowserItem() override;

    // Called by the lists after every layout.
    void ApplyStyle(const ItemStyle& style);
    // Text of the row and its icons, the remove button's colours (its resting
    // glyph at alpha 178).
    void SetForegroundColour(uint32_t colour);
    // The whole selection colouring; over colour kTransparentWhite clears the hover background.
    void SetItemColours(uint32_t text, uint32_t border, uint32_t background, uint32_t over);

    // ---- SmartComponent
    void UpdateChildrenBounds() override;

    // ---- MouseEnterGroup
    void mouseEnterGroup(const juce::MouseEvent&) override;
    void mouseExitGroup(const juce::MouseEvent&) override;

    // ---- ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    const std::string& GetItemName() const { return itemName; }
    Button* GetRemoveButton() const { return removeButton.get(); }
    SmartComponent* GetLogo() const { return logo.get(); }
    SmartComponent* GetExplorerIcon() const { return explorerIcon.get(); }
    SmartComponent* GetFolderIcon() const { return folderIcon.get(); }

    bool factory = false;
    bool emptyEntry = false;
    bool isFolder = false;
    // Folder tree only.
    bool collapseRequested = false;
    bool expandRequested = false;
    bool expanded = false;
    uint64_t depth = 0;
    Container* container = nullptr; // non-owning; null: the row cannot be removed

private:
    void ApplyOverColour(uint32_t over);
    std::unique_ptr<SmartComponent> MakeIcon(const std::string& suffix, const std::string& glyph);

    std::string itemName;
    std::unique_ptr<SmartComponent> folderIcon;
    std::unique_ptr<Button> removeButton;
    std::unique_ptr<SmartComponent> logo;
    std::unique_ptr<SmartComponent> explorerIcon;
};

} // namespace Vellmar::DuveZezorizIdo
