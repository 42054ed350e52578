#pragma once

#include "duvezezorizido/src/MultiColumnBrowser/IMCBBrowser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

// FNV-1a, 64 bits, over the key's bytes.
struct MCBItemKeyHash
{
    std::size_t operator()(std::string_view key) const
    {
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (const char c : key)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        return static_cast<std::size_t>(hash);
    }
};

// The multi-column browsers' row item ("MCBBrowsertextitem"): a toggle
// button showing the file-name part of its text, with per-row state images
// and an SVG item icon chosen by the lower-cased item text (mapped through an
// optional ";"-separated conversion file "key;image;icon"), and a selected
// icon shown only while selected. The declared item is a template; copies
// carry everything and never read the file. Message thread.
class MCBBrowserItem : public IMCBBrowserItem
{
public:
    using NameMap = std::unordered_map<std::string, std::string, MCBItemKeyHash>;

    // Item text "Declared_Template"; reads the attributes (CException on bad bools).
    static std::unique_ptr<MCBBrowserItem> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    MCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared, std::string itemText);
    ~MCBBrowserItem() override;

    const AttributesDescription& DescribeAttributes() const override;
    juce::Image GetCurrentDrawable(bool on) const override;
    std::string GetCurrentImageKey() const override;
    void SetSelected(bool selected) override;
    std::unique_ptr<IMCBBrowserItem> Clone(const std::string& text) const override;
    void SetItemState(const IMCBBrowserItem& prototype, int state) override;
    void SetItemText(const std::string& text) override;
    void CreateItemIcons(const IMCBBrowserItem& templ, bool isLeaf, bool deletable) override;
    void ReadAttributes(const xml_tools::Node* node) override;
    void UpdateAfterChildrenLoading() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // The item text lower-cased (ASCII letters only).
    std::string GetItemKey() const;
    SmartComponent* GetSelectedIcon() const { return mSelectedIcon; }
    SmartComponent* GetItemIcon() const { return mItemIcon; }
    const NameMap& GetImageNames() const { return mImageNames; }
    const NameMap& GetIconNames() const { return mIconNames; }

    std::string mImageFolder;
    std::string mImageExtension;
    bool mImageIsBackground = false;
    std::string mIconFolder;
    std::string mItemConversionFile;
    bool mUseDefaultFactoryIcon = true;

private:
    void ReadConversionFile();
    // The key the maps give, when not empty, else the fallback.
    static std::string Mapped(const NameMap& names, const std::string& key, const std::string& fallback);

    NameMap mImageNames;
    NameMap mIconNames;
    SmartComponent* mSelectedIconTemplate = nullptr; // non-owning
    SmartComponent* mSelectedIcon = nullptr;         // owned as a smart child
    SmartComponent* mItemIconTemplate = nullptr;     // non-owning
    SmartComponent* mItemIcon = nullptr;             // owned as a smart child
};

} // namespace Vellmar::DuveZezorizIdo
