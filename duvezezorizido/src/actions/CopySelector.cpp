#include "duvezezorizido/src/actions/CopySelector.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/widgets/buttons/CopyIcon.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace Names = ActionNames;

CopySelector::CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, int32_t nbComponents)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mGenerator(generator),
      mNbComponents(nbComponents), mContent(static_cast<size_t>(std::max(0, nbComponents)), false)
{
    RegisterSignal(Names::kTrigCopy, &mTrigCopy);
    RegisterSignal(Names::kTrigPaste, &mTrigPaste);
    RegisterSlot<void()>(Names::kPasteDone, [this] { PasteDone(); });
}

CopySelector::~CopySelector()
{
    DisconnectAll();
    for (CopyIcon* icon : mIcons)
        SmartComponent::RemoveListener(icon, this);
}

std::unique_ptr<CopySelector> CopySelector::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end())
        ids.insert(ids.begin(), parameters.paramId);
    const int32_t nbComponents = XMLUtils::GetAttributeWithMax<int32_t>(Names::kNbComponents, node, nullptr, 6,
                                                                        shared.numericConstants, INT32_MAX);
    auto selector = std::make_unique<CopySelector>(name, parameters.generator, ids, nbComponents);
    // Texts and names as written.
    const auto raw = [&](const char* attribute) { return xml_tools::FindAttribute(node, attribute); };
    selector->showOnCopy = SaturatedAtoi(xml_tools::ValueOf(raw(Names::kShowOnCopy)).c_str()) == 1;
    selector->transactionName = xml_tools::ValueOf(raw(Names::kTransactionName));
    if (raw(Names::kCopyText) && raw(Names::kCopiedText) && raw(Names::kPasteText))
        selector->texts = {xml_tools::ValueOf(raw(Names::kCopyText)), xml_tools::ValueOf(raw(Names::kCopiedText)),
                           xml_tools::ValueOf(raw(Names::kPasteText))};
    selector->resetToFirstIndex =
        GetNodeAttributeAsBool(Names::kResetToFirstIndex, node, nullptr, true, shared.numericConstants);
    for (const xml_tools::Node* child = node->first_node(Names::kComponent); child != nullptr;
         child = child->next_sibling(Names::kComponent)) {
        const xml_tools::Attribute* iconName = xml_tools::FindAttribute(child, "name");
        if (iconName == nullptr)
            THROW_CEXCEPTION("[Copy Selector] Component without name attribute in " + name + ".");
        const std::string text = xml_tools::ValueOf(iconName);
        const auto found = shared.components.find(text);
        if (found == shared.components.end() || found->second == nullptr)
            THROW_CEXCEPTION("[Copy Selector] Component " + text + " does not exist.");
        auto* icon = dynamic_cast<CopyIcon*>(found->second);
        if (icon == nullptr)
            THROW_CEXCEPTION("[Copy Selector] Component " + text + " is not an CopyIcon.");
        selector->AddIcon(icon);
    }
    return selector;
}

void CopySelector::AddIcon(CopyIcon* icon)
{
    mIcons.push_back(icon);
    SmartComponent::AddListener(icon, this);
    icon->SetText(texts.copy);
}

bool CopySelector::HasContent(int32_t slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < mContent.size() && mContent[static_cast<size_t>(slot)];
}

IUndoSystem* CopySelector::UndoSystem() const
{
    IPresetManager* presets = mGenerator ? mGenerator->GetPresetManager() : nullptr;
    return presets ? presets->GetUndoSystem() : nullptr;
}

void CopySelector::WriteEntry(size_t position, float value)
{
    if (position < IViewControlled::entries.size() && IViewControlled::entries[position].controller)
        IViewControlled::entries[position].controller->SetValue(value, true);
}

CopyIcon* CopySelector::IconOfIndex(int32_t index) const
{
    for (CopyIcon* icon : mIcons)
        if (icon->index == index)
            return icon;
    return nullptr;
}

void CopySelector::SelectIndex(int32_t index)
{
    if (!IViewControlled::entries.empty() && IViewControlled::entries[0].controller) {
        const int32_t items = IViewControlled::entries[0].controller->GetNbValues();
        const float value = items > 1 ? static_cast<float>(index) / static_cast<float>(items - 1) : 0.0f;
        WriteEntry(0, std::clamp(value, 0.0f, 1.0f));
    }
    mSelectedIndex = index;
    const bool showContent = mMode == 1 && HasContent(mSelectedIndex - 1);
    for (size_t i = 1; i <= mIcons.size(); ++i) {
        const int32_t icon = static_cast<int32_t>(i);
        const bool lit = showContent ? HasContent(icon - 1) : icon == index;
        WriteEntry(i, lit ? 1.0f : 0.0f);
    }
}

void CopySelector::RefreshIcons()
{
    for (CopyIcon* icon : mIcons) {
        if (mMode == 0) {
            icon->SetMode(0);
            icon->SetText(texts.copy);
        } else {
            icon->SetMode(1);
            icon->SetText(icon->index == mSelectedIndex ? texts.copied : texts.paste);
        }
        icon->repaint();
    }
}

void CopySelector::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const auto found = std::find(mIcons.begin(), mIcons.end(), component);
    if (found != mIcons.end())
        ClickIcon((*found)->index);
}

void CopySelector::ClickIcon(int32_t index)
{
    SelectIndex(index);
    if (mMode == 0) {
        mTrigCopy();
        mMode = 1;
        if (showOnCopy)
            for (CopyIcon* icon : mIcons)
                icon->setVisible(true);
        if (CopyIcon* clicked = IconOfIndex(index))
            clicked->StartPulse();
        RefreshIcons();
        return;
    }
    // One transaction per paste: a further target clicked before "PasteDone"
    // writes into the one already open, which "PasteDone" then closes.
    IUndoSystem* undo = UndoSystem();
    if (!mTransactionOpen) {
        if (undo != nullptr && !undo->IsTransactionOpen()) {
            std::string stepName = transactionName.empty() ? GetListenerName() : transactionName;
            if (const size_t at = stepName.find('@'); !transactionName.empty() && at != std::string::npos)
                stepName.replace(at, 1, std::to_string(index));
            mTransactionOpen = true;
            undo->BeginTransaction(stepName, true);
        }
    }
    mTrigPaste();
}

void CopySelector::PasteDone()
{
    if (IUndoSystem* undo = UndoSystem(); undo != nullptr && mTransactionOpen)
        undo->EndTransaction(false);
    mTransactionOpen = false;
    FinishPaste();
}

void CopySelector::HideOthers(const std::vector<CopyIcon*>& kept)
{
    if (!showOnCopy)
        return;
    for (CopyIcon* icon : mIcons)
        if (std::find(kept.begin(), kept.end(), icon) == kept.end() && icon->status != 3)
            icon->setVisible(false);
}

void CopySelector::FinishPaste()
{
    std::vector<CopyIcon*> flashed;
    if (HasContent(mSelectedIndex - 1)) {
        for (CopyIcon* icon : mIcons)
            if (HasContent(icon->index - 1))
                flashed.push_back(icon);
    } else if (CopyIcon* selected = IconOfIndex(mSelectedIndex)) {
        flashed.push_back(selected);
    }
    for (CopyIcon* icon : flashed)
        icon->StartPulse();
    HideOthers(flashed);
    mMode = 0;
    if (resetToFirstIndex)
        SelectIndex(0);
    RefreshIcons();
}

void CopySelector::UpdateViewFromModel(int32_t paramId)
{
    const int32_t position = GetParamIdxFromId(paramId);
    if (position <= mNbComponents)
        return;
    const int32_t slot = position - mNbComponents - 1;
    if (slot < static_cast<int32_t>(mContent.size()))
        mContent[static_cast<size_t>(slot)] = GetParameterControllerAt(static_cast<size_t>(position)).GetValue() > 0.0f;
}

void CopySelector::onSmartComponentDeleted(SmartComponent*) { mIcons.clear(); }

} // namespace Vellmar::DuveZezorizIdo
