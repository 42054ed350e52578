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

} // namespace Vellmar::DuveZezorizIdo
