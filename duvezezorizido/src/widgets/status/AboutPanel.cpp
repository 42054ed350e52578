/*
 * Fills in the about panel's texts and closes the panel when its content is clicked. Once the
 * children are loaded it finds its widgets by name and listens to the content; later callbacks
 * close the panel, pass the click on, or drop the pointer to a deleted widget.
 */
#include "duvezezorizido/src/widgets/status/AboutPanel.h"

#include "duvezezorizido/src/widgets/CallbackGuard.h"

namespace Vellmar::DuveZezorizIdo {

AboutPanel::AboutPanel(const std::string& name) : ATopLevelComponent(name, kFlags) {}

AboutPanel::~AboutPanel()
{
    // onSmartComponentDeleted clears the pointers of deleted widgets, so one still set here must
    // be told to forget this listener.
    for (SmartComponent* content : {mContent, mScrollableContent})
        if (content != nullptr)
            SmartComponent::RemoveListener(content, this);
}

// Fixed when this source is compiled; rebuilding other sources does not change it.
std::string AboutPanel::BuildTime() { return std::string(__DATE__) + "-" + __TIME__; }

void AboutPanel::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    const std::string& name = GetComponentName();
    const std::pair<const char*, std::string> texts[] = {
        {"_Version", kVersion},
        {"_Name", kProductName},
        {"_BuildArch", std::string("(") + kBuildArchitecture + ")"},
        {"_BuildTime", BuildTime() + "_" + std::to_string(kBuildNumber)},
    };
    for (const auto& [suffix, text] : texts)
        if (SmartComponent* child = FindChildByName(name + suffix, true); child != nullptr && child->GetText().empty())
            child->SetText(text);

    const auto listen = [this](SmartComponent*& member, SmartComponent* found) {
        // Unregisters first, so a repeated call does not listen twice to the same widget.
        if (member != nullptr)
            SmartComponent::RemoveListener(member, this);
        member = found;
        if (member != nullptr)
            SmartComponent::AddListener(member, this);
    };
    listen(mContent, FindChildByName("AboutPanel_Content", false));
    listen(mScrollableContent, FindChildByName("AboutPanel_ScrollableContent", true));
}

void AboutPanel::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    GuardCallback(*this, "click", [&] {
        // Without the null test, a null widget would equal a content pointer that was not found
        // and close the panel.
        if (widget != nullptr && (widget == mContent || widget == mScrollableContent))
            Close();
        else
            ATopLevelComponent::onSmartComponentClicked(widget, e);
    });
}

void AboutPanel::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mContent)
        mContent = nullptr;
    if (widget == mScrollableContent)
        mScrollableContent = nullptr;
    ATopLevelComponent::onSmartComponentDeleted(widget);
}

} // namespace Vellmar::DuveZezorizIdo
