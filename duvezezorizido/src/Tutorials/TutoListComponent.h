#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Tutorials/TutoTextFormat.h"

#include "basictools/xml/xml_tools.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Button;
class TutorialAction;

// One category of the tutorial menu.
struct TutoListGroup
{
    std::unique_ptr<SmartComponent> header; // named after the category
    std::vector<std::unique_ptr<Button>> buttons; // named after the tutorials
};

// "tuto-list": the tutorial menu (a title, then per category a header and a
// button per tutorial) and the step panel's controls of "gui-tuto.xml",
// whose clicks drive the runner named "Tutorial". Message thread.
class TutoListComponent : public SmartComponent, public ISmartComponentListener
{
public:
    // Default formats, then those of the node's style children; throws the
    // shared reader's CException for a format missing a required attribute.
    static std::unique_ptr<TutoListComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);
    explicit TutoListComponent(const std::string& name, DeclarativeUI::SShared* shared);
    ~TutoListComponent() override;

    // Binds the runner and the step panel; throws CException for a missing
    // panel part.
    void InitAfterAllGUILoaded() override;
    // One button per name ("Routing Help": only the host's tutorial, else
    // "Unknown Host", else no group); a known category keeps its place.
    void SetGroup(const std::string& category, const std::vector<std::string>& names);
    // The menu's layout; nothing before the runner is bound.
    void UpdateChildrenBounds() override;

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    // The height of the laid-out text's glyphs, whitespace included.
    static float MeasureTextHeight(const std::string& text, const juce::Font& font, float width);

    std::vector<TutoListGroup> mGroups;
    SmartComponent* mTextBox = nullptr;
    SmartComponent* mNextButton = nullptr;
    SmartComponent* mPrevButton = nullptr;
    SmartComponent* mCloseButton = nullptr;
    SmartComponent* mStepsLabel = nullptr;
    std::unique_ptr<SmartComponent> mTitle;
    std::string mNextLabel;
    TutorialAction* mTutorial = nullptr;
    std::array<TutoListTextFormat, kTutoTextStyleCount> mFormats;

private:
    void AddTutorialButton(TutoListGroup& group, const std::string& tutoName);

    DeclarativeUI::SShared* mShared;
};

} // namespace Vellmar::DuveZezorizIdo
