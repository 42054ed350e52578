/*
 * Implements a browser list item whose background images and icons are picked by its text. A
 * declared item takes its folders, extension and flags from XML in ReadAttributes, then finds its
 * icon templates and loads the name conversion file in UpdateAfterChildrenLoading, so that order
 * matters. Clone hands these settings, templates and name tables to a new item with its own text,
 * and CreateItemIcons turns them into images and child icons. After that, SetSelected,
 * SetItemState and the mouse handlers only switch the visibility, tint and hover of the icons
 * already made.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserItem.h"

#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An absent attribute gives back the current value, so reading never resets a setting. An
// attribute that is present but empty does replace it with an empty string.
std::string ItemTextAttribute(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                              const std::string& current)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : current;
}

// The fields of a conversion line: empty fields between separators count, a
// final separator adds none.
std::vector<std::string> ConversionFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // "kick;;drum;" gives "kick", "" and "drum": after the last separator start equals the line
    // size and the loop ends. An empty line gives no fields.
    while (start < line.size()) {
        const std::size_t end = line.find(';', start);
        if (end == std::string::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

} // namespace

// The result has its attributes but no icon templates or name tables yet; those come with
// UpdateAfterChildrenLoading.
std::unique_ptr<MCBBrowserItem> MCBBrowserItem::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto item = std::make_unique<MCBBrowserItem>(name, shared, "Declared_Template");
    item->ReadAttributes(node);
    return item;
}

MCBBrowserItem::MCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared, std::string itemText)
    : IMCBBrowserItem(name, shared, std::move(itemText))
{
}

MCBBrowserItem::~MCBBrowserItem() = default;

const AttributesDescription& MCBBrowserItem::DescribeAttributes() const
{
    // Built once, on the first call, and shared by all later callers, so nothing specific to one
    // item may go in. The captured this serves only to reach the base description while the lambda
    // runs.
    static const AttributesDescription description = [this] {
        AttributesDescription d = IMCBBrowserItem::DescribeAttributes();
        d.className = "MCBBrowsertextitem";
        // The entry keeps a pointer to member, not an object, so its getter and setter act on
        // whichever item they are passed.
        const auto text = [](std::string MCBBrowserItem::*member) {
            return WidgetAttributeEntry<MCBBrowserItem>(
                kAttributeString, AttributeValue(std::string()),
                [member](const MCBBrowserItem& item) { return AttributeValue(item.*member); },
                [member](MCBBrowserItem& item, const AttributeValue& value) {
                    item.*member = static_cast<std::string>(value);
                });
        };
        const auto flag = [](bool MCBBrowserItem::*member, bool byDefault) {
            return WidgetAttributeEntry<MCBBrowserItem>(
                kAttributeBool, AttributeValue(byDefault),
                [member](const MCBBrowserItem& item) { return AttributeValue(item.*member); },
                [member](MCBBrowserItem& item, const AttributeValue& value) { item.*member = static_cast<bool>(value); });
        };
        d.Add("image-folder", text(&MCBBrowserItem::mImageFolder));
        d.Add("image-extension", text(&MCBBrowserItem::mImageExtension));
        d.Add("image-is-background", flag(&MCBBrowserItem::mImageIsBackground, false));
        d.Add("icon-folder", text(&MCBBrowserItem::mIconFolder));
        d.Add("item-conversion-file", text(&MCBBrowserItem::mItemConversionFile));
        d.Add("use-default-factory-icon", flag(&MCBBrowserItem::mUseDefaultFactoryIcon, true));
        return d;
    }();
    return description;
}

void MCBBrowserItem::ReadAttributes(const xml_tools::Node* node)
{
    IMCBBrowserItem::ReadAttributes(node);
    const xml_tools::Node* style = mShared->GetStyleNode(node);
    // Folder and file values may hold text constants and are expanded here; the image extension
    // below is taken literally.
    const auto expanded = [this](const std::string& text) {
        return text.empty() ? text : mShared->ExpandTextConstants(text);
    };
    mImageFolder = expanded(ItemTextAttribute("image-folder", node, style, mImageFolder));
    mIconFolder = expanded(ItemTextAttribute("icon-folder", node, style, mIconFolder));
    mItemConversionFile = expanded(ItemTextAttribute("item-conversion-file", node, style, mItemConversionFile));
    mImageExtension = ItemTextAttribute("image-extension", node, style, mImageExtension);
    mImageIsBackground = GetNodeAttributeAsBool("image-is-background", node, style, mImageIsBackground);
    mUseDefaultFactoryIcon = GetNodeAttributeAsBool("use-default-factory-icon", node, style, mUseDefaultFactoryIcon);
}

void MCBBrowserItem::UpdateAfterChildrenLoading()
{
    // Templates are matched by this component's name plus a fixed suffix, so renaming the
    // component in XML means renaming these children too.
    mItemIconTemplate = FindChildByName(GetComponentName() + "_ItemIcon", true);
    mSelectedIconTemplate = FindChildByName(GetComponentName() + "_SelectedIcon", true);
    if (!mItemConversionFile.empty())
        ReadConversionFile();
    IMCBBrowserItem::UpdateAfterChildrenLoading();
}

// Fills the image and icon name tables. A file that can't be found is ignored quietly, while an
// exception is logged and leaves the entries read so far in place.
void MCBBrowserItem::ReadConversionFile()
{
    // Declared outside the try block so that the handler can log it; it is still empty if the
    // failure came before the expansion.
    std::string path;
    try {
        Resources& resources = Resources::GetInstance();
        stlutils::ConstantTable constants;
        // Without a shared folder (an uninstalled product) the names stay as written.
        try {
            const std::string shared = resources.FindSharedFolder();
            // The image folder is appended without a separator, so the shared folder has to end
            // with one: "/s/" gives "/s/ombrel8_images/".
            constants = {{"__SHARED__", shared}, {"IMG_SHARED_PATH_OMBREL8", shared + "ombrel8_images/"}};
        } catch (const std::runtime_error&) {
        }
        path = stlutils::ExpandWithMap(mItemConversionFile, constants);
        // An unchanged path means no constant was replaced, so the name is looked up among the
        // resources. If that fails too, the name is tried as written.
        if (path == mItemConversionFile) {
            resources.EnsureInitialised();
            std::string folder;
            if (resources.FindFile(mItemConversionFile, folder, false))
                path = folder + mItemConversionFile;
        }
        // The error_code overload reports failure without throwing, which keeps a missing file out
        // of the log.
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (error || !std::filesystem::exists(status))
            return;
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            const std::vector<std::string> fields = ConversionFields(line);
            // All three fields are needed. "kick;img;" has only two, since a final separator adds
            // none, and is skipped; "kick;;ico" is kept, and its empty image name makes Mapped use
            // the fallback.
            if (fields.size() < 3 || fields[0].empty())
                continue;
            mImageNames.emplace(fields[0], fields[1]);
            mIconNames.emplace(fields[0], fields[2]);
        }
    } catch (const std::exception&) {
        CLog::Log("gui", 4, "The item conversion file is not valid ", path);
    }
}

// Lowers only A to Z, whatever the locale, and leaves other bytes alone, so UTF-8 text stays
// intact. The conversion file's first column has to be written in this form to match.
std::string MCBBrowserItem::GetItemKey() const
{
    std::string key = mItemText;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// A key mapped to an empty name counts as unmapped, so a conversion line can fill just one of its
// two columns.
std::string MCBBrowserItem::Mapped(const NameMap& names, const std::string& key, const std::string& fallback)
{
    const auto found = names.find(key);
    return found != names.end() && !found->second.empty() ? found->second : fallback;
}

// On without being selected means pre-selected. GetCurrentImageKey applies the same rule to the
// stored state, and the two must stay in step.
juce::Image MCBBrowserItem::GetCurrentDrawable(bool on) const
{
    if (on && !mIsSelected)
        return GetImageAttribute("img-pre-selected");
    return Button::GetCurrentDrawable(on);
}

std::string MCBBrowserItem::GetCurrentImageKey() const
{
    if (state && !mIsSelected)
        return "img-pre-selected";
    return CurrentImageKey();
}

void MCBBrowserItem::SetSelected(bool selected)
{
    IMCBBrowserItem::SetSelected(selected);
    // The two icons swap places only if there is a selected icon; without one the item icon stays
    // visible in both states.
    if (mSelectedIcon != nullptr) {
        mSelectedIcon->setVisible(selected);
        if (mItemIcon != nullptr)
            mItemIcon->setVisible(!selected);
    }
}

// Fields are copied by hand, so a new setting must be added here or clones will lack it. The clone
// refers to the same icon templates but gets no live icons, which CreateItemIcons makes. Copying
// the name tables spares it from reading the conversion file again.
std::unique_ptr<IMCBBrowserItem> MCBBrowserItem::Clone(const std::string& text) const
{
    auto copy = std::make_unique<MCBBrowserItem>("tmp", *mShared, text);
    copy->setBounds(0, 0, getWidth(), getHeight());
    copy->SetParent(GetParent());
    copy->SetRenderContext(GetRenderContext());
    copy->AttributesHolder::CopyAttributesFrom(*this);
    copy->mImageFolder = mImageFolder;
    copy->mImageExtension = mImageExtension;
    copy->mImageIsBackground = mImageIsBackground;
    copy->mIconFolder = mIconFolder;
    copy->mItemConversionFile = mItemConversionFile;
    copy->mUseDefaultFactoryIcon = mUseDefaultFactoryIcon;
    copy->mSelectedIconTemplate = mSelectedIconTemplate;
    copy->mItemIconTemplate = mItemIconTemplate;
    copy->mHasPreSelectedColours = mHasPreSelectedColours;
    copy->mPreSelectedTextColour = mPreSelectedTextColour;
    copy->mPreSelectedBgColour = mPreSelectedBgColour;
    copy->mPreSelectedBorderColour = mPreSelectedBorderColour;
    copy->mImageNames = mImageNames;
    copy->mIconNames = mIconNames;
    copy->mListNames.clear();
    return copy;
}

void MCBBrowserItem::SetItemState(const IMCBBrowserItem& prototype, int state)
{
    if (mItemIcon != nullptr && mItemIconTemplate != nullptr) {
        // Colours come from the template, whose tints this method leaves alone, so repeated state
        // changes don't build on each other.
        const uint32_t normal = mItemIconTemplate->GetTextColour();
        const uint32_t hover = mItemIconTemplate->GetHoverSet().GetTextColour();
        const uint32_t disabled = mItemIconTemplate->GetDisabledSet().GetTextColour();
        // Selected: the normal colour; pre-selected: the dimmed one; else
        // dimmed, lit while hovered.
        const bool selected = state == 2 || state == 3;
        const uint32_t tint = selected ? normal : disabled;
        // In state 1 the hover tint equals the resting one, so the pointer changes nothing; in
        // state 0 it goes from the disabled colour to the hover colour.
        const uint32_t hoverTint = selected ? normal : state == 1 ? disabled : hover;
        mItemIcon->SetImageTintColour(tint);
        mItemIcon->GetHoverSet().SetImageTintColour(hoverTint);
    }
    IMCBBrowserItem::SetItemState(prototype, state);
}

void MCBBrowserItem::SetItemText(const std::string& text)
{
    // Only the last path part is shown: "Drums/Kick" becomes "Kick". "Drums/" leaves nothing after
    // the separator and shows ".", while a wholly empty text stays empty.
    const std::size_t separator = text.find_last_of("/\\");
    std::string shown = separator == std::string::npos ? text : text.substr(separator + 1);
    if (separator != std::string::npos && shown.empty())
        shown = ".";
    if (shown != GetText())
        SmartComponent::SetText(shown);
    textOff = shown;
    UpdateIconLayout();
}

void MCBBrowserItem::CreateItemIcons(const IMCBBrowserItem& templ, bool isLeaf, bool deletable)
{
    IMCBBrowserItem::CreateItemIcons(templ, isLeaf, deletable);
    const std::string key = GetItemKey();
    if (!mImageFolder.empty() && mImageIsBackground) {
        // With folder "img", key "kick" mapped to "k1" and extension ".png", the off image is
        // "img/k1_off.png".
        const std::string prefix = mImageFolder + "/" + Mapped(mImageNames, key, key) + "_";
        // The fallback is tried only when the first image can't be set. Hover falls back to its
        // resting image and pre-selected to "on"; "off" and "on" themselves have none.
        const auto set = [&](const char* attribute, const std::string& name, const std::string& fallback) {
            if (!SetImageAttribute(attribute, prefix + name + mImageExtension, false) && !fallback.empty())
                SetImageAttribute(attribute, prefix + fallback + mImageExtension, true);
        };
        set("img-off", "off", "");
        set("img-hover-off", "hover_off", "off");
        set("img-on", "on", "");
        set("img-hover-on", "hover_on", "on");
        set("img-pre-selected", "pre_selected", "on");
    }
    // A template of another item type has no icon templates to offer, so only the background
    // images are set.
    const auto* source = dynamic_cast<const MCBBrowserItem*>(&templ);
    if (source == nullptr)
        return;
    if (source->mSelectedIconTemplate != nullptr) {
        mSelectedIconTemplate = source->mSelectedIconTemplate;
        mSelectedIcon = CloneChild("_SelectedIcon", *mSelectedIconTemplate);
        // Starts hidden, with the item icon visible, which matches what SetSelected(false) would
        // leave.
        mSelectedIcon->setVisible(false);
    }
    if (source->mItemIconTemplate != nullptr) {
        mItemIconTemplate = source->mItemIconTemplate;
        mItemIcon = CloneChild("_ItemIcon", *mItemIconTemplate);
        mItemIcon->setVisible(true);
        // A mapped name wins even for factory items. Unmapped, "kick" gives "kick.svg", or the
        // fixed factory icon if the item is factory and the flag is on.
        const std::string fallback = mUseDefaultFactoryIcon && mIsFactory ? std::string("vellmar") : key;
        mItemIcon->SetImageAttribute("bg-image", mIconFolder + "/" + Mapped(mIconNames, key, fallback) + ".svg",
                                     true);
        // Starts in the same dimmed tint that SetItemState gives an unselected item.
        mItemIcon->SetImageTintColour(mItemIconTemplate->GetDisabledSet().GetTextColour());
    }
}

void MCBBrowserItem::mouseEnter(const juce::MouseEvent& e)
{
    IMCBBrowserItem::mouseEnter(e);
    if (mItemIcon != nullptr) {
        // Forces the icon into hover while the pointer is anywhere over the item, not just over
        // the icon. The flag is set before the repaint so that the new look is drawn.
        mItemIcon->forcedHover = true;
        if (mItemIcon->GetRepaintsOnMouseActivity())
            mItemIcon->repaint();
        mItemIcon->mouseEnter(e.getEventRelativeTo(mItemIcon));
    }
}

void MCBBrowserItem::mouseExit(const juce::MouseEvent& e)
{
    IMCBBrowserItem::mouseExit(e);
    if (mItemIcon != nullptr) {
        // Undoes mouseEnter; without this the icon would stay lit after the pointer leaves.
        mItemIcon->forcedHover = false;
        if (mItemIcon->GetRepaintsOnMouseActivity())
            mItemIcon->repaint();
        mItemIcon->mouseExit(e.getEventRelativeTo(mItemIcon));
    }
}

} // namespace Vellmar::DuveZezorizIdo
