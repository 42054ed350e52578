#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class Combobox;

// "exclusive_combobox": discrete parameters with the same items that should
// not share a value. Every item one of them holds is disabled in the target
// comboboxes, except the non-exclusive items ("non-excl-values"); an item is
// enabled again once no parameter holds it. Comboboxes are not owned; one
// being deleted is dropped. Message thread.
class ExclusiveComboboxValue : public IViewControlled,
                               public DeclarativeUI::IRegisterSignalSlotListener,
                               public ISmartComponentListener
{
public:
    // Throws CException when the parameters' item counts differ.
    ExclusiveComboboxValue(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds);
    ~ExclusiveComboboxValue() override;

    static std::unique_ptr<ExclusiveComboboxValue> Create(const xml_tools::Node* node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    // Listens to the combobox and maintains its disabled items.
    void AddTarget(Combobox* combobox);

    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    // The item last seen for the parameter; -1 before its first change.
    int32_t GetCurrentIndex(int32_t paramId) const;
    const std::vector<Combobox*>& GetTargets() const { return mTargets; }

    std::set<int32_t> nonExclusiveValues;

private:
    int32_t ItemCount() const;
    // Another parameter than paramId holds the item.
    bool HeldByOther(int32_t paramId, int32_t item) const;

    std::map<int32_t, int32_t> mCurrentIndex;
    std::vector<Combobox*> mTargets; // null once deleted
};

} // namespace Vellmar::DuveZezorizIdo
