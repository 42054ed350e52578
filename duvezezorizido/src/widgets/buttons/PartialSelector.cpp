/*
 * Shows a list whose items stand for partials and keeps their look in step with a set of
 * parameters. The ids are read by position: first the active partial, then one block each for
 * selected, off and exclusive. A choice in the list reaches SetActivePartial, which writes
 * parameters; a parameter change reaches UpdateViewFromModel, which redraws items through
 * UpdateItem and LookOf. Items exist only after the children are loaded, so the declared colours
 * and the flasher are set up then, and the first selection once the whole GUI is there. Blinking
 * runs on one timer shared by the items.
 */
#include "duvezezorizido/src/widgets/buttons/PartialSelector.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/actions/ComponentFlasher.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The most partials a selector shows.
constexpr int32_t kMaxPartials = 4096;

// White with alpha 0: it hides the foreground of items that are not active when alphas are used.
constexpr uint32_t kPartialSelectorNoColour = 0x00ffffffu;

// A colour given by neither node nor style becomes 0, fully transparent.
uint32_t PartialSelectorColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                               DeclarativeUI::SShared& shared)
{
    return AColour::ReadColourAttributeOrDefault(name, node, style, juce::Colour(0u), shared).getARGB();
}

} // namespace

// Lays out the id blocks. With 12 partials, position 0 is the active partial, 1 to 12 are
// selected, 13 to 24 off and 25 to 36 exclusive. The initialisers read the constructor's arguments
// rather than the members of the same name, so the members' declaration order doesn't matter to
// them.
PartialSelector::PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids, bool usesImages, bool usesAlphas, int nbPartial)
    : SCList(name),
      IViewControlled(generator, ids, this),
      paramIds(ids),
      offBlockStart(nbPartial + 1),
      exclusiveBlockStart(2 * nbPartial + 1),
      usesImages(usesImages),
      usesAlphas(usesAlphas),
      nbPartial(nbPartial)
{
    setWantsKeyboardFocus(false);
    RegisterSlot<void(const std::string&, int)>(
        "PartialSelect_LastActive",
        std::function<void(const std::string&, int)>([this](const std::string&, int item) { SetActivePartial(item); }));
    RegisterSlot<void(int, int)>("PartialSelect_UpdateItemStatus",
                                 std::function<void(int, int)>([this](int item, int) { UpdateItem(item); }));
    RegisterSlot<void()>("PartialSelect_SendAllStatus", std::function<void()>([this] {
                             // this-> is needed because the plain name means the constructor's
                             // argument, which the lambda doesn't capture.
                             for (int i = 0; i < this->nbPartial; ++i)
                                 UpdateItem(i);
                         }));
    RegisterSlot<void(int)>("PartialSelect_Blink", std::function<void(int)>([this](int item) { Blink(item, 800, 200); }));
    RegisterSlot<void()>("PartialSelect_BlinkActive", std::function<void()>([this] { BlinkActive(); }));
    RegisterSignal("PartialSelect_ItemStatus", &itemStatusSignal);
    RegisterSignal("PartialSelect_LastActiveSignal", &lastActiveSignal);
    if (usesAlphas) {
        // A negative count would turn into a huge size_t, so it is raised to 0 first.
        declaredForeground.resize(static_cast<size_t>(std::max(nbPartial, 0)));
        declaredBackground.resize(static_cast<size_t>(std::max(nbPartial, 0)));
    }
}

// Stopped before the members go, since a tick uses the flasher and the remaining times.
PartialSelector::~PartialSelector() { stopTimer(); }

std::unique_ptr<PartialSelector> PartialSelector::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // The mere presence of an image path chooses images; otherwise the items are coloured.
    const bool images = GetNodeAttribute("partial-img-path", node, style) != nullptr;
    // Three blocks of parameters per partial: a count no GUI needs is refused.
    const int count = XMLUtils::GetAttributeWithMax<int32_t>("nb-partial", node, style, 12, shared.numericConstants,
                                                             kMaxPartials);
    const bool alphas = GetNodeAttributeAsBool("uses-alphas", node, style, false, shared.numericConstants);
    // The ids of the range or the listed parameters, after the node's own "param".
    std::vector<int32_t> ids = parameters.paramIds;
    // Position 0 has to be the active partial's parameter. When the node names none and ids are
    // listed, the first listed id takes that role; with no list either, paramId goes in even if it
    // is -1, which the readers below treat as no parameter.
    if (xml_tools::FindAttribute(node, "param") != nullptr || ids.empty())
        ids.insert(ids.begin(), parameters.paramId);
    auto selector = std::make_unique<PartialSelector>(name, parameters.generator, ids, images, alphas, count);
    if (images) {
        selector->imagePath = shared.ExpandTextConstants(GetNodeAttributeAsString("partial-img-path", node, style, ""));
        if (GetNodeAttribute("partial-default-img", node, style) == nullptr)
            throw CException("Partial Editor - Missing default image suffix", "duvezezorizido/src/widgets/PartialSelector",
                             __LINE__);
        selector->defaultSuffix = GetNodeAttributeAsString("partial-default-img", node, style, "");
        // Suffixes that are not given fall back to the default one, so a single set of images is
        // enough.
        const std::string fallback = selector->defaultSuffix;
        selector->selectedSuffix = GetNodeAttributeAsString("partial-selected-img", node, style, fallback);
        selector->disabledSuffix = GetNodeAttributeAsString("partial-disabled-img", node, style, fallback);
        selector->activeSuffix = GetNodeAttributeAsString("partial-active-img", node, style, fallback);
    } else {
        selector->defaultColour = PartialSelectorColour("partial-default-color", node, style, shared);
        selector->hoverColour = PartialSelectorColour("partial-hover-color", node, style, shared);
        selector->selectedColour = PartialSelectorColour("partial-selected-color", node, style, shared);
        selector->activeColour = PartialSelectorColour("partial-active-color", node, style, shared);
    }
    // The list's own steps (the node's attributes), then its selection
    // settings again with the style's.
    XmlAttributeReader read(node, nullptr, shared);
    // The style is left out here, so the settings below are read once more with it, each taking
    // its present value as the default.
    selector->DescribeAttributes().ReadXml(*selector, read, kWidgetOwnSteps);
    selector->allowEmptySelection =
        GetNodeAttributeAsBool("allow-empty-selection", node, style, selector->allowEmptySelection);
    selector->allowMultipleSelection =
        GetNodeAttributeAsBool("allow-multiple-selection", node, style, selector->allowMultipleSelection);
    // The attribute has the opposite sense of the field: true stores 0 and false stores 1. The
    // default is inverted likewise, so a missing attribute turns 1 into false and back into 1.
    selector->keepOrderOff =
        GetNodeAttributeAsBool("multi-select-order", node, style, selector->keepOrderOff == 0) ? 0 : 1;
    selector->flashPartial = GetNodeAttributeAsBool("flash-partial", node, style, false, shared.numericConstants);
    return selector;
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    SCList::UpdateAfterChildrenLoading();
    if (usesAlphas) {
        const std::vector<Item>& items = GetItems();
        for (size_t i = 0; i < items.size() && i < declaredForeground.size(); ++i) {
            SmartComponent& item = *items[i].component;
            // The declared colours are saved before the foreground is hidden. A second run could
            // save the transparent colour as the declared one, so this has to happen once per
            // load.
            declaredForeground[i] = item.GetForeground().GetColour();
            declaredBackground[i] = item.GetBackgroundColour();
            item.GetForeground().SetColour(kPartialSelectorNoColour);
        }
    }
    if (flashPartial) {
        ComponentFlasherConfig config;
        config.flashColour = 0xffffffffu;
        config.flashAlpha = 1.0f;
        // Two ticks in, none held and four out make six ticks, about 300 ms at 20 Hz.
        config.fadeInTicks = 2;
        config.holdTicks = 0;
        config.fadeOutTicks = 4;
        config.refreshRateHz = 20;
        config.counter = 0;
        config.phase = ComponentFlasherConfig::kFadeIn;
        config.refreshColourOnFlash = true;
        flasher = std::make_unique<ComponentFlasher>("flash-box-opt-" + GetComponentName(), config);
        // The transparent white makes the flasher use its own flash colour.
        for (const Item& item : GetItems())
            flasher->AddComponent(item.component, "bg-color", 0x00ffffffu);
    }
}

// Item 0 of the parameter means no active partial, so item 3 gives index 2 and item 0 gives -1. A
// missing parameter also gives -1.
int PartialSelector::ActiveIndex()
{
    if (paramIds.empty() || paramIds[0] == -1)
        return -1;
    return GetParameterController(paramIds[0]).GetItemIndex() - 1;
}

// A missing id reads as 0, so a selector given fewer blocks behaves as if nothing in them were
// set.
float PartialSelector::ValueAt(size_t index)
{
    if (index >= paramIds.size() || paramIds[index] == -1)
        return 0.0f;
    return GetParameterController(paramIds[index]).GetValue();
}

void PartialSelector::InitAfterAllGUILoaded()
{
    SCList::InitAfterAllGUILoaded();
    // Read before the selection is cleared; the steps below go by this copy.
    const int active = ActiveIndex();
    ClearSelection();
    // The list hears its last active item, none (-1) included.
    if (active >= 0)
        SetSelected(active, true);
    else
        EmitLastActive();
    // This also writes the selected block from the list's selection as the lines above have left
    // it.
    SetActivePartial(active);
    for (int i = 0; i < GetItemCount(); ++i)
        UpdateItem(i);
}

// Takes -1 for no active partial and ignores an index past the last one. The signal goes out
// first, then the active parameter is written, then the selected block is matched to the list's
// selection.
void PartialSelector::SetActivePartial(int item)
{
    if (item >= nbPartial)
        return;
    lastActiveSignal(item);
    if (!paramIds.empty() && paramIds[0] != -1) {
        DeclarativeUI::IParameterController& active = GetParameterController(paramIds[0]);
        const int m = active.GetNbValues() - 1;
        // Undoes the offset in ActiveIndex: with 13 values m is 12, so item 2 is written as 3/12 =
        // 0.25 and item -1 as 0. A parameter with one value would divide by zero, hence the test.
        active.SetValue(m == 0 ? 0.0f : static_cast<float>(item + 1) / static_cast<float>(m), true);
    }
    const std::vector<int32_t>& selection = GetSelected();
    for (int i = 0; i < nbPartial; ++i) {
        const size_t index = static_cast<size_t>(i) + 1;
        if (index >= paramIds.size() || paramIds[index] == -1)
            continue;
        const bool selected = std::find(selection.begin(), selection.end(), i) != selection.end();
        GetParameterController(paramIds[index]).SetValue(selected ? 1.0f : 0.0f, true);
    }
}

void PartialSelector::UpdateViewFromModel(int32_t paramId)
{
    GuardCallback(*this, "UpdateViewFromModel", [&] {
        const auto found = std::find(paramIds.begin(), paramIds.end(), paramId);
        if (found == paramIds.end())
            return;
        // The position of the first match tells the block, so an id listed twice counts for its
        // first place.
        const auto index = static_cast<int>(found - paramIds.begin());
        if (index == 0) {
            UpdateItem(ActiveIndex());
        } else if (index <= nbPartial) {
            UpdateItem(index - 1);
        } else {
            // An off or exclusive parameter changed. One exclusive partial alters how the others
            // look, so the flag is worked out afresh before the items are redrawn.
            anyExclusive = false;
            for (int i = 0; i < nbPartial; ++i)
                anyExclusive = anyExclusive || ValueAt(static_cast<size_t>(exclusiveBlockStart + i)) == 1.0f;
            for (int i = 0; i < GetItemCount(); ++i)
                UpdateItem(i);
        }
        repaint();
    });
}

void PartialSelector::ShowImage(SmartComponent& item, int i, const std::string& suffix)
{
    // File names count from 1: partial 0 with the suffix "_on" is loaded from "1_on.png" under the
    // image path.
    item.SetImageAttribute("bg-image", imagePath + "/" + std::to_string(i + 1) + suffix + ".png", true);
}

// Picks the look by precedence: active, selected, disabled, hovered, then default. The status is 3
// for active, 1 for selected, 2 for hovered and -1 for an index without an item; a disabled item
// keeps the initial status and the default colour.
PartialSelector::Look PartialSelector::LookOf(int i)
{
    Look look;
    if (i < 0 || i >= GetItemCount()) {
        look.status = -1;
        return look;
    }
    const SmartComponent& item = *GetItems()[static_cast<size_t>(i)].component;
    const auto index = static_cast<size_t>(i);
    const bool selected = ValueAt(index + 1) != 0.0f;
    const float off = ValueAt(static_cast<size_t>(offBlockStart + i));
    const float exclusive = ValueAt(static_cast<size_t>(exclusiveBlockStart + i));
    look.colour = defaultColour;
    look.suffix = defaultSuffix;
    // With alphas the active item is normally styled by UpdateItem itself and doesn't get here.
    if (!usesAlphas && i == ActiveIndex()) {
        look.colour = activeColour;
        look.suffix = activeSuffix;
        look.status = 3;
    } else if (selected) {
        look.colour = usesAlphas && index < declaredBackground.size() ? declaredBackground[index] : selectedColour;
        look.suffix = selectedSuffix;
        look.status = 1;
    } else if (exclusive == 0.0f && (anyExclusive || off != 0.0f)) {
        look.suffix = disabledSuffix;
    } else if (item.IsHovered()) {
        look.colour = hoverColour;
        look.status = 2;
    }
    return look;
}

void PartialSelector::UpdateItem(int i)
{
    // Callers pass ActiveIndex directly, so -1 has to be accepted and does nothing.
    if (i < 0 || i >= GetItemCount())
        return;
    SmartComponent& item = *GetItems()[static_cast<size_t>(i)].component;
    const auto index = static_cast<size_t>(i);
    Look look;
    if (usesAlphas && i == ActiveIndex() && index < declaredForeground.size()) {
        FilledDrawable& foreground = item.GetForeground();
        // Setters are called just when the value differs, so repeated updates don't set the same
        // colour or gradient again.
        if (foreground.GetColour() != declaredForeground[index])
            foreground.SetColour(declaredForeground[index]);
        if (!foreground.GetGradientEnabled())
            foreground.SetGradientEnabled(true);
        const juce::Colour stop(declaredForeground[index]);
        Gradient gradient;
        gradient.type = Gradient::kLinear;
        gradient.x1 = 0.0f;
        gradient.y1 = 1.0f;
        // Three quarters of the declared alpha: 255 gives 191.25, rounded to 191.
        const auto alpha = static_cast<uint8_t>(std::min(255L, std::lround(stop.getAlpha() * 0.75)));
        gradient.stops = {{1.0f, stop.withAlpha(alpha).getARGB()}};
        FilledDrawable& background = item.GetBackground();
        if (!background.GetOwnGradient() || !(*background.GetOwnGradient() == gradient))
            background.SetGradient(gradient);
        look.status = 3;
        look.colour = defaultColour;
        look.suffix = defaultSuffix;
    } else {
        if (usesAlphas) {
            // Takes back the foreground changes of the active look, for an item that has stopped
            // being active.
            FilledDrawable& foreground = item.GetForeground();
            if (foreground.GetGradientEnabled())
                foreground.SetGradientEnabled(false);
            if (foreground.GetColour() != kPartialSelectorNoColour)
                foreground.SetColour(kPartialSelectorNoColour);
        }
        look = LookOf(i);
    }
    // Emitted on each update, even when the status is the same, which is how
    // PartialSelect_SendAllStatus can repeat them.
    itemStatusSignal(i, look.status);
    if (usesImages)
        ShowImage(item, i, look.suffix);
    else
        item.SetBackgroundColour(look.colour);
    item.repaint();
}

void PartialSelector::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e)
{
    SCList::onSmartComponentMouseEnter(component, e);
    const std::vector<Item>& items = GetItems();
    // The list's last active item is skipped, so hovering doesn't redraw it.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].component == component && static_cast<int32_t>(i) != GetLastActive())
            UpdateItem(static_cast<int>(i));
}

void PartialSelector::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e)
{
    // LookOf asks IsHovered anew, so the same refresh serves entering and leaving.
    onSmartComponentMouseEnter(component, e);
}

void PartialSelector::Blink(int item, int durationMs, int periodMs)
{
    // Items from kBlinkItems on have no slot in blinkRemaining and can't blink.
    if (item < 0 || item >= kBlinkItems || item >= GetItemCount())
        return;
    blinkRemaining[static_cast<size_t>(item)] = durationMs;
    // A running timer keeps its period, and the ticks subtract that one. 800 ms started on a 300
    // ms timer goes 800, 500, 200 and so lasts three ticks rather than four.
    if (!isTimerRunning())
        startTimer(periodMs);
}

void PartialSelector::BlinkActive()
{
    // Shifted by one, so having no active partial gives 0, which matches no item. The timer still
    // starts and stops itself at the first tick with nothing left to blink.
    const int active = ActiveIndex() + 1;
    for (int i = 0; i < kBlinkItems && i < GetItemCount(); ++i)
        if (i + 1 == active)
            blinkRemaining[static_cast<size_t>(i)] = 900;
    if (!isTimerRunning())
        startTimer(300);
}

void PartialSelector::timerCallback()
{
    // Kept at 1 or more, as the remainder further down divides by twice this value.
    const int period = std::max(getTimerInterval(), 1);
    bool anyPositive = false;
    for (int i = 0; i < kBlinkItems && i < GetItemCount(); ++i) {
        int& remaining = blinkRemaining[static_cast<size_t>(i)];
        if (remaining <= 0) {
            // Gives an item that has finished blinking its normal look back.
            UpdateItem(i);
            continue;
        }
        anyPositive = true;
        SmartComponent& item = *GetItems()[static_cast<size_t>(i)].component;
        if (flasher)
            flasher->FlashComponent(&item);
        // Alternates the two images: with a period of 300, the remaining times 900, 600 and 300
        // show active, disabled and active.
        if (usesImages)
            ShowImage(item, i, remaining % (2 * period) != 0 ? activeSuffix : disabledSuffix);
        item.repaint();
        remaining -= period;
    }
    // The timer runs one tick past the last blink, and that tick has already restored the items
    // above.
    if (!anyPositive)
        stopTimer();
}

} // namespace Vellmar::DuveZezorizIdo
