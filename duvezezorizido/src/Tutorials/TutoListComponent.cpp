/*
 * Shows a menu of tutorials grouped by category and turns clicks into calls on a TutorialAction.
 * Create reads the text formats, InitAfterAllGUILoaded binds the action and the step panel,
 * SetGroup fills the groups, and UpdateChildrenBounds styles and stacks whatever the groups hold
 * at that moment. mTutorial is the shared gate: while it is null, layout and clicks do nothing.
 * The object listens to its own tutorial buttons and to three panel controls it does not own, so
 * registrations have to be undone before either side goes away.
 */
#include "duvezezorizido/src/Tutorials/TutoListComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kTutoListSource = "duvezezorizido/src/Tutorials/TutoListComponent";
constexpr int kTutoLeftJustified = 33; // left, vertically centred
}

std::unique_ptr<TutoListComponent> TutoListComponent::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<TutoListComponent>(name, &shared);
    ReadTutoTextFormats(node, shared, list->mFormats, true);
    return list;
}

TutoListComponent::TutoListComponent(const std::string& name, DeclarativeUI::SShared* shared)
    : SmartComponent(name), ISmartComponentListener(name), mShared(shared)
{
}

TutoListComponent::~TutoListComponent()
{
    // These pointers stay null when the panel was not bound, and onSmartComponentDeleted nulls
    // them when a control dies first, hence the test before unregistering.
    for (SmartComponent* part : {mCloseButton, mNextButton, mPrevButton})
        if (part)
            SmartComponent::RemoveListener(part, this);
    // The groups are members and are destroyed after this body, so their buttons are still alive
    // here and can be unregistered.
    for (TutoListGroup& group : mGroups)
        for (auto& button : group.buttons)
            SmartComponent::RemoveListener(button.get(), this);
}

void TutoListComponent::InitAfterAllGUILoaded()
{
    // Without mShared this is a value-initialised iterator that must not be compared or
    // dereferenced; the next line tests mShared first for that reason.
    const auto action = mShared ? mShared->actions.find("Tutorial") : decltype(mShared->actions)::iterator();
    // The cast gives null for an action of another type, which then takes the same path as a
    // missing one.
    mTutorial = mShared && action != mShared->actions.end() ? dynamic_cast<TutorialAction*>(action->second) : nullptr;
    if (!mTutorial) {
        CLog::Log("gui", 3, "Tutorial not found");
        return;
    }
    mTextBox = &mShared->GetRequiredComponent("tuto_TextBox", "gui-tuto.xml", {});
    // The search goes below the direct children, so a part may sit inside a nested container of
    // the text box. A missing part throws instead of returning null, so the code after the four
    // lookups can use the pointers unchecked.
    const auto part = [&](const char* partName, const char* message) {
        SmartComponent* found = mTextBox->FindChildByName(partName, true);
        if (!found)
            THROW_CEXCEPTION_AT(message, kTutoListSource, __LINE__);
        return found;
    };
    mStepsLabel = part("tuto_TextBox_Steps", "tuto_TextBox_Steps in gui-tuto.xml not found .");
    mCloseButton = part("tuto_TextBox_Close", "mTuto_TextBox_Close in gui-tuto.xml not found .");
    mNextButton = part("tuto_TextBox_Next", "mTuto_TextBox_Next in gui-tuto.xml not found .");
    mPrevButton = part("tuto_TextBox_Prev", "mTuto_TextBox_Prev in gui-tuto.xml not found .");
    // Listeners are added only after all four lookups succeeded: a throw above leaves no
    // registration behind, though the parts found before it stay assigned.
    for (SmartComponent* control : {mCloseButton, mNextButton, mPrevButton})
        SmartComponent::AddListener(control, this);
    mNextLabel = mNextButton->GetTextDrawable().GetText();
}

void TutoListComponent::SetGroup(const std::string& category, const std::vector<std::string>& names)
{
    // A group is identified by its header's component name, not by the header's text, which is set
    // only when categories are in use.
    auto group = std::find_if(mGroups.begin(), mGroups.end(),
                              [&](const TutoListGroup& g) { return g.header->GetComponentName() == category; });
    if (group == mGroups.end()) {
        mGroups.push_back({std::make_unique<SmartComponent>(category), {}});
        // push_back may reallocate the vector, so the iterator is taken again instead of reusing
        // the old end.
        group = mGroups.end() - 1;
    } else {
        // The old buttons are unregistered while they still exist; clear() then destroys them,
        // which also takes them off the screen.
        for (auto& button : group->buttons)
            SmartComponent::RemoveListener(button.get(), this);
        group->buttons.clear();
    }
    // When categories are not in use, the header never becomes a child here and serves only as the
    // group's key. Both the action and its flag therefore have to be set before SetGroup for
    // headers to show.
    if (mTutorial && mTutorial->categoriesUsed) {
        group->header->SetText(category);
        group->header->setVisible(true);
        group->header->GetTextDrawable().SetJustification(kTutoLeftJustified);
        addAndMakeVisible(*group->header);
    }
    // At most one button is made here. With host "Cakewalk" and names {"Ableton Live", "Unknown
    // Host"}, the host is not listed, so "Unknown Host" is used; with {"Ableton Live"} alone,
    // neither matches and the whole group is erased. The erase invalidates the iterator, so
    // nothing may touch the group before the return.
    if (category == "Routing Help") {
        const std::string host = mTutorial ? mTutorial->hostName : std::string();
        const auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
        if (!host.empty() && has(host))
            AddTutorialButton(*group, host);
        else if (has("Unknown Host"))
            AddTutorialButton(*group, "Unknown Host");
        else
            mGroups.erase(group);
        return;
    }
    for (const std::string& tutoName : names)
        AddTutorialButton(*group, tutoName);
}

void TutoListComponent::AddTutorialButton(TutoListGroup& group, const std::string& tutoName)
{
    // The component keeps the raw tutorial name, since a click passes it to LoadTutoByName; only
    // the text is the display title, such as "Envelopes" for "04_Envelopes".
    auto button = std::make_unique<Button>(tutoName, false);
    button->SetText(TutorialAction::GetTutoDisplayTitle(tutoName));
    SmartComponent::AddListener(button.get(), this);
    button->setVisible(true);
    // Both states get the list's own background, so the button reads as a plain line of text. The
    // fields are filled before ApplyStateColours is called.
    const uint32_t background = GetBackgroundColour();
    button->backgroundColourOff = button->backgroundColourOn = background;
    button->backgroundColoursSet = true;
    button->ApplyStateColours();
    button->noAlphaHitTest = true;
    button->GetTextDrawable().SetJustification(kTutoLeftJustified);
    addAndMakeVisible(*button);
    // Moving the pointer does not move the button, so the listener and parent links made above
    // stay valid.
    group.buttons.push_back(std::move(button));
}

// Lays the text out in memory, wrapped at the given width, and takes the height of the box around
// the glyphs. The -1 covers all glyphs. Text without glyphs gives 0.
float TutoListComponent::MeasureTextHeight(const std::string& text, const juce::Font& font, float width)
{
    juce::GlyphArrangement layout;
    layout.addJustifiedText(font, juce::String::fromUTF8(text.c_str()), 0.0f, 0.0f, width,
                            juce::Justification::left);
    return layout.getBoundingBox(0, -1, true).getHeight();
}

void TutoListComponent::UpdateChildrenBounds()
{
    if (!mTutorial)
        return;
    const float s = GetScale();
    const int width = getWidth();
    // Heights are measured in unscaled units and multiplied by the scale afterwards. At scale 2 a
    // width of 600 wraps text at 300, and a measured height of 20 becomes 40 pixels.
    const float unscaledWidth = static_cast<float>(width) / s;
    const auto styled = [&](SmartComponent& component, const TutoListTextFormat& format) {
        TextDrawable& text = component.GetTextDrawable();
        text.SetFont(format.font);
        text.SetFontSize(s * format.fontSize);
        text.SetTextColour(format.textColour.getARGB());
        text.SetCase(format.uppercase ? TextDrawable::kUpperCase : TextDrawable::kNoCase);
    };
    const TutoListTextFormat& titleFormat = mFormats[static_cast<size_t>(TutoTextStyle::MainTitle)];
    // The title is recreated on each layout; assigning the new one destroys the old, which removes
    // itself from this component.
    mTitle = std::make_unique<SmartComponent>(mTutorial->listTitle);
    addAndMakeVisible(*mTitle);
    mTitle->SetText(mTutorial->listTitle);
    styled(*mTitle, titleFormat);
    mTitle->GetTextDrawable().SetJustification(kTutoLeftJustified);
    const float titleHeight =
        MeasureTextHeight(mTutorial->listTitle, titleFormat.font.withPointHeight(titleFormat.fontSize), unscaledWidth);
    mTitle->setBounds(static_cast<int>(s * titleFormat.textX), 0, width, static_cast<int>(titleHeight * s));
    // Each term is cut to whole pixels on its own: at scale 2, a title height of 20.4 and a textY
    // of 5 give 40 + 10 = 50.
    int y = static_cast<int>(titleHeight * s) + static_cast<int>(s * titleFormat.textY);

    const TutoListTextFormat& header = mFormats[static_cast<size_t>(TutoTextStyle::Header)];
    const TutoListTextFormat& body = mFormats[static_cast<size_t>(TutoTextStyle::Body)];
    // 204 of 255 is 80 percent opacity.
    const juce::Colour dimmed = body.textColour.withAlpha(static_cast<juce::uint8>(204));
    for (TutoListGroup& group : mGroups) {
        if (mTutorial->categoriesUsed) {
            styled(*group.header, header);
            const int hh = static_cast<int>(
                MeasureTextHeight(group.header->GetTextDrawable().GetText(), header.font.withPointHeight(header.fontSize),
                                  unscaledWidth)
                * s);
            group.header->setBounds(static_cast<int>(s * header.textX), y, width, hh);
            y += static_cast<int>(header.textY * s) + hh;
        }
        for (auto& button : group.buttons) {
            // A button's text colour depends on its state, so it goes through the state colours
            // instead of the styled helper used for the title and headers.
            button->textColourOff = body.textColour.getARGB();
            button->textColourOn = dimmed.getARGB();
            button->textHoverColour = dimmed.getARGB();
            button->textColoursSet = true;
            button->ApplyStateColours();
            button->GetTextDrawable().SetFont(body.font);
            const int bh = static_cast<int>(
                MeasureTextHeight(button->GetTextDrawable().GetText(), body.font.withPointHeight(body.fontSize),
                                  unscaledWidth)
                * s);
            button->setBounds(static_cast<int>(s * body.textX), y, width, bh);
            button->GetTextDrawable().SetFontSize(s * body.fontSize);
            y += bh + static_cast<int>(s * body.textY);
        }
        // The gap after a group is twice the header spacing, also when headers are not shown.
        y += static_cast<int>(header.textY * 2.0f * s);
    }
    // The width is kept and the height follows the content, with at least one pixel.
    setSize(width, std::max(y, 1));
}

void TutoListComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (!mTutorial)
        return;
    // Buttons are matched by address, so equal names in two groups cannot be confused.
    for (const TutoListGroup& group : mGroups)
        for (const auto& button : group.buttons)
            if (button.get() == component) {
                mTutorial->LoadTutoByName(component->GetComponentName());
                return;
            }
    if (component == mCloseButton)
        mTutorial->CloseTuto();
    else if (component == mNextButton)
        mTutorial->GoToStep(1);
    else if (component == mPrevButton)
        mTutorial->GoToStep(0);
}

void TutoListComponent::onSmartComponentDeleted(SmartComponent* component)
{
    // Clearing the pointer keeps the destructor from unregistering at a dead control.
    for (SmartComponent** part : {&mCloseButton, &mNextButton, &mPrevButton})
        if (*part == component)
            *part = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
