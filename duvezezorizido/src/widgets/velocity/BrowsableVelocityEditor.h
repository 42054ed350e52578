#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/velocity/VelocityCurveFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Button;
class DeprecatedVelocityCurveEditor;
class OkCancelDialog;
class VellmarDialog;
class VelocityCurveBrowserMenu;

// One row of the stored-curve menu: the curve name, and for a User curve a
// delete glyph whose click (the right 7 %) asks the menu to delete the curve.
class VelocityCurvePopupItem : public SmartComponent
{
public:
    static constexpr juce::juce_wchar kDeleteGlyph = 0xE905;

    VelocityCurvePopupItem(const std::string& name, juce::Font iconFont, bool user, VelocityCurveBrowserMenu& menu);

    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    bool IsUser() const { return user; }
    bool ticked = false;
    uint32_t highlightTextColour = 0;

private:
    bool IsHighlightedInMenu() const;

    juce::Font iconFont;
    bool user;
    VelocityCurveBrowserMenu& menu;
};

// The pop-up menu of stored curves that one click builds: header, one row
// per curve (ids from 1), separator, "Save As". Owns its rows.
class VelocityCurveBrowserMenu : public juce::PopupMenu
{
public:
    static constexpr const char* kHeader = "Velocity Curve Presets";
    static constexpr const char* kSaveAs = "Save As";

    VelocityCurveBrowserMenu(juce::Font font, uint32_t hoverColour, uint32_t listTextColour, uint32_t rowTextColour,
                             int rowHeight);

    // The row replaces any row at id - 1.
    void AddProfileItem(int id, const std::string& name, bool user, bool ticked);
    // Removes a User row's file (found through the resource lookup) and the
    // row; a file the lookup cannot find keeps both.
    void DeleteProfile(int id);
    // Header, the remaining rows with ids 1, 2, ..., separator, "Save As".
    void Rebuild();
    void AddSaveAs();

    int GetSaveAsId() const { return saveAsId; }
    const std::vector<std::unique_ptr<VelocityCurvePopupItem>>& GetRows() const { return rows; }
    int GetRowHeight() const { return rowHeight; }
    uint32_t GetHoverColour() const { return hoverColour; }

    bool deleteRequested = false;

private:
    void AddRow(int id, VelocityCurvePopupItem& row);

    std::string userFolder = VelocityCurveFiles::kUserFolderRelative;
    std::vector<std::unique_ptr<VelocityCurvePopupItem>> rows;
    juce::Font font;
    uint32_t hoverColour;
    uint32_t listTextColour;
    uint32_t rowTextColour;
    int rowHeight;
    int saveAsId = 1;
};

// "browsablevelocityeditor": a velocity-curve editor child ("<name> Editor")
// and a list button child ("<name> List Button"), declared in the XML. The
// button's menu loads a stored curve into the editor, deletes User curves
// and saves the editor's curve under a new name in the User folder.
// Message thread; the menu and the dialog run modally from the click.
class BrowsableVelocityEditor : public SmartComponent, public ISmartComponentListener
{
public:
    // The current profile name before any load: the one byte 0xFF.
    static const std::string kNoProfile;

    explicit BrowsableVelocityEditor(const std::string& name);
    ~BrowsableVelocityEditor() override;

    // "browser-text-color", "browser-hover-color" (node, then style).
    static std::unique_ptr<BrowsableVelocityEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared);

    // Throws CException when a child is missing or of another type.
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    void RefreshProfileList();
    // The list button's click: the menu, its deletions, then the load or the dialog.
    void ShowBrowserMenu();
    void LoadProfile(const std::string& name, bool user, int index);
    // OK of the save dialog: the field "velcurve" names the curve.
    bool SaveVelocityCurveFile(VellmarDialog& dialog);
    // Writes the editor's curve as "<name>.vel" in the User folder (created,
    // one level, when missing), overwriting a file of that name. False, with
    // nothing written, for an unsafe name or a failed write.
    bool SaveCurveAs(const std::string& name);
    void OpenSaveDialog();

    const std::vector<VelocityCurveFiles::Profile>& GetProfiles() const { return profiles; }
    const std::string& GetCurrentProfileName() const { return currentProfileName; }
    int GetCurrentProfileIndex() const { return currentProfileIndex; }
    DeprecatedVelocityCurveEditor* GetEditor() const { return editor; }
    Button* GetListButton() const { return listButton; }

    uint32_t browserTextColour = 0;
    uint32_t browserHoverColour = 0;
    // Shows the menu; returns the chosen id (0: dismissed). The default shows
    // it modally at the list button.
    std::function<int(VelocityCurveBrowserMenu&)> runMenu;
    // Runs the save dialog; the default runs it modally.
    std::function<void(OkCancelDialog&)> runDialog;

private:
    SmartComponent* DirectChild(const std::string& name) const;

    DeprecatedVelocityCurveEditor* editor = nullptr; // not owned
    Button* listButton = nullptr;                    // not owned
    std::vector<VelocityCurveFiles::Profile> profiles;
    std::string currentProfileName;
    int currentProfileIndex = -1;
    double rowHeightRatio = 0.0;
};

} // namespace Vellmar::DuveZezorizIdo
