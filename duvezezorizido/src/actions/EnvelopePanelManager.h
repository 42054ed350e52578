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

// Shows the panel of an envelope editor that matches the selected envelope's
// mode. Parameter 0 is the envelope selector (item 1..envelope count names
// envelope e), parameter e the mode of envelope e.
//
// Two forms: "envelopepanelmanager" has three panels and shows panel m for
// mode item m; "msegpanelmanager" (MsegPanelManager) has two panels and
// optionally two preset panels, showing the second ones when the mode value
// is above 0. With another number of panels nothing is shown or hidden. A
// selector item 0 or above the envelope count names no envelope: nothing
// changes. Message thread.
class EnvelopePanelManager : public IViewControlled,
                             public DeclarativeUI::IRegisterSignalSlotListener,
                             public ISmartComponentListener
{
public:
    enum class Form
    {
        kThreePanels, // "envelopepanelmanager"
        kTwoPanels,   // "msegpanelmanager"
    };

    // Throws CException when the id count is not envelopeCount + 1.
    EnvelopePanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, int envelopeCount, Form form);
    ~EnvelopePanelManager() override;

    // "nb-env", the parameter attributes and the "panel" children. Throws
    // CException (wrong parameter count, unknown or unnamed panel, a fourth
    // panel).
    static std::unique_ptr<EnvelopePanelManager> Create(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    // Throw CException beyond the form's panel count.
    void AddPanel(SmartComponent* panel);
    void AddPresetPanel(SmartComponent* panel);

    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    // Shows panel m (and preset panel m) and hides the others, when the form's
    // full set of panels is declared.
    void ShowPanel(int panel);

    int GetSelectedEnv() const { return mSelectedEnv; }
    int GetShownPanel() const { return mShownPanel; }
    int GetNbEnv() const { return mNbEnv; }

protected:
    // Reads the children and parameters common to both forms.
    static std::unique_ptr<EnvelopePanelManager> CreateForm(const xml_tools::Node* node, const std::string& name,
                                                            DeclarativeUI::SShared& shared, Form form);

private:
    int PanelOfMode(int32_t modeParamId);
    size_t MaxPanels() const { return form == Form::kThreePanels ? 3 : 2; }
    const char* Label() const;

    Form form;
    int mNbEnv = 0;
    int mSelectedEnv = 0;
    int mShownPanel = 0;
    std::vector<SmartComponent*> panels;       // not owned
    std::vector<SmartComponent*> presetPanels; // not owned
    std::vector<int32_t> paramList;
};

// "msegpanelmanager": the two-panel form, with "nb-envs" and "presets"
// children.
class MsegPanelManager : public EnvelopePanelManager
{
public:
    using EnvelopePanelManager::EnvelopePanelManager;

    static std::unique_ptr<EnvelopePanelManager> Create(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);
};

} // namespace Vellmar::DuveZezorizIdo
