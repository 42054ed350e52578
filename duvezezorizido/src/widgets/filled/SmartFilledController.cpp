#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/banks/BankImages.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <algorithm>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

SmartFilledController::~SmartFilledController()
{
    for (SimpleFilledComponent* view : std::vector<SimpleFilledComponent*>(mViews))
        view->SetFilterController(nullptr);
}

void SmartFilledController::AddView(SimpleFilledComponent* view)
{
    if (view != nullptr && std::find(mViews.begin(), mViews.end(), view) == mViews.end())
        mViews.push_back(view);
}

void SmartFilledController::RemoveView(SimpleFilledComponent* view)
{
    mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
}

std::vector<std::string> SmartFilledController::GetItems() const
{
    if (mBrowser == nullptr)
        return {};
    return mBrowser->GetBankNames(PresetBrowserController::kAllBanks);
}

void SmartFilledController::SetSelected(const std::string& item, bool selected)
{
    if (selected)
        mSelection.insert(item);
    else
        mSelection.erase(item);
}

std::string SmartFilledController::GetImagePath(const std::string& item) const
{
    try {
        return BankImagePath(mImagesFolder.empty() ? BankPacksFolder() : mImagesFolder, item);
    } catch (const std::runtime_error&) {
        return {};
    }
}

void SmartFilledController::UpdateViews()
{
    ++mUpdateCount;
    for (SimpleFilledComponent* view : mViews)
        view->UpdateFromController();
}

// Operations the filter lists call.

std::vector<std::string> SmartFilledController::GetSelectedItems() const
{
    return {mSelection.begin(), mSelection.end()};
}

void SmartFilledController::ToggleItem(const std::string& name, bool additive, bool)
{
    if (mSelection.count(name) == 0) {
        if (!additive)
            mSelection.clear();
        if (!name.empty())
            mSelection.insert(name);
    } else {
        mSelection.erase(name);
    }
    UpdateViews();
}

void SmartFilledController::SetSelectedItems(const std::vector<std::string>& names, bool)
{
    if (names.empty() && mSelection.empty())
        return;
    mSelection = std::set<std::string>(names.begin(), names.end());
    UpdateViews();
}

bool SmartFilledController::IsMatching(const std::string& name) const
{
    const std::vector<std::string> items = GetItems();
    return std::find(items.begin(), items.end(), name) != items.end();
}

} // namespace Vellmar::DuveZezorizIdo
