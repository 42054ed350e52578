/*
 * Shows the chosen pedal and effect panels on a board and joins the occupied slots with cable
 * images. Create collects the attributes and the parameter ids, and once the children are loaded
 * they are sorted by name and the cables for the possible slot pairs are made up front. From then
 * on a parameter change or a new layout ends in UpdateViewFromModel, which moves and shows panels
 * and lets UpdateCables switch cables on or off; no cable is made or destroyed at that stage.
 * Cable positions derive from the first pedal, so a board without pedals gets no cables.
 */
#include "duvezezorizido/src/widgets/stomps/EffectPedals.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Reported as the source when a required attribute is missing. It is a fixed text, not the path of
// this file, and the tests compare it.
constexpr const char* kEffectPedalsSource = "duvezezorizido/src/widgets/EffectPedals";
// Messages logged from MakeSlotCables and MakeNoStompCables carry this function name too, not
// their own.
constexpr const char* kPedalsFunction = "Vellmar::DuveZezorizIdo::EffectPedals::UpdateAfterChildrenLoading";

// The line number comes from the caller, so the log points at the lookup that failed and not at
// this helper.
void LogMissingCableImage(const char* text, const std::string& path, int line)
{
    CLog::Log("init", 4, text, path, kPedalsFunction, line);
}

// When neither node nor style gives the attribute the prefix is empty, and the later lookups ask
// for bare names such as "1.png".
std::string PedalImagePrefix(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                             DeclarativeUI::SShared& shared)
{
    return shared.ExpandTextConstants(GetNodeAttributeAsString(name, node, style, ""));
}

} // namespace

EffectPedals::EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, int slotCountAttribute, int slotWidth,
                           CableImages images)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), slotCountAttribute(slotCountAttribute),
      slotWidth(slotWidth), images(std::move(images))
{
}

std::unique_ptr<EffectPedals> EffectPedals::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Both attributes are checked before either is converted, so a missing one is reported by name
    // with this source.
    for (const char* required : {"nb-slots", "slot-width"})
        XMLUtils::RequireAttribute(GetNodeAttribute(required, node, style), kEffectPedalsSource, __LINE__, required,
                                   "");
    // std::stoi evaluates no expression: "two" throws, and "50*2" would give 50. The slot width
    // below does take an expression, so "50*2" gives 100 there.
    const int slotCount = std::stoi(GetRequiredNodeAttributeAsString("nb-slots", node, style, ""));
    const int slotWidth = XMLUtils::GetRequiredAttributeWithMax<int32_t>("slot-width", node, style,
                                                                         shared.numericConstants, "", INT_MAX);
    CableImages images;
    images.in = PedalImagePrefix("cable-in-img-path", node, style, shared);
    images.out = PedalImagePrefix("cable-out-img-path", node, style, shared);
    images.directOut = PedalImagePrefix("cable-direct-out-img-path", node, style, shared);
    images.link = PedalImagePrefix("cable-link-img-path", node, style, shared);
    images.noStomp = PedalImagePrefix("cable-nostomp-img-path", node, style, shared);
    images.noStompDirect = PedalImagePrefix("cable-nostomp-direct-img-path", node, style, shared);
    const ParametersAttributes parameters(node, name, shared, "param");
    // The order of this vector gives each parameter its role: the single "param" comes first if
    // there is one, then the listed ones. With 400, 401, 402, 403 the routing is 400, the pedal
    // 401 and the effect slots 402 and 403.
    std::vector<int32_t> ids;
    if (!parameters.paramName.empty())
        ids.push_back(parameters.paramId);
    ids.insert(ids.end(), parameters.paramIds.begin(), parameters.paramIds.end());
    return std::make_unique<EffectPedals>(name, parameters.generator, ids, slotCount, slotWidth, std::move(images));
}

// A position past the end, or one without a controller, reads as 0, the empty item. Callers can
// therefore ask without checking the range, but cannot tell a missing parameter from an empty
// slot.
int EffectPedals::IndexAt(size_t position)
{
    if (position >= IViewControlled::entries.size() || !IViewControlled::entries[position].controller)
        return 0;
    return IViewControlled::entries[position].controller->GetItemIndex();
}

// The holder is not yet a child of the board, so returning null simply destroys it. Width and
// height are to be used only after a non-null result.
std::unique_ptr<SmartComponent> EffectPedals::MakeCable(const std::string& name, const std::string& image, int& width,
                                                        int& height)
{
    auto cable = std::make_unique<SmartComponent>(name);
    if (!cable->SetImageAttribute("bg-image", image, true) || !cable->GetImageAttributeSize("bg-image", width, height))
        return nullptr;
    return cable;
}

SmartComponent* EffectPedals::PlaceCable(std::unique_ptr<SmartComponent> cable, int x, int y, int width, int height,
                                         bool toBack)
{
    // The raw pointer is taken before ownership moves to the child list; the cable tables keep
    // using it for as long as the board owns the child.
    SmartComponent* placed = cable.get();
    // Bounds first: the board keeps them as proportions of its size.
    placed->setBounds(x, y, width, height);
    AddSmartChild(std::move(cable));
    cables.push_back(placed);
    if (toBack) {
        // Position 0 is the bottom of the drawing order, so the direct output and no-stomp cables
        // lie behind the other children.
        addAndMakeVisible(placed, 0);
        placed->toBack();
    } else {
        addAndMakeVisible(placed);
    }
    return placed;
}

void EffectPedals::UpdateAfterChildrenLoading()
{
    // Cables join the same child list later, so this pass must come before they are made to cover
    // just the declared children.
    std::vector<SmartComponent*> built;
    for (const ChildEntry& entry : GetSmartChildren())
        built.push_back(entry.child.get());
    for (SmartComponent* child : built) {
        const std::string& childName = child->GetComponentName();
        // The order of the children within each list is the item index that selects them. "Pedal"
        // is tested first, so a name with both words counts as a pedal; a name with neither goes
        // into no list and stays hidden.
        if (childName.find("Pedal") != std::string::npos)
            pedals.push_back(child);
        else if (childName.find("Effect") != std::string::npos)
            effects.push_back(child);
        // The first update decides what to show. Staying on top keeps the panels above the cables,
        // which are added later as ordinary siblings.
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    const int boardWidth = getWidth();
    // Kept as a proportion so that panel positions follow a later change of the board's width: 100
    // of 400 pixels gives 0.25. A board without width gets 0 instead of a division by zero.
    slotFraction = boardWidth > 0 ? static_cast<double>(slotWidth) / boardWidth : 0.0;
    const int slotPixels = static_cast<int>(boardWidth * slotFraction);
    if (pedals.empty()) {
        CLog::Log("init", 4, "The list of pedals is empty ", kPedalsFunction, __LINE__);
        return;
    }
    const int pedalRight = pedals.front()->getRight();
    const int pedalTop = pedals.front()->getY();
    for (int slot = 0; slot < GetSlotCount(); ++slot)
        MakeSlotCables(slot, slotFraction, slotPixels, pedalRight, pedalTop);
    MakeNoStompCables(slotFraction, slotPixels);
}

// The steps depend on each other: without the input image the slot gets no cable at all, without
// the output image no direct output either, while a missing link image costs just that one link.
void EffectPedals::MakeSlotCables(int slot, double fraction, int slotPixels, int pedalRight, int pedalTop)
{
    const double boardWidth = getWidth();
    int w = 0, h = 0;
    const std::string inImage = images.in + "1.png";
    std::unique_ptr<SmartComponent> in = MakeCable("In Cable " + std::to_string(slot), inImage, w, h);
    if (!in) {
        LogMissingCableImage("There is no background image for the IN cable ", inImage, __LINE__);
        return;
    }
    // The division is an integer one: with 100-pixel slots, a pedal top of 100 and an image 8
    // high, y is 16 + 100 - 8 = 108.
    inCables[slot] =
        PlaceCable(std::move(in), static_cast<int>(boardWidth * fraction * slot), slotPixels / 6 + pedalTop - h, w, h,
                   false);
    // A link is made to each later slot, not just the next, because empty slots between two
    // occupied ones are skipped. The image number is the distance: slot 0 to slot 2 uses "2.png".
    for (int later = slot + 1; later < GetSlotCount(); ++later) {
        const std::string image = images.link + std::to_string(later - slot) + ".png";
        std::unique_ptr<SmartComponent> link =
            MakeCable("Link Cable " + std::to_string(slot) + " to " + std::to_string(later), image, w, h);
        if (!link) {
            LogMissingCableImage("There is no background image for the link cable ", image, __LINE__);
            continue;
        }
        linkCables[{slot, later}] =
            PlaceCable(std::move(link), static_cast<int>(boardWidth * fraction * slot + pedalRight - slotPixels / 2),
                       pedalTop - slotPixels / 4, w, h, false);
    }
    const std::string outImage = images.out + std::to_string(slot + 1) + ".png";
    // The normal and the direct output share this name, so GetVisibleCableNames cannot tell them
    // apart; GetOutCable can.
    const std::string outName = "Out Cable " + std::to_string(slot);
    std::unique_ptr<SmartComponent> out = MakeCable(outName, outImage, w, h);
    if (!out) {
        LogMissingCableImage("There is no background image for the out cable ", outImage, __LINE__);
        return;
    }
    // The position does not depend on the slot; the numbered image differs instead. Slot 2 loads
    // "3.png".
    const int outX = pedalRight - slotPixels / 2, outY = pedalTop - slotPixels / 3 - 12;
    // Computed before the direct image is loaded, which overwrites w and h, so both output cables
    // get the same bounds.
    const int outW = w + 20, outH = h + 10;
    outCables[slot] = PlaceCable(std::move(out), outX, outY, outW, outH, false);
    const std::string directImage = images.directOut + std::to_string(slot + 1) + ".png";
    std::unique_ptr<SmartComponent> direct = MakeCable(outName, directImage, w, h);
    if (!direct) {
        LogMissingCableImage("There is no background image for the direct out cable ", directImage, __LINE__);
        return;
    }
    directOutCables[slot] = PlaceCable(std::move(direct), outX, outY, outW, outH, true);
}

// These two cables stand for a board with no occupied slot and are made independently: one missing
// image does not prevent the other. With a 400-pixel board and 100-pixel slots the first goes to x
// = 200 + 33 + 128 = 361, y = 40 + 8 = 48.
void EffectPedals::MakeNoStompCables(double fraction, int slotPixels)
{
    const double boardWidth = getWidth();
    int w = 0, h = 0;
    const std::string image = images.noStomp + ".png";
    if (std::unique_ptr<SmartComponent> cable = MakeCable("No Stomp Cable", image, w, h))
        noStompCable =
            PlaceCable(std::move(cable), static_cast<int>(2.0 * fraction * boardWidth + slotPixels / 3) + 128,
                       2 * slotPixels / 5 + 8, w + 20, h + 10, true);
    else
        LogMissingCableImage("There is no background image for the no stomp cable ", image, __LINE__);
    const std::string directImage = images.noStompDirect + ".png";
    if (std::unique_ptr<SmartComponent> cable = MakeCable("No Stomp Direct Cable", directImage, w, h))
        noStompDirectCable = PlaceCable(std::move(cable), static_cast<int>(2.0 * fraction * boardWidth + 30) + 128,
                                        2 * slotPixels / 5 + 8, w + 20, h + 10, true);
    else
        LogMissingCableImage("There is no background image for the no stomp direct cable ", directImage, __LINE__);
}

// The base class runs first because the update afterwards sets the effect panels' x from the
// current width. Passing -1 means that no parameter changed, so no other slot is emptied.
void EffectPedals::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!pedals.empty() && !effects.empty())
        UpdateViewFromModel(-1);
}

void EffectPedals::UpdateViewFromModel(int32_t paramId)
{
    // A failed lookup becomes 0, which is below the first effect position 2, so an unknown id
    // empties no slot.
    const size_t position = static_cast<size_t>(std::max(0, GetParamIdxFromId(paramId)));
    // An effect stands in one slot only.
    if (paramId != -1 && position >= 2 && IViewControlled::entries[position].paramId == paramId) {
        const int effect = IndexAt(position);
        for (size_t other = 2; other < IViewControlled::entries.size(); ++other)
            if (other != position && IViewControlled::entries[other].controller && IndexAt(other) == effect)
                SetParamValueById(IViewControlled::entries[other].paramId, 0.0, false);
    }
    for (SmartComponent* pedal : pedals)
        pedal->setVisible(false);
    // IndexAt(1) also gives 0 when there is no pedal parameter; the size test keeps the first
    // pedal from being shown then. A negative index turns into a huge unsigned value and fails the
    // range test.
    if (const int pedal = IndexAt(1); static_cast<size_t>(pedal) < pedals.size() && IViewControlled::entries.size() > 1)
        pedals[static_cast<size_t>(pedal)]->setVisible(true);
    for (SmartComponent* effect : effects)
        effect->setVisible(false);
    for (size_t slotPosition = 2; slotPosition < IViewControlled::entries.size(); ++slotPosition) {
        const int effect = IndexAt(slotPosition);
        if (static_cast<size_t>(effect) >= effects.size())
            continue;
        SmartComponent* panel = effects[static_cast<size_t>(effect)];
        // Position 3 is slot 2: on a 400-pixel board with fraction 0.25, x is 400 * 0.25 * 2 + 10
        // = 210.
        const int x = static_cast<int>(getWidth() * slotFraction * static_cast<double>(slotPosition - 1)) + 10;
        panel->setTopLeftPosition(x, panel->getY());
        panel->setVisible(true);
    }
    UpdateCables();
    repaint();
}

// Works from the current parameter values: it hides all cables, then shows one chain. With a pedal
// in slot 0, slot 1 empty and an effect in slot 2, the occupied slots are 0 and 2, which gives the
// input of 0, the link 0 to 2 and the output of 2.
void EffectPedals::UpdateCables()
{
    occupiedSlots.clear();
    for (int slot = 0; slot < GetSlotCount(); ++slot)
        if (IndexAt(static_cast<size_t>(slot) + 1) != 0)
            occupiedSlots.push_back(slot);
    for (SmartComponent* cable : cables)
        cable->setVisible(false);
    const bool routed = IndexAt(0) != 0;
    // Null passes through, so a cable that was never made needs no check at the calls below.
    const auto show = [](SmartComponent* cable) {
        if (cable)
            cable->setVisible(true);
        return cable;
    };
    if (occupiedSlots.empty()) {
        if (SmartComponent* cable = show(routed ? noStompCable : noStompDirectCable))
            cable->toBack();
        return;
    }
    show(GetInCable(occupiedSlots.front()));
    for (size_t i = 1; i < occupiedSlots.size(); ++i)
        show(GetLinkCable(occupiedSlots[i - 1], occupiedSlots[i]));
    show(GetOutCable(occupiedSlots.back(), !routed));
}

SmartComponent* EffectPedals::GetInCable(int slot) const
{
    const auto found = inCables.find(slot);
    return found == inCables.end() ? nullptr : found->second;
}

SmartComponent* EffectPedals::GetOutCable(int slot, bool direct) const
{
    const auto& table = direct ? directOutCables : outCables;
    const auto found = table.find(slot);
    return found == table.end() ? nullptr : found->second;
}

// Links are stored from the lower to the higher slot, so a pair in the other order gives null.
SmartComponent* EffectPedals::GetLinkCable(int from, int to) const
{
    const auto found = linkCables.find({from, to});
    return found == linkCables.end() ? nullptr : found->second;
}

std::vector<std::string> EffectPedals::GetVisibleCableNames() const
{
    std::vector<std::string> names;
    // isVisible reads the cable's own flag, so the result does not depend on the board being on
    // screen.
    for (const SmartComponent* cable : cables)
        if (cable->isVisible())
            names.push_back(cable->GetComponentName());
    return names;
}

} // namespace Vellmar::DuveZezorizIdo
