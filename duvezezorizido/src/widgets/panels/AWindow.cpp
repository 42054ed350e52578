/*
 * Adds a title bar, a separator line and a close button to the overlay panel. Create reads and
 * checks the window's attributes before the object exists, then the base class reads its own from
 * the same node. The constructor prepares the button, UpdateAfterChildrenLoading places it and
 * hands it to the child list, and PaintDrawables draws the bar in proportion to the current
 * height. Clicks on the button arrive through the listener interface that the base class already
 * uses for its overlay.
 */
#include "duvezezorizido/src/widgets/panels/AWindow.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <exception>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The close cross of the symbol font.
constexpr juce::juce_wchar kCloseGlyph = 0xE905;
// The tallest title bar a window takes.
constexpr int32_t kMaxTitleHeight = 16384;

// A size of 0 stands for a side derived from the title height. A height of 60 gives 50, while 50
// and anything lower give 40.
int32_t CloseButtonSide(const AWindow::Attributes& attributes)
{
    // max(title height - 10, 40) without the subtraction's overflow.
    return attributes.closeButtonSize != 0 ? attributes.closeButtonSize
           : attributes.titleHeight > 50   ? attributes.titleHeight - 10
                                           : 40;
}

} // namespace

// Values come from the node or its style, with the defaults of Attributes or the colour table as
// fallback. window-title is the one attribute that must be present. A bad value throws before a
// window has been created.
AWindow::Attributes AWindow::ReadAttributes(const xml_tools::Node* node, const std::string& name,
                                            DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const AColour& table = AColour::GetInstance();
    const auto colour = [&](const char* attribute, juce::Colour fallback) {
        return AColour::ReadColourAttributeOrDefault(attribute, node, styleNode, fallback, shared).getARGB();
    };
    const auto& constants = shared.numericConstants;
    Attributes attributes;
    attributes.title = XMLUtils::GetRequiredAttribute(shared, "window-title", node, styleNode, name);
    // The title bar lies within the window's own pixels: a height no screen
    // holds is refused, as the renderer cannot place the close button there.
    attributes.titleHeight = XMLUtils::GetAttributeWithMax<int32_t>("title-height", node, styleNode,
                                                                    attributes.titleHeight, constants, kMaxTitleHeight);
    attributes.showCloseButton =
        GetNodeAttributeAsBool("show-close-button", node, styleNode, attributes.showCloseButton, constants);
    attributes.titleBackgroundColour = colour("title-bg-color", table.GetColour("window-title-bg"));
    attributes.titleTextColour = colour("title-text-color", table.GetColour("window-title-text"));
    attributes.separatorColour = colour("title-separator-color", table.GetColour("window-title-text-inactive"));
    attributes.titleTextX =
        XMLUtils::GetAttributeWithMax<float>("title-text-x", node, styleNode, attributes.titleTextX, constants, FLT_MAX);
    // Negative centres; an inset is cast to pixels.
    if (!(attributes.titleTextX < 0.0f) && !FitsInt(attributes.titleTextX))
        THROW_CEXCEPTION(name + ": title-text-x is not finite or out of the integer range.");
    attributes.closeButtonHoverColour =
        colour("close-button-hover-color", juce::Colour(attributes.closeButtonHoverColour));
    attributes.closeButtonSize = XMLUtils::GetAttributeWithMax<int32_t>(
        "close-button-size", node, styleNode, attributes.closeButtonSize, constants, INT_MAX);
    return attributes;
}

std::unique_ptr<AWindow> AWindow::Create(const xml_tools::Node* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    auto window = std::make_unique<AWindow>(name, ReadAttributes(node, name, shared));
    window->SetAttributesFromXML(node, name, shared);
    return window;
}

// The button is created here, but ownedCloseButton keeps it until UpdateAfterChildrenLoading hands
// it over. The plain closeButton pointer serves before and after that move.
AWindow::AWindow(const std::string& name, const Attributes& windowAttributes)
    : ATopLevelComponent(name, kCentreOnOpening), attributes(windowAttributes),
      ownedCloseButton(std::make_unique<Button>(name + "_Close", true))
{
    closeButton = ownedCloseButton.get();
    // Both states show the title's text colour.
    auto& button = static_cast<Button&>(*closeButton);
    button.textColoursSet = true;
    button.textColourOn = button.textColourOff = attributes.titleTextColour;
    const int32_t side = CloseButtonSide(attributes);
    closeButton->setSize(side, side);
    closeButton->SetTextColour(attributes.titleTextColour);
    // With fully transparent title text the cross is invisible too, and leaving out the hover
    // colour keeps it from appearing under the mouse.
    if (juce::Colour(attributes.titleTextColour).getAlpha() != 0)
        closeButton->GetHoverSet().SetTextColour(attributes.closeButtonHoverColour);
    // A missing symbol font is logged and does not stop the window; the button keeps its previous
    // font and still works.
    try {
        const juce::Font symbols = ALookAndFeel::GetInstance().GetSymbolFont();
        closeButton->SetFont(symbols, true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, error.what());
    }
    closeButton->SetText(juce::String::charToString(kCloseGlyph).toStdString());
    closeButton->SetBackgroundColour(attributes.titleBackgroundColour);
    addChildComponent(*closeButton);
    closeButton->setVisible(attributes.showCloseButton);
    SmartComponent::AddListener(closeButton, this);
    SetBackgroundColour(AColour::GetInstance().GetColour("window-bg").getARGB());
    // Registered with the object itself, so this slot is there without a CreateSlot request.
    RegisterSlot<void(int)>("CloseOrOpenCloseButton", [this](int value) { CloseOrOpenCloseButton(value); });
}

// This body runs before members and base classes are destroyed, so the button still exists
// whichever of them owns it.
AWindow::~AWindow()
{
    SmartComponent::RemoveListener(closeButton, this);
}

void AWindow::UpdateAfterChildrenLoading()
{
    // The base call comes first because it finds the parent and throws if that is unsuitable,
    // before the button is touched.
    ATopLevelComponent::UpdateAfterChildrenLoading();
    closeButton->AttachToParentRenderContext();
    closeButton->setVisible(attributes.showCloseButton);
    closeButton->GetTextDrawable().SetFontSize(GetTextDrawable().GetFontSize());
    closeButton->noAlphaHitTest = true;
    addChildComponent(*closeButton);
    const int w = closeButton->getWidth();
    const int h = closeButton->getHeight();
    // Wide: a title height near the int limits.
    const int e = static_cast<int>((int64_t{attributes.titleHeight} - h) / 2);
    // The gap above the button is repeated at its right. A title of 60 and a side of 50 give e =
    // 5, so in a window 300 wide the button starts at 300 - 50 - 5 = 245.
    closeButton->setBounds(SaturatedInt(static_cast<double>(int64_t{getWidth()} - w - e)), e, w, h);
    // Ownership moves on the first call only. A repeated call finds the pointer empty and just
    // lays the button out again.
    if (ownedCloseButton)
        AddSmartChild(std::move(ownedCloseButton));
    // A 0-high window has no title bar to scale.
    titleBarRatio =
        getHeight() > 0 ? static_cast<float>(attributes.titleHeight) / static_cast<float>(getHeight()) : 0.0f;
}

void AWindow::PaintDrawables(juce::Graphics& g)
{
    // The base paints first, so the title bar lies over the window's background.
    ATopLevelComponent::PaintDrawables(g);
    const int width = getWidth();
    const float height = static_cast<float>(getHeight());
    // The ratio was taken at load time, so the bar grows with the window: a title of 30 in a
    // height of 300 is 0.1, and at a height of 600 the bar is 60 high.
    const int titleBarHeight = SaturatedInt(height * titleBarRatio);
    g.setColour(juce::Colour(attributes.titleBackgroundColour));
    g.fillRect(0, 0, width, titleBarHeight);
    // A transparent colour switches the line off. Otherwise it runs along the bottom of the bar,
    // 16 pixels in from each side: 268 long in a width of 300.
    if (juce::Colour(attributes.separatorColour).getAlpha() != 0) {
        g.setColour(juce::Colour(attributes.separatorColour));
        g.fillRect(juce::Rectangle<float>(16.0f, height * titleBarRatio, static_cast<float>(width) - 32.0f, 1.0f));
    }
    g.setColour(juce::Colour(attributes.titleTextColour));
    g.setFont(GetTextDrawable().GetFont());
    const juce::String title = juce::String::fromUTF8(attributes.title.c_str());
    if (attributes.titleTextX < 0.0f) {
        g.drawText(title, 0, 0, width, titleBarHeight, juce::Justification::centred, false);
    } else {
        // The inset is in unscaled units: 10 at a scale of 1.5 starts the text at 15, and the
        // width shrinks by as much so the text area ends at the window's edge.
        const int x = SaturatedInt(GetScale() * attributes.titleTextX);
        g.drawText(title, x, 0, width - x, titleBarHeight, juce::Justification::centredLeft, false);
    }
}

void AWindow::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    // The button closes the window whatever close-on-click says. Other clicks go to the base
    // class, where the overlay obeys that flag.
    if (widget == closeButton)
        Close();
    else
        ATopLevelComponent::onSmartComponentClicked(widget, e);
}

// Zero shows the button and any other value hides it. This overrides show-close-button until
// UpdateAfterChildrenLoading runs again.
void AWindow::CloseOrOpenCloseButton(int value)
{
    closeButton->setVisible(value == 0);
}

} // namespace Vellmar::DuveZezorizIdo
