/*
 * Carries a row button from its declaration to a click on it. A declared item reads its look from
 * XML and finds its icon children; a row then takes that look, a place in the column's grid and a
 * name in CopyFrom, gets its icons in CreateItemIcons, and is switched between plain, pre-selected
 * and selected by SetItemState. mColumn, mRow and mIsFactory have to be set before those calls,
 * because layout, icon choice and clicks read them. A row keeps no tree node: it reports clicks to
 * the browser as column and row indexes.
 */
#include "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The length is passed explicitly, so the node's name need not end in a zero byte.
std::string ItemNodeTag(const xml_tools::Node* node) { return std::string(node->name(), node->name_size()); }

// Absence is reported as kTransparentWhite, the value the callers compare with to tell whether a
// colour was given. A declared colour of exactly that value therefore counts as absent too.
std::uint32_t ItemColourOrNone(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* style,
                               const DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    if (attribute == nullptr)
        return kTransparentWhite;
    return AColour::ReadColourAttribute(attribute, shared).getARGB();
}

} // namespace

IMCBBrowserItem::IMCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared, std::string itemText)
    : Button(name, true), mShared(&shared), mItemText(std::move(itemText))
{
}

// The icon is held as a smart child by the base, so it still exists while this body runs.
// Unregistering here keeps the listener list from holding a pointer to a destroyed row.
IMCBBrowserItem::~IMCBBrowserItem()
{
    if (mDeleteIcon != nullptr)
        SmartComponent::RemoveListener(mDeleteIcon, this);
}

const AttributesDescription& IMCBBrowserItem::DescribeAttributes() const
{
    // Built once, on the first call, and shared by all items from then on. The entries must
    // therefore not keep a particular item: the lambdas get the item as an argument, and this
    // serves just to reach the base description.
    static const AttributesDescription description = [this] {
        AttributesDescription d = Button::DescribeAttributes();
        d.className = "button";
        // One maker for the three colour entries, told apart by the member pointer. Values travel
        // as 64-bit integers because an opaque colour such as FF00FF00 is 4278255360, too large
        // for a signed 32-bit number.
        const auto colour = [](std::uint32_t IMCBBrowserItem::*member) {
            return WidgetAttributeEntry<IMCBBrowserItem>(
                kAttributeColour, AttributeValue(static_cast<int64_t>(kTransparentWhite)),
                [member](const IMCBBrowserItem& item) { return AttributeValue(static_cast<int64_t>(item.*member)); },
                [member](IMCBBrowserItem& item, const AttributeValue& value) {
                    item.*member = static_cast<std::uint32_t>(static_cast<int64_t>(value));
                    // Recomputed from all three colours rather than set to true, so that taking
                    // back the last one clears the flag again.
                    item.mHasPreSelectedColours = item.mPreSelectedTextColour != kTransparentWhite
                                                  || item.mPreSelectedBgColour != kTransparentWhite
                                                  || item.mPreSelectedBorderColour != kTransparentWhite;
                });
        };
        d.Add("text-color-pre-selected", colour(&IMCBBrowserItem::mPreSelectedTextColour));
        d.Add("bg-color-pre-selected", colour(&IMCBBrowserItem::mPreSelectedBgColour));
        d.Add("border-color-pre-selected", colour(&IMCBBrowserItem::mPreSelectedBorderColour));
        return d;
    }();
    return description;
}

void IMCBBrowserItem::ReadAttributes(const xml_tools::Node* node)
{
    const xml_tools::Node* style = mShared->GetStyleNode(node);
    mListNames = mShared->GetAttributeList("list-names", node, style, ";");
    // An empty list is logged and reading goes on, so the item still gets its looks.
    if (mListNames.empty())
        CLog::Log("GUI", 0, "Mandatory attribute ", "list-names", " not found or is empty for component : ",
                  GetComponentName());
    // Kept in a member as well as applied, since CopyAttributesFrom hands the set on to the rows.
    mToggleAttributes = Button::GetToggleAttribute(node, *mShared);
    SetToggleAttributes(mToggleAttributes);
    mPreSelectedTextColour = ItemColourOrNone("text-color-pre-selected", node, style, *mShared);
    mPreSelectedBgColour = ItemColourOrNone("bg-color-pre-selected", node, style, *mShared);
    mPreSelectedBorderColour = ItemColourOrNone("border-color-pre-selected", node, style, *mShared);
    mHasPreSelectedColours = mPreSelectedTextColour != kTransparentWhite || mPreSelectedBgColour != kTransparentWhite
                             || mPreSelectedBorderColour != kTransparentWhite;
    if (ItemNodeTag(node) == "icon-button"
        || GetNodeAttributeAsBool("is-icon", node, style, false, mShared->numericConstants))
        SetIconAttributes(Button::GetIconAttribute(node, *mShared));
    if (GetNodeAttributeAsBool("switch", node, style, false, mShared->numericConstants)) {
        ButtonSwitchStyle switchStyle;
        Button::GetSwitchAttribute(node, *mShared, switchStyle);
        SetSwitchStyle(switchStyle);
    }
}

// An item named "Item" looks for children "Item_SubMenuIcon" and "Item_DeleteIcon". A pointer that
// is already set, for example one taken over from a template, is kept. One that stays null means
// that rows copied from this item get no such icon.
void IMCBBrowserItem::UpdateAfterChildrenLoading()
{
    if (mSubMenuIconTemplate == nullptr)
        mSubMenuIconTemplate = FindChildByName(GetComponentName() + "_SubMenuIcon", true);
    if (mDeleteIconTemplate == nullptr)
        mDeleteIconTemplate = FindChildByName(GetComponentName() + "_DeleteIcon", true);
    Button::UpdateAfterChildrenLoading();
}

// mIsSelected is more than the toggle state: a row that is merely pre-selected is switched on as
// well, but through Button::SetState, which leaves this flag alone.
void IMCBBrowserItem::SetSelected(bool selected)
{
    Button::SetState(selected);
    mIsSelected = selected;
}

// Selecting a row takes the on background from its prototype again, so a colour that is to last
// has to be set on the prototype as well as on the row.
void IMCBBrowserItem::SetActiveBackground(std::uint32_t argb)
{
    mToggleAttributes.backgroundColourOn = argb;
    SetBackgroundColourActive(argb);
    repaint();
}

void IMCBBrowserItem::SetItemState(const IMCBBrowserItem& prototype, int state)
{
    // Hidden up front for every state; the cases below show the icon again where it belongs.
    if (mSubMenuIcon != nullptr)
        mSubMenuIcon->setVisible(false);
    switch (state) {
    case kNone:
        SetSelected(false);
        break;
    case kPreSelected:
        // Without any pre-selected colour on the prototype, the row keeps its on or off state and
        // its colours.
        if (!prototype.mHasPreSelectedColours)
            break;
        // Each colour is taken by itself: one the prototype does not give leaves the row's present
        // on colour in place.
        if (prototype.mPreSelectedTextColour != kTransparentWhite) {
            textColoursSet = true;
            textColourOn = prototype.mPreSelectedTextColour;
        }
        if (prototype.mPreSelectedBgColour != kTransparentWhite) {
            backgroundColoursSet = true;
            backgroundColourOn = prototype.mPreSelectedBgColour;
        }
        if (prototype.mPreSelectedBorderColour != kTransparentWhite) {
            borderColoursSet = true;
            borderColourOn = prototype.mPreSelectedBorderColour;
        }
        if (mSubMenuIcon != nullptr)
            mSubMenuIcon->setVisible(true);
        Button::SetState(true);
        // Switched on but not selected, the row goes on showing its off text, or its present text
        // if there is no off text.
        if (!mIsSelected) {
            SmartComponent::SetText(textOff.empty() ? GetText() : textOff);
            UpdateIconLayout();
        }
        break;
    case kSelected:
    case kSelectedAndPreSelected:
        // The prototype's own on colours undo a pre-selected look.
        textColourOn = prototype.textColourOn;
        backgroundColourOn = prototype.backgroundColourOn;
        borderColourOn = prototype.borderColourOn;
        if (mSubMenuIcon != nullptr)
            mSubMenuIcon->setVisible(state == kSelectedAndPreSelected);
        SetSelected(true);
        // Comes last, when both the restored on colours and the on state are in place.
        ApplyStateColours();
        break;
    default:
        break;
    }
    repaint();
}

void IMCBBrowserItem::CreateItemIcons(const IMCBBrowserItem& templ, bool isLeaf, bool deletable)
{
    if (!isLeaf && templ.mSubMenuIconTemplate != nullptr) {
        mSubMenuIcon = CloneChild("_SubMenuIcon", *templ.mSubMenuIconTemplate);
        mSubMenuIcon->setVisible(false);
    }
    // A factory row gets a delete icon just in sound-designer mode, which is asked through
    // mColumn; without a column the answer is no. The icons' names are built from the row's name,
    // so CopyFrom has to run first.
    if (templ.mDeleteIconTemplate != nullptr && deletable && (!mIsFactory || InSoundDesignMode())) {
        mDeleteIcon = CloneChild("_DeleteIcon", *templ.mDeleteIconTemplate);
        SmartComponent::AddListener(mDeleteIcon, this);
        mDeleteIcon->setVisible(false);
    }
}

// The declared bounds are unscaled and are multiplied by the row's scale: an icon declared at 120,
// 0 with size 20 x 20 lands at 180, 0 with size 30 x 30 at scale 1.5. Empty declared bounds fall
// back on the template's current ones.
SmartComponent* IMCBBrowserItem::CloneChild(const std::string& suffix, const SmartComponent& templateChild)
{
    auto child = std::make_unique<SmartComponent>(GetComponentName() + suffix);
    SmartComponent* made = child.get();
    made->SetRenderContext(GetRenderContext());
    const float scale = GetScale();
    const juce::Rectangle<int> declared = templateChild.declaredBounds.isEmpty() ? templateChild.getBounds()
                                                                                  : templateChild.declaredBounds;
    made->setBounds(juce::Rectangle<float>(declared.toFloat().getX() * scale, declared.toFloat().getY() * scale,
                                           declared.toFloat().getWidth() * scale,
                                           declared.toFloat().getHeight() * scale)
                        .toNearestInt());
    made->CopyAttributesFrom(templateChild);
    made->imageNames = templateChild.imageNames;
    AddSmartChild(std::move(child));
    // Unlike addAndMakeVisible, this leaves the visibility as it is, so the caller decides when
    // the child shows.
    addChildComponent(made);
    return made;
}

void IMCBBrowserItem::CopyFrom(const IMCBBrowserItem& templ, std::optional<std::uint64_t> row,
                               juce::Point<int> spacing)
{
    LayoutInColumn(templ, spacing);
    // Row 3 of the template "Item" becomes "Item_3". "Template_Item" passes its name on unchanged,
    // so all its rows share it.
    if (!row || templ.GetComponentName() == "Template_Item")
        SetComponentName(templ.GetComponentName());
    else
        SetComponentName(templ.GetComponentName() + "_" + std::to_string(*row));
    CopyAttributesFrom(templ);
}

// Fills a grid row by row. With three items per line, row 7 is at j = 1, k = 2; a 140 x 20
// template at x 0, scale 1 and a spacing of 4 x 2 give x = 144 and y = 44. The template's own y is
// not used, and the spacing is taken as given, without the scale.
void IMCBBrowserItem::LayoutInColumn(const IMCBBrowserItem& templ, juce::Point<int> spacing)
{
    const float scale = GetScale();
    const juce::Rectangle<int> bounds = templ.getBounds();
    const int height = static_cast<int>(std::floor(static_cast<float>(bounds.getHeight()) * scale));
    const int width = static_cast<int>(std::floor(static_cast<float>(bounds.getWidth()) * scale));
    // At least one per line, as a count of zero would make the division below undefined.
    const std::uint64_t perRow = mColumn != nullptr ? std::max<std::uint64_t>(1, mColumn->mColumnCount) : 1;
    const std::uint64_t row = mRow == kNoRow ? 0 : mRow;
    const std::uint64_t j = row % perRow;
    const std::uint64_t k = row / perRow;
    const int x = static_cast<int>(static_cast<float>(bounds.getX()) * scale
                                   + static_cast<float>(j) * static_cast<float>(width + spacing.x));
    const int y = static_cast<int>(static_cast<float>(k) * static_cast<float>(height + spacing.y));
    setBounds(x, y, width, height);
}

void IMCBBrowserItem::CopyAttributesFrom(const IMCBBrowserItem& templ)
{
    mToggleAttributes = templ.mToggleAttributes;
    for (const char* key : {"img-on", "img-hover-on", "img-off", "img-hover-off", "img-disable", "img-pre-selected"}) {
        // The check keeps at() from throwing for an image the template lacks.
        if (templ.HasImageAttribute(key))
            imageNames[key] = templ.imageNames.at(key);
    }
    toggle = templ.toggle;
    textColoursSet = templ.textColoursSet;
    textColourOff = templ.textColourOff;
    textColourOn = templ.textColourOn;
    textHoverColour = templ.textHoverColour;
    textHoverColourOn = templ.textHoverColourOn;
    backgroundColoursSet = templ.backgroundColoursSet;
    backgroundColourOn = templ.backgroundColourOn;
    backgroundColourOff = templ.backgroundColourOff;
    borderColoursSet = templ.borderColoursSet;
    borderColourOn = templ.borderColourOn;
    borderColourOff = templ.borderColourOff;
    borderHoverColour = templ.borderHoverColour;
    borderHoverColourOn = templ.borderHoverColourOn;
    foregroundColour = templ.foregroundColour;
    hoverColourOn = templ.hoverColourOn;
    textOn = templ.textOn;
    iconTextOn = templ.iconTextOn;
    iconTextOff = templ.iconTextOff;
    if (templ.icon.iconOn) {
        icon = templ.icon;
        icon.font = templ.icon.font;
        UpdateIconLayout();
    }
    mPreSelectedTextColour = templ.mPreSelectedTextColour;
    mPreSelectedBgColour = templ.mPreSelectedBgColour;
    mPreSelectedBorderColour = templ.mPreSelectedBorderColour;
    mHasPreSelectedColours = templ.mHasPreSelectedColours;
    // These still point at the template's children, so the template has to outlive any icon making
    // on this row.
    mSubMenuIconTemplate = templ.mSubMenuIconTemplate;
    mDeleteIconTemplate = templ.mDeleteIconTemplate;
    ApplyStateColours();
}

bool IMCBBrowserItem::InSoundDesignMode() const
{
    const IMCBBrowser* browser = Browser();
    return browser != nullptr && browser->IsSoundDesignMode();
}

IMCBBrowser* IMCBBrowserItem::Browser() const { return mColumn != nullptr ? mColumn->mBrowser : nullptr; }

void IMCBBrowserItem::mouseEnter(const juce::MouseEvent& e)
{
    // The mode is asked again here, since it may have changed after the icon was made.
    if (mDeleteIcon != nullptr && (!mIsFactory || InSoundDesignMode()))
        mDeleteIcon->setVisible(true);
    if (mColumn != nullptr)
        mColumn->mouseEnter(e.getEventRelativeTo(mColumn));
    Button::mouseEnter(e);
}

void IMCBBrowserItem::mouseExit(const juce::MouseEvent& e)
{
    // Moving onto the icon also ends the hover of the row beneath it. The position test keeps the
    // icon visible then, or it would vanish before it could be clicked.
    if (mDeleteIcon != nullptr && !mDeleteIcon->getBounds().contains(e.getEventRelativeTo(this).getPosition()))
        mDeleteIcon->setVisible(false);
    Button::mouseExit(e);
}

void IMCBBrowserItem::mouseDown(const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() <= 1)
        Button::mouseDown(e);
}

// Goes past Button's own release handling and sets the state to on, so a click on a row that is
// already on does not switch it off. The second release of a double click stops here;
// mouseDoubleClick deals with it.
void IMCBBrowserItem::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (e.getNumberOfClicks() > 1)
        return;
    SetState(true);
    if (IMCBBrowser* browser = Browser())
        browser->OnItemClicked(mColumn->mColumnIndex, mRow);
}

void IMCBBrowserItem::mouseDoubleClick(const juce::MouseEvent& /*e*/)
{
    if (IMCBBrowser* browser = Browser())
        browser->OnItemDoubleClicked(true);
}

void IMCBBrowserItem::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    // A release after a drag is no click, so dragging across the icon never asks for a removal.
    if (component != mDeleteIcon || e.mouseWasDraggedSinceMouseDown())
        return;
    if (IMCBBrowser* browser = Browser())
        browser->RequestRemoveNode(browser->FindNode(mColumn->mColumnIndex, mRow));
}

void IMCBBrowserItem::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& /*e*/)
{
    if (component != mDeleteIcon)
        return;
    // Keeps the row's hover look while the pointer is over its icon.
    forcedHover = true;
    if (GetRepaintsOnMouseActivity())
        repaint();
}

void IMCBBrowserItem::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e)
{
    if (component != mDeleteIcon)
        return;
    forcedHover = false;
    if (GetRepaintsOnMouseActivity())
        repaint();
    // The event came from the icon, so it is converted to the row's coordinates. mouseExit then
    // hides the icon if the pointer has really left it.
    mouseExit(e.getEventRelativeTo(this));
}

} // namespace Vellmar::DuveZezorizIdo
