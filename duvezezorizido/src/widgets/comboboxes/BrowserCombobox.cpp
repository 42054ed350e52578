#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<BrowserCombobox> BrowserCombobox::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    auto combobox = std::make_unique<BrowserCombobox>(name);
    combobox->SetComboboxViewAttributes(node, shared.GetStyleNode(node), shared);
    if (const xml_tools::Attribute* type = GetNodeAttribute("item-type", node, shared.GetStyleNode(node))) {
        const std::string text(type->value(), type->value_size());
        combobox->itemType = text == "Types" ? kTypes : text == "Packs" ? kPacks : kOtherItems;
    }
    return combobox;
}

std::unique_ptr<SmartComponent> BrowserCombobox::CreateForBuild(UIBuilder& builder, const xml_tools::Node* node,
                                                                const std::string& name, bool&)
{
    std::unique_ptr<BrowserCombobox> combobox = Create(node, name, builder.shared);
    combobox->SetPresetManager(builder.GetPresetManager());
    return combobox;
}

void BrowserCombobox::SetPresetManager(IPresetManager* manager)
{
    presetManager = manager;
    browserController = manager != nullptr ? manager->FindBrowserController() : nullptr;
}

void BrowserCombobox::FillItems()
{
    if (itemType == kTypes) {
        mItems.clear();
        for (const auto& [type, subtypes] : GetSubtypeTable(kOwnInstrumentId))
            mItems.push_back(type);
    } else if (itemType == kPacks && browserController != nullptr) {
        const bool soundDesign = presetManager != nullptr && presetManager->IsSoundDesignMode();
        mItems = browserController->GetBankNames(soundDesign ? PresetBrowserController::kAllBanks
                                                             : PresetBrowserController::kUserBanks);
    }
}

void BrowserCombobox::OpenTypesMenu()
{
    PresetBrowserModel* model = browserController != nullptr ? browserController->GetModel() : nullptr;
    mSubItems.clear();
    std::vector<size_t> totals;
    std::vector<juce::PopupMenu> submenus(mItems.size());
    for (size_t t = 0; t < mItems.size(); ++t) {
        std::vector<std::string> subtypes;
        if (model != nullptr) {
            subtypes = model->GetSubtypesOfType(mItems[t], kOwnInstrumentId);
        } else if (const auto& table = GetSubtypeTable(kOwnInstrumentId); table.count(mItems[t]) != 0) {
            subtypes = table.at(mItems[t]);
        }
        for (const std::string& subtype : subtypes) {
            mSubItems.push_back(subtype);
            submenus[t].addItem(static_cast<int>(mSubItems.size()), subtype);
        }
        totals.push_back(mSubItems.size());
    }
    juce::PopupMenu menu;
    for (size_t t = 0; t < mItems.size(); ++t) {
        submenus[t].addItem(static_cast<int>(mSubItems.size() + 1 + t), kNewEntryLabel);
        menu.addSubMenu(mItems[t], submenus[t]);
    }
    const juce::PopupMenu::Options options =
        juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()).withMaximumNumColumns(1);
    const int result = runMenu ? runMenu(menu, options) : menu.showMenu(options);
    if (result <= 0)
        return;
    const auto chosen = static_cast<size_t>(result);
    if (chosen <= mSubItems.size()) {
        size_t type = 0;
        while (type < totals.size() && totals[type] < chosen)
            ++type;
        newEntryMode = false;
        currentGroup = type < mItems.size() ? mItems[type] : std::string();
        if (mTextBox != nullptr) {
            mTextBox->SetTextBoxText(mSubItems[chosen - 1]);
            mTextBox->OnTextValidated(mSubItems[chosen - 1]);
        }
        OnTextBoxValidated(true);
    } else if (chosen - mSubItems.size() - 1 < mItems.size()) {
        previousGroup = currentGroup;
        currentGroup = mItems[chosen - mSubItems.size() - 1];
        if (mTextBox != nullptr)
            mTextBox->SetTextBoxText("");
        SetTextEditable(true);
        newEntryMode = true;
    }
}

void BrowserCombobox::SetTickedItems(std::vector<std::string> ticked, const std::string& shownInstead)
{
    mTicked = std::move(ticked);
    std::string shown = shownInstead;
    if (shown.empty())
        for (const std::string& item : mTicked)
            shown += (shown.empty() ? "" : ", ") + item;
    SetDisplayedText(shown);
    if (mTextBox != nullptr)
        mTextBox->SetTextBoxText(shown);
}

void BrowserCombobox::OnTextBoxValidated(bool validated)
{
    // An abandoned new entry gives the type back.
    if (validated && itemType == kTypes && mTextBox != nullptr && mTextBox->GetText().empty() &&
        !previousGroup.empty())
        currentGroup = previousGroup;
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onTextBoxEditingFinished(this, validated);
}

BrowserCombobox::BrowserCombobox(const std::string& name) : ComboboxView(name)
{
    RegisterSignal("TextIsEditable", &textIsEditable);
}

void BrowserCombobox::SetTextEditable(bool editable)
{
    if (mTextBox == nullptr)
        return;
    if (!editable) {
        if (mTextBox->IsEditorShown())
            mTextBox->CommitEditorText();
        mTextBox->SetEditorVisible(false);
    }
    mTextBox->GetEditor().setEnabled(editable);
    mTextBox->SetEditable(editable);
    mTextBox->repaint();
    textIsEditable(editable ? 1 : 0);
}

BrowserCombobox::~BrowserCombobox()
{
    if (mTextBox != nullptr && textListener != nullptr)
        SmartComponent::RemoveListener(mTextBox, textListener.get());
}

void BrowserCombobox::SetItems(std::vector<std::string> items)
{
    mItems = std::move(items);
    mSelectedIndex = -1;
}

void BrowserCombobox::SelectItem(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mItems.size())
        return;
    mSelectedIndex = index;
    const std::string& text = mItems[static_cast<size_t>(index)];
    SetDisplayedText(text);
    if (mTextBox != nullptr)
        mTextBox->SetTextBoxText(text);
}

std::string BrowserCombobox::GetEntryText() const
{
    if (mTextBox != nullptr)
        return mTextBox->GetText();
    if (mSelectedIndex >= 0 && static_cast<size_t>(mSelectedIndex) < mItems.size())
        return mItems[static_cast<size_t>(mSelectedIndex)];
    return {};
}

void BrowserCombobox::OpenDropDown()
{
    FillItems();
    if (itemType == kTypes) {
        OpenTypesMenu();
        return;
    }
    if (mItems.empty())
        return;
    const auto ticked = [this](size_t i) {
        if (multipleChoice)
            return std::find(mTicked.begin(), mTicked.end(), mItems[i]) != mTicked.end();
        return static_cast<int>(i) == mSelectedIndex;
    };
    juce::PopupMenu menu;
    for (size_t i = 0; i < mItems.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, mItems[i], true, ticked(i));
    const juce::PopupMenu::Options options =
        juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()).withMaximumNumColumns(1);
    const int result = runMenu ? runMenu(menu, options) : menu.showMenu(options);
    if (result <= 0 || static_cast<size_t>(result) > mItems.size())
        return;
    if (multipleChoice) {
        const std::string& item = mItems[static_cast<size_t>(result - 1)];
        std::vector<std::string> toggled = mTicked;
        const auto found = std::find(toggled.begin(), toggled.end(), item);
        if (found != toggled.end())
            toggled.erase(found);
        else
            toggled.push_back(item);
        SetTickedItems(std::move(toggled));
        OnTextBoxValidated(true);
        return;
    }
    SelectItem(result - 1);
    OnTextBoxValidated(true);
}

const AttributesDescription& BrowserCombobox::DescribeAttributes() const
{
    static const AttributesDescription description = WidgetDescription(*this, "browsercombobox");
    return description;
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    ComboboxView::UpdateAfterChildrenLoading();
    std::function<TextBox*(const juce::Component&)> findBox = [&findBox](const juce::Component& parent) -> TextBox* {
        for (juce::Component* child : parent.getChildren()) {
            if (auto* box = dynamic_cast<TextBox*>(child))
                return box;
            if (TextBox* inner = findBox(*child))
                return inner;
        }
        return nullptr;
    };
    mTextBox = findBox(*this);
    if (mTextBox != nullptr) {
        struct TextListener : ISmartComponentListener
        {
            explicit TextListener(BrowserCombobox& owner) : owner(owner) {}
            void onTextBoxEditingFinished(SmartComponent*, bool validated) override
            {
                owner.OnTextBoxValidated(validated);
            }
            BrowserCombobox& owner;
        };
        textListener = std::make_unique<TextListener>(*this);
        SmartComponent::AddListener(mTextBox, textListener.get());
    }
}

void BrowserCombobox::mouseDown(const juce::MouseEvent& e)
{
    ComboboxView::mouseDown(e);
    if (IsDisabledForEvents() && !reactToMouseWhenDisabled)
        return;
    OpenDropDown();
}

} // namespace Vellmar::DuveZezorizIdo
