#include "duvezezorizido/src/MultiColumnBrowser/MCBDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBTreeNode.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSelectedItemRole = "selected-item";

// "selected-item" first, then the titles of the other declared parameters.
std::vector<std::string> DispatcherRoles(const std::vector<std::string>& titles)
{
    std::vector<std::string> roles{kSelectedItemRole};
    for (const std::string& title : titles)
        if (std::find(roles.begin(), roles.end(), title) == roles.end())
            roles.push_back(title);
    return roles;
}

// The argument-less slots of the browsers that act on the active one.
bool IsForwardedSlot(const std::string& name)
{
    static const char* const kNames[] = {"Previous", "Next", "NavigateToPrevious", "NavigateToNext", "Validate",
                                         "Back", "ToggleVisibleBrowser", "SelectRandom", "RefreshData"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&name](const char* known) { return name == known; });
}

} // namespace

MCBDispatcher::MCBDispatcher(const std::string& name, DeclarativeUI::SShared& shared,
                             const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                             std::string defaultBrowser)
    : SmartComponent(name),
      IViewControlledWithParamList(shared.parameterControllerGenerator, this, DispatcherRoles(titles), paramIds,
                                   titles),
      mDefaultBrowser(std::move(defaultBrowser))
{
}

MCBDispatcher::~MCBDispatcher()
{
    for (IMCBBrowser* browser : mBrowsers)
        browser->SetListener(nullptr);
}

std::unique_ptr<MCBDispatcher> MCBDispatcher::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids;
    std::vector<std::string> titles;
    if (parameters.paramTitles.size() == parameters.paramIds.size()) {
        ids = parameters.paramIds;
        titles = parameters.paramTitles;
    }
    // An untitled parameter is the one whose text names a node.
    if (parameters.paramId != -1 && std::find(titles.begin(), titles.end(), kSelectedItemRole) == titles.end()) {
        ids.insert(ids.begin(), parameters.paramId);
        titles.insert(titles.begin(), kSelectedItemRole);
    }
    std::string defaultBrowser = shared.ExpandTextConstants(
        GetNodeAttributeAsString("default-browser", node, shared.GetStyleNode(node), ""));
    return std::make_unique<MCBDispatcher>(name, shared, ids, titles, std::move(defaultBrowser));
}

// ---- Active browser

bool MCBDispatcher::IsActive(const IMCBBrowser* browser) const
{
    return browser != nullptr && mActiveIndex && *mActiveIndex < mBrowsers.size() && mBrowsers[*mActiveIndex] == browser;
}

IMCBBrowser* MCBDispatcher::GetActiveBrowser() const
{
    if (mActiveIndex && *mActiveIndex < mBrowsers.size())
        return mBrowsers[*mActiveIndex];
    if (!mBrowsers.empty())
        CLog::Log("gui", 4, GetComponentName(), " has no active browser.");
    return nullptr;
}

void MCBDispatcher::SetActiveBrowser(std::uint64_t index)
{
    if (mActiveIndex == index)
        return;
    mActiveIndex = index;
    for (std::size_t i = 0; i < mBrowsers.size(); ++i) {
        if (i == index)
            mBrowsers[i]->Open();
        else
            mBrowsers[i]->setVisible(false);
    }
    if (mActiveBrowserChanged)
        (*mActiveBrowserChanged)(static_cast<int>(index));
}

void MCBDispatcher::SetActiveBrowserByName(const std::string& name)
{
    for (std::size_t i = 0; i < mBrowsers.size(); ++i)
        if (mBrowsers[i]->GetComponentName() == name)
            SetActiveBrowser(i);
}

// ---- SmartComponent

void MCBDispatcher::UpdateAfterChildrenLoading()
{
    mBrowsers.clear();
    for (const ChildEntry& entry : GetSmartChildren())
        if (auto* browser = dynamic_cast<IMCBBrowser*>(entry.child.get()))
            mBrowsers.push_back(browser);
    if (!mDefaultBrowser.empty())
        SetActiveBrowserByName(mDefaultBrowser);
    for (IMCBBrowser* browser : mBrowsers)
        browser->SetListener(this);
}

void MCBDispatcher::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (isShowing())
        Close();
}

void MCBDispatcher::Open()
{
    setVisible(true);
    IMCBBrowser* active = GetActiveBrowser();
    for (IMCBBrowser* browser : mBrowsers) {
        if (browser == active)
            browser->Open();
        else
            browser->Close();
    }
}

bool MCBDispatcher::keyPressed(const juce::KeyPress& key)
{
    IMCBBrowser* active = GetActiveBrowser();
    return active != nullptr && active->keyPressed(key);
}

void MCBDispatcher::ForwardSlot(const std::string& name)
{
    IMCBBrowser* active = GetActiveBrowser();
    if (active == nullptr)
        return;
    if (const std::optional<std::function<void()>> slot = active->GetSlotAs<void()>(name))
        (*slot)();
}

std::unique_ptr<MCBDispatcher::TextSignal>* MCBDispatcher::ForwardedSignal(const std::string& name)
{
    if (name == "ItemNameChanged")
        return &mItemNameChanged;
    if (name == "ParentItemNameChanged")
        return &mParentItemNameChanged;
    if (name == "FirstColumnItemNameChanged")
        return &mFirstColumnItemNameChanged;
    if (name == "ItemPathChanged")
        return &mItemPathChanged;
    return nullptr;
}

bool MCBDispatcher::CreateSignal(const std::string& name)
{
    if (std::unique_ptr<TextSignal>* forwarded = ForwardedSignal(name)) {
        *forwarded = std::make_unique<TextSignal>();
        RegisterSignal(name, forwarded->get());
        return true;
    }
    if (name == "ActiveBrowserChanged") {
        mActiveBrowserChanged = std::make_unique<Signal<void(int)>>();
        RegisterSignal(name, mActiveBrowserChanged.get());
        return true;
    }
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return SmartComponent::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool MCBDispatcher::CreateSlot(const std::string& name)
{
    if (name == "CloseBrowser" || name == "OpenBrowser") {
        const bool open = name == "OpenBrowser";
        RegisterSlot<void()>(name, [this, open] {
            if (IMCBBrowser* active = GetActiveBrowser())
                open ? active->Open() : active->Close();
        });
        return true;
    }
    if (IsForwardedSlot(name)) {
        RegisterSlot<void()>(name, [this, name] { ForwardSlot(name); });
        return true;
    }
    if (name == "ChangeActiveBrowserIndex") {
        RegisterSlot<void(int)>(name, [this](int index) {
            // A negative index is outside the list.
            SetActiveBrowser(static_cast<std::uint64_t>(static_cast<std::int64_t>(index)));
        });
        return true;
    }
    if (name == "ChangeActiveBrowserString") {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetActiveBrowserByName(text); });
        return true;
    }
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return SmartComponent::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

// ---- IViewControlled

void MCBDispatcher::UpdateViewFromModel(int32_t paramId)
{
    const int32_t selected = GetParamIdFromIdx(kSelectedItem);
    if (selected == -1 || paramId != selected)
        return;
    // A data parameter's text is zero-padded to its size.
    std::string text = GetParameterController(paramId).GetDataAsString();
    text.resize(std::min(text.size(), text.find('\0')));
    if (text.empty())
        return;
    const MCBTreeNode::Predicate named = [&text](MCBTreeNode* node) { return node->GetFullPath(false) == text; };
    for (std::size_t i = 0; i < mBrowsers.size(); ++i) {
        const MCBTreeNode* root = mBrowsers[i]->GetRoot();
        if (root == nullptr)
            continue;
        const auto& children = root->GetChildren();
        const bool holds = std::any_of(children.begin(), children.end(), [&named](const auto& child) {
            return child && (named(child.get()) || MCBTreeNode::AnyDescendant(child.get(), named));
        });
        if (holds) {
            SetActiveBrowser(i);
            return;
        }
    }
}

// ---- IMCBBrowser::Listener

void MCBDispatcher::OnBrowserSignal(IMCBBrowser* browser, const std::string& signal, const std::string& text)
{
    if (!IsActive(browser))
        return;
    std::unique_ptr<TextSignal>* forwarded = ForwardedSignal(signal);
    if (forwarded == nullptr) {
        CLog::Log("gui", 4, "Signal not found for browser ", GetComponentName(), " : ", signal);
        return;
    }
    if (*forwarded)
        (**forwarded)(text);
}

void MCBDispatcher::OnBrowserClicked(IMCBBrowser* browser)
{
    if (browser != nullptr && !IsActive(browser))
        SetActiveBrowserByName(browser->GetComponentName());
}

void MCBDispatcher::OnBrowserCloseRequested(IMCBBrowser* browser)
{
    if (IsActive(browser) && browser->isVisible())
        Close();
}

} // namespace Vellmar::DuveZezorizIdo
