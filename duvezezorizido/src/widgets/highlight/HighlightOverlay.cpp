#include "duvezezorizido/src/widgets/highlight/HighlightOverlay.h"

#include "duvezezorizido/src/widgets/highlight/HighlightContainer.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kHighlightOverlaySource = "duvezezorizido/src/widgets/HighlightOverlay";
constexpr size_t kHighlightOverlayReserved = 300;

} // namespace

HighlightOverlay::HighlightOverlay(const std::string& name, std::vector<std::string> names)
    : OpenGLRenderedSmartComponent(name), ledNames(std::move(names))
{
    containers.reserve(kHighlightOverlayReserved);
}

std::unique_ptr<HighlightOverlay> HighlightOverlay::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    if (name != kName)
        throw CException(std::string("highlight_overlay") + ": must be named " + kName, kHighlightOverlaySource, 67);
    std::vector<std::string> names;
    if (GetNodeAttribute("leds", node, nullptr) != nullptr) {
        const juce::StringArray pieces = juce::StringArray::fromTokens(
            juce::String::fromUTF8(shared.ExpandTextConstants(GetNodeAttributeAsString("leds", node, nullptr, "")).c_str()),
            ",", "");
        for (const juce::String& piece : pieces)
            names.push_back(piece.toStdString());
    }
    auto overlay = std::make_unique<HighlightOverlay>(name, std::move(names));
    overlay->buildContext = &shared;
    return overlay;
}

void HighlightOverlay::InitAfterAllGUILoaded()
{
    if (buildContext == nullptr)
        return;
    leds.clear();
    for (const std::string& ledName : ledNames)
        leds.emplace_back(&buildContext->GetRequiredComponent(ledName, "highlight_overlay", ""));
}

void HighlightOverlay::RegisterContainer(HighlightContainer* container) { containers.emplace_back(container); }

void HighlightOverlay::Subtract(juce::RectangleList<int>& areas, juce::Component& component)
{
    if (!component.isShowing())
        return;
    areas.subtract(getLocalArea(&component, component.getLocalBounds()));
}

void HighlightOverlay::SubtractHighlightedAreas(juce::RectangleList<int>& areas)
{
    for (const auto& container : containers) {
        if (container == nullptr)
            continue;
        const std::pair<float, float> region = container->GetRegion();
        if (region.first != -1.0f || region.second != -1.0f)
            Subtract(areas, *container);
    }
    for (const auto& led : leds)
        if (led != nullptr)
            Subtract(areas, *led);
}

void HighlightOverlay::PaintDrawables(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    juce::RectangleList<int> areas(getLocalBounds());
    SubtractHighlightedAreas(areas);
    g.setColour(juce::Colour(GetBackgroundColour()));
    for (const juce::Rectangle<int>& area : areas)
        g.fillRect(area);
}

void HighlightOverlay::Open()
{
    setAlwaysOnTop(true);
    setVisible(true);
}

void HighlightOverlay::Close()
{
    setAlwaysOnTop(false);
    setVisible(false);
}

} // namespace Vellmar::DuveZezorizIdo
