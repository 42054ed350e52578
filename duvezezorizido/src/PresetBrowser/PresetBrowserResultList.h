#pragma once

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/PresetBrowser/PresetResultList.h"
#include "duvezezorizido/src/PresetBrowser/PresetResultListHeader.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;

// The browser's preset list ("presetbrowserresultlist"): the preset list over
// the browser controller's current results. Until a browser view takes them
// over (SetHandlesRowsItself(false)), it fills its rows from the results
// itself, loads a row activated by a click or a right click, and stores liked
// changes through the controller. Message thread.
class PresetBrowserResultList : public PresetsResultList
{
public:
    // Reads the list style, "display-only-preset-name",
    // "display-only-two-columns" and "featured-icon-middle-offset-x". Throws
    // std::runtime_error "The preset Browser Controller hasn't been created
    // yet" without a browser controller, CException for a bad attribute.
    static std::unique_ptr<PresetBrowserResultList> Create(const xml_tools::Node* node, const std::string& name,
                                                           UIBuilder& builder, IPresetManager* presetManager);

    PresetBrowserResultList(const std::string& name, std::unique_ptr<PresetsResultListController> controller,
                            const ResultListAttribute& style, int columnMode, IPresetManager* presetManager);

    // The row of the preset manager's current preset; -1 without the
    // recommendation mark or when no row stands for it.
    int GetCurrentPresetRow() override;
    bool IsSoundDesignMode() const override;
    virtual void ShowAndFocus();

    // Rows from the browser model's results: name, type ("type > subtype"
    // when it has one), sound designer; liked and featured marks.
    void FillRowsFromResults();
    void SetHandlesRowsItself(bool handles) { handlesRowsItself = handles; }
    bool HandlesRowsItself() const { return handlesRowsItself; }

    void InitAfterAllGUILoaded() override;
    void NotifyRowActivated(int row, int type) override;
    void SetLiked(const std::vector<int>& rows, bool liked) override;

private:
    IPresetManager* presetManager; // not owned, may be null
    bool handlesRowsItself = true;
};

// The browser's header ("presetbrowserresultlistheader"): reads the list
// style, "display-only-two-columns" and "featured-icon-middle-offset-x".
class PresetBrowserResultListHeader : public PresetsResultListHeader
{
public:
    static std::unique_ptr<PresetBrowserResultListHeader> Create(const xml_tools::Node* node, const std::string& name,
                                                                 UIBuilder& builder);

    using PresetsResultListHeader::PresetsResultListHeader;
    ~PresetBrowserResultListHeader() override;
};

} // namespace Vellmar::DuveZezorizIdo
