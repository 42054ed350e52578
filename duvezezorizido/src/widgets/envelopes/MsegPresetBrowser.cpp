/*
 * Shows a sliding window over a longer row of preset buttons and turns a click on one of them into
 * a preset load. Create builds the object from XML, UpdateAfterChildrenLoading finds the children
 * by name, and InitAfterAllGUILoaded checks them against the linked manager, so the calls have to
 * come in that order. The scroll methods change offset, and Layout turns it into visibility,
 * positions and enabled states. A parameter change only moves target, which the next click reads.
 */
#include "duvezezorizido/src/widgets/envelopes/MsegPresetBrowser.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kMsegPresetBrowserSource = "duvezezorizido/src/widgets/MsegPresetBrowser";

} // namespace

std::unique_ptr<MsegPresetBrowser> MsegPresetBrowser::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto browser =
        std::make_unique<MsegPresetBrowser>(name, parameters.generator, std::vector<int32_t>{parameters.paramId});
    ApplyParametersAttributes(node, name, shared, parameters, *browser, false);
    BindViewToParameters(*browser, *browser, parameters);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const int32_t step = SaturatedAtoi(shared.GetAttributeWithConstants("scroll-step", node, style, "1").c_str());
    // The step passes through a signed 64-bit value, so a negative number is sign-extended: -1
    // becomes the largest uint64_t, and ScrollLeft then jumps straight to offset 0.
    browser->scrollStep = static_cast<uint64_t>(static_cast<int64_t>(step));
    browser->indexAtZero = GetNodeAttributeAsBool("index-at-zero", node, style, false, shared.numericConstants);
    browser->buildContext = &shared;
    return browser;
}

MsegPresetBrowser::MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generatorIn,
                                     const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generatorIn, paramIds, this), ISmartComponentListener(name)
{
    RegisterSignal("PresetLoaded", &presetLoaded);
}

MsegPresetBrowser::~MsegPresetBrowser()
{
    // Undoes the listener registrations made in UpdateAfterChildrenLoading. After Forget the list
    // is empty and both pointers are null, so nothing is touched.
    for (SmartComponent* button : presetButtons)
        SmartComponent::RemoveListener(button, this);
    for (SmartComponent* scroll : {left, right})
        if (scroll != nullptr)
            SmartComponent::RemoveListener(scroll, this);
}

SmartComponent* MsegPresetBrowser::DirectChild(const std::string& name) const
{
    for (const ChildEntry& entry : GetSmartChildren())
        if (entry.child != nullptr && entry.child->GetComponentName() == name)
            return entry.child.get();
    return nullptr;
}

void MsegPresetBrowser::UpdateAfterChildrenLoading()
{
    const std::string& name = GetComponentName();
    left = DirectChild(name + "_ScrollLeft");
    if (left == nullptr)
        throw CException("Mseg Preset Browser : No left scroll button defined", kMsegPresetBrowserSource, __LINE__);
    SmartComponent::AddListener(left, this);
    right = DirectChild(name + "_ScrollRight");
    if (right == nullptr)
        throw CException("Mseg Preset Browser : No right scroll button defined", kMsegPresetBrowserSource, __LINE__);
    SmartComponent::AddListener(right, this);
    slotComponents.clear();
    // Numbering starts at 1 and the first missing number ends the series: with Slot1, Slot2 and
    // Slot4 only two slots are found.
    for (int n = 1;; ++n) {
        SmartComponent* slot = DirectChild(name + "_Slot" + std::to_string(n));
        if (slot == nullptr)
            break;
        slotComponents.push_back(slot);
    }
    presetButtons.clear();
    for (int n = 1;; ++n) {
        SmartComponent* button = DirectChild(name + "_Preset" + std::to_string(n));
        if (button == nullptr)
            break;
        SmartComponent::AddListener(button, this);
        presetButtons.push_back(button);
    }
}

void MsegPresetBrowser::InitAfterAllGUILoaded()
{
    if (manager == nullptr)
        throw CException("Mseg Preset Browser : no manager linked.", kMsegPresetBrowserSource, __LINE__);
    // Position k in presetButtons is passed to the manager as preset index k, so the two counts
    // have to agree.
    if (manager->GetFactoryNames().size() != presetButtons.size())
        throw CException("Mseg Preset Browser : Number of buttons and presets don't match.", kMsegPresetBrowserSource,
                         __LINE__);
    if (buildContext != nullptr)
        messagePopup = &buildContext->GetRequiredComponentAs<MessagePopup>("MessagePopup", GetComponentName(), "");
    Layout();
}

void MsegPresetBrowser::Layout()
{
    const uint64_t s = slotComponents.size();
    const uint64_t p = presetButtons.size();
    for (uint64_t k = 0; k < p; ++k) {
        SmartComponent* button = presetButtons[k];
        // Button k is shown when it falls in [offset, offset + s) and takes the bounds of slot k -
        // offset. With 8 buttons, 3 slots and offset 5, buttons 5, 6 and 7 land on slots 0, 1 and
        // 2, and 5 + 3 == 8 disables the right button.
        if (offset <= k && k < offset + s) {
            button->setVisible(true);
            button->toFront(false);
            button->setBounds(slotComponents[k - offset]->getBounds());
        } else {
            button->setVisible(false);
            button->toBack();
        }
    }
    if (left != nullptr)
        left->setEnabled(offset != 0);
    if (right != nullptr)
        right->setEnabled(offset + s != p);
}

void MsegPresetBrowser::UpdateChildrenBounds()
{
    // The base class runs first because Layout copies the slots' current bounds to the buttons.
    // The guard covers calls made before the children are found or after Forget.
    SmartComponent::UpdateChildrenBounds();
    if (!slotComponents.empty() && !presetButtons.empty() && left != nullptr && right != nullptr)
        Layout();
}

bool MsegPresetBrowser::CreateSignal(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return SmartComponent::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool MsegPresetBrowser::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return SmartComponent::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

void MsegPresetBrowser::UpdateViewFromModel(int32_t)
{
    if (!HasController())
        return;
    const int32_t item = GetParameterController(-1).GetItemIndex();
    // Item 2 gives target 1 and item 0 gives -1, which is why target is signed.
    target = indexAtZero ? item : item - 1;
}

void MsegPresetBrowser::ScrollLeft()
{
    if (offset == 0)
        return;
    // Comparing first keeps the unsigned subtraction from wrapping: with step 2, offset 5 goes to
    // 3, 1 and then 0.
    offset = scrollStep < offset ? offset - scrollStep : 0;
    Layout();
}

void MsegPresetBrowser::ScrollRight()
{
    const uint64_t s = slotComponents.size();
    const uint64_t p = presetButtons.size();
    // Fewer buttons than slots: nothing to scroll to.
    if (offset + s >= p)
        return;
    // The early return leaves p > s here, so p - s cannot wrap. It is the last offset that still
    // fills the slots: for 8 buttons and 3 slots, offset 4 with step 2 gives min(5, 6) = 5.
    offset = std::min(p - s, offset + scrollStep);
    Layout();
}

void MsegPresetBrowser::LoadPresetButton(size_t k)
{
    if (manager == nullptr)
        return;
    IUndoSystem* undo = nullptr;
    if (generator != nullptr && generator->GetPresetManager() != nullptr)
        undo = generator->GetPresetManager()->GetUndoSystem();
    // When a transaction is already open, the load joins it, and this call neither ends it nor
    // adds its own signal change.
    const bool began = undo != nullptr && !undo->IsTransactionOpen();
    if (began) {
        undo->BeginTransaction(kUndoName, false);
        juce::Component::SafePointer<SmartComponent> safe(this);
        // The undo system can hold this change after the browser is gone, so the lambda keeps a
        // SafePointer: a deleted browser yields null, the signal is skipped and the change still
        // reports success. The same lambda serves redo and undo.
        const auto fire = [safe] {
            if (auto* browser = dynamic_cast<MsegPresetBrowser*>(safe.getComponent()))
                browser->presetLoaded();
            return true;
        };
        undo->AddLambdaChange(fire, fire, "");
    }
    // A target below 0 reaches the manager as an index out of its range.
    if (manager->LoadPreset(k, static_cast<uint64_t>(target))) {
        presetLoaded();
    } else if (messagePopup != nullptr) {
        messagePopup->Reset(4);
        messagePopup->SetMessage(manager->GetErrorText());
        messagePopup->SetButton(0, "Ok", true, [] { return true; });
        messagePopup->Open();
    }
    if (began)
        undo->EndTransaction(true);
}

void MsegPresetBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == left) {
        ScrollLeft();
        return;
    }
    if (component == right) {
        ScrollRight();
        return;
    }
    const auto found = std::find(presetButtons.begin(), presetButtons.end(), component);
    if (found != presetButtons.end())
        LoadPresetButton(static_cast<size_t>(found - presetButtons.begin()));
}

// Whichever component is deleted, the pointers to the preset buttons and both scroll components
// are dropped together, so the destructor and UpdateChildrenBounds do not follow them.
void MsegPresetBrowser::onSmartComponentDeleted(SmartComponent*) { Forget(); }

void MsegPresetBrowser::Forget()
{
    presetButtons.clear();
    left = nullptr;
    right = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
