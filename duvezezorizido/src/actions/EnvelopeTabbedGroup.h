#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class SmartComponent;

// "env_tabbed_group": shows one of three envelope components by the item of
// a page parameter. Synced ("synced-param", default true), the third page
// has an unsynced and a synced component (components 2 and 3), chosen by a
// second parameter (value >= 0.5: synced). Message thread.
class EnvelopeTabbedGroup : public IViewControlled,
                            public DeclarativeUI::IRegisterSignalSlotListener,
                            public ISmartComponentListener
{
public:
    // Throws CException when the id count is not 2 (synced) or 1, or the
    // component count is not 4 (synced) or 3.
    EnvelopeTabbedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, bool hasSyncParam,
                        const std::vector<SmartComponent*>& components);
    ~EnvelopeTabbedGroup() override;

    // The parameter attributes, "synced-param" and the "envelope" children
    // (attribute "component"; those beyond the fourth are ignored). Throws
    // CException.
    static std::unique_ptr<EnvelopeTabbedGroup> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    int GetCurrentPage() const { return mCurrentPage; }
    bool IsSynced() const { return mIsSynced; }
    bool HasSyncParam() const { return mHasSyncParam; }

private:
    void Show(size_t index, bool shown);
    void ShowSyncVariant();

    std::vector<int32_t> paramList;
    std::vector<SmartComponent*> components; // not owned
    int mCurrentPage = 0;
    bool mIsSynced = false;
    bool mHasSyncParam = true;
};

} // namespace Vellmar::DuveZezorizIdo
