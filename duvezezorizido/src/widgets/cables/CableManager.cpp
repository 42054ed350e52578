/*
 * Turns discrete routing parameters into cables between jacks, and jack events back into parameter
 * writes. Create reads the XML and builds the manager; UpdateAfterChildrenLoading then resolves
 * the jacks by name, and until it has run there are no input cables. Routing ids, parameter
 * controllers, input jacks and cables share one index, the input position, while output jacks are
 * indexed by item position. A parameter change reaches the screen through RefreshCable, and a
 * hidden jack reaches the parameter through WriteIndex. The timer animates the cables, which see
 * the pointer through the physics settings they share.
 */
#include "duvezezorizido/src/widgets/cables/CableManager.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/cables/CableInput.h"
#include "duvezezorizido/src/widgets/cables/CableOutput.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Source label passed with the line number to the exceptions thrown here, a fixed text rather than
// __FILE__.
constexpr const char* kCableManagerSource = "duvezezorizido/src/widgets/CableManager";
// The most inputs, and the most outputs, a manager holds a jack and a cable for.
constexpr double kMaxJacks = 4096.0;

// The attribute must not be null, so callers test for it first. The string is built from pointer
// and size and needs no terminator in the XML buffer.
std::string TextOf(const xml_tools::Attribute* attribute, DeclarativeUI::SShared& shared)
{
    return shared.ExpandTextConstants(std::string(attribute->value(), attribute->value_size()));
}

// A required integer of the node itself: its text, text constants expanded,
// as an expression over the numeric constants, truncated toward zero. One
// above the maximum is refused with the bounded readers' text, one below
// INT_MIN alike, and one that is not a number with the evaluator's form.
int ReadRequiredInt(const xml_tools::Node* node, const char* attributeName, DeclarativeUI::SShared& shared,
                    double maximum)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(attributeName, node, nullptr);
    XMLUtils::RequireAttribute(attribute, kCableManagerSource, __LINE__, attributeName, "");
    const std::string text = TextOf(attribute, shared);
    // Truncation comes before the range checks, so with a maximum of 4096 the text "4096.9" is
    // accepted as 4096 and "4097" is refused.
    const double value = std::trunc(ArithmeticExpression::Evaluate(text, shared.numericConstants));
    const std::string name(attributeName);
    // NaN has to be caught first: it compares false with both limits and would reach the cast
    // below, which is undefined for it.
    if (std::isnan(value))
        THROW_CEXCEPTION_AT(
            ArithmeticExpression::FormatErrorPosition("attribute " + name + " is not a number", text, 0),
            kCableManagerSource, __LINE__);
    if (value > maximum)
        THROW_CEXCEPTION_AT("attribute " + name + " too big: " + FormatFixedC(value, 0) + " (max "
                                + FormatFixedC(maximum, 0) + ")",
                            kCableManagerSource, __LINE__);
    if (value < static_cast<double>(INT_MIN))
        THROW_CEXCEPTION_AT("attribute " + name + " too small: " + FormatFixedC(value, 0) + " (min "
                                + std::to_string(INT_MIN) + ")",
                            kCableManagerSource, __LINE__);
    // The value is now a whole number between INT_MIN and the maximum, infinities having failed
    // the range checks, so the cast is defined as long as callers pass a maximum no larger than
    // INT_MAX.
    return static_cast<int>(value);
}

// An optional float of the node itself ("C" locale), widened; std::stof's
// errors propagate, and a value that is no finite number ("nan", "inf"),
// which no cable can be stepped with, is refused.
void ReadPhysicsValue(const xml_tools::Node* node, const char* attributeName, double& field,
                      DeclarativeUI::SShared& shared)
{
    // An absent attribute leaves the field as it was, which is how the defaults survive.
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, attributeName)) {
        const std::string text = TextOf(attribute, shared);
        // Parsed as float and then widened, so an explicit "1.3" is not bit for bit the double 1.3
        // of the defaults.
        const float value = StdStofC(text);
        if (!std::isfinite(value))
            THROW_CEXCEPTION_AT("attribute " + std::string(attributeName) + " is not a finite number: " + text,
                                kCableManagerSource, __LINE__);
        field = static_cast<double>(value);
    }
}

} // namespace

CablePhysics CableManager::DefaultPhysics()
{
    CablePhysics physics;
    physics.gravity = 500.0;
    physics.springDamping = 2.0;
    physics.airDamping = 0.04;
    physics.springStrength = 15.0;
    physics.deltaTime = 0.01;
    physics.mass = 0.01;
    physics.fingerActive = true;
    // The finger position has no XML attribute; it holds until the timer first moves the finger to
    // the pointer.
    physics.fingerX = -40.0;
    physics.fingerY = -40.0;
    physics.fingerStrength = 50.0;
    physics.fingerSize = 20.0;
    physics.cableTension = 1.3;
    return physics;
}

// The cables keep the address of the physics member, not of the argument, so later writes to the
// member reach them. It must stay declared before currentCable, because members are initialized in
// declaration order. No output is anchored at first, hence the none index.
CableManager::CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, int inputCount, int outputCount, int noneIndex,
                           const CablePhysics& physicsSettings)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      IViewControlled(generator, paramIds, this),
      inputCount(inputCount),
      outputCount(outputCount),
      noneIndex(noneIndex),
      anchoredOutput(noneIndex),
      physics(physicsSettings),
      currentCable(std::make_unique<Cable>("Current Cable", 0.0, 0.0, 0.0, 0.0, &physics))
{
    // One id per input is the rule that the position-indexed vectors rest on: three inputs need
    // exactly three ids, and zero inputs an empty list.
    if (inputCount < 0 || paramIds.size() != static_cast<size_t>(inputCount))
        THROW_CEXCEPTION_AT("Cable Manager - The number of cable inputs does not match the number of parameters",
                            kCableManagerSource, __LINE__);
    routingIds = paramIds;
    // Controller i belongs to routingIds[i]; WriteIndex relies on this when it fetches the
    // controller by position but sets the value by id.
    for (size_t i = 0; i < routingIds.size(); ++i) {
        GetParameterControllerAt(i); // throws for a parameter that does not exist
        CheckDiscrete(routingIds[i]);
    }
    // addChildComponent does not make the component visible, so the cable stays hidden until it is
    // shown explicitly.
    addChildComponent(currentCable->GetStyle());
    currentCable->SetDragged(true);
    RegisterMenuSlots();
}

CableManager::~CableManager()
{
    // Stopped here because timerCallback uses the cables, which are destroyed before the Timer
    // base class is.
    stopTimer();
    // The slot functions use this widget's members.
    DisconnectAll();
}

std::unique_ptr<CableManager> CableManager::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    // In this function the style node serves just the sub-menu children; the integers and physics
    // values below are read from the node alone.
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const ParametersAttributes parameters(node, name, shared, "param");
    // A jack and a cable per input, a jack slot per output: counts no GUI needs are refused.
    const int inputCount = ReadRequiredInt(node, "nb-inputs", shared, kMaxJacks);
    const int outputCount = ReadRequiredInt(node, "nb-outputs", shared, kMaxJacks);
    // May be negative: with -1 item 0 is already an output, with 0 item 0 means "not connected"
    // and outputs start at item 1.
    const int noneIndex = ReadRequiredInt(node, "none-index", shared, INT_MAX);

    // Start from the defaults and let each attribute that is present overwrite its own field.
    CablePhysics physics = DefaultPhysics();
    ReadPhysicsValue(node, "gravity", physics.gravity, shared);
    ReadPhysicsValue(node, "spring_damping", physics.springDamping, shared);
    ReadPhysicsValue(node, "air_damping", physics.airDamping, shared);
    ReadPhysicsValue(node, "spring_strength", physics.springStrength, shared);
    ReadPhysicsValue(node, "delta_time", physics.deltaTime, shared);
    if (const xml_tools::Attribute* active = xml_tools::FindAttribute(node, "finger_active"))
        physics.fingerActive = xml_tools::ParseBool(TextOf(active, shared), name, "finger_active");
    ReadPhysicsValue(node, "finger_size", physics.fingerSize, shared);
    ReadPhysicsValue(node, "finger_strength", physics.fingerStrength, shared);
    ReadPhysicsValue(node, "cable_tension", physics.cableTension, shared);
    ReadPhysicsValue(node, "mass", physics.mass, shared);
    // "bypass-index" belongs to each input jack; the widget accepts and ignores it.

    std::vector<int32_t> routing = parameters.paramIds;
    // A single parameter can arrive as paramId with an empty list; it then becomes a list of one,
    // to match a count of one input.
    if (routing.empty() && parameters.paramId != -1)
        routing.push_back(parameters.paramId);
    auto manager = std::make_unique<CableManager>(name, shared.parameterControllerGenerator, routing, inputCount,
                                                  outputCount, noneIndex, physics);

    for (const bool inputs : {true, false})
        DeclarativeUI::ForEachChildNodeWithCallback(
            node, inputs ? "input-submenu" : "output-submenu", shared,
            [&](const xml_tools::Node* child) {
                // A value missing on the child is taken from the manager's style node. A child
                // that still lacks a title or an order is skipped without an error.
                const xml_tools::Attribute* title = GetNodeAttribute("title", child, styleNode);
                const xml_tools::Attribute* order = GetNodeAttribute("display-order", child, styleNode);
                if (!title || !order)
                    return;
                if (inputs)
                    manager->AddInputSubMenu(TextOf(title, shared), TextOf(order, shared));
                else
                    manager->AddOutputSubMenu(TextOf(title, shared), TextOf(order, shared));
            },
            0);
    return manager;
}

// ---- Jacks and cables

void CableManager::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Starting before the lookups is possible because JUCE delivers timer callbacks from the
    // message loop, so none runs until this method has returned.
    startTimer(kTickMs);
    // Both vectors get their full size first, since jacks are stored by parameter position and not
    // in the order they are found. The null entries also mark positions as free for the duplicate
    // check.
    inputJacks.assign(static_cast<size_t>(inputCount), nullptr);
    cables.resize(static_cast<size_t>(inputCount));
    FindInputJacks();
    // The input cables were added after the dragged one and would cover it. The false argument
    // keeps the keyboard focus where it is.
    currentCable->GetStyle().toFront(false);
    FindOutputJacks();
    ShowJackBorders(false, false);
    // Comes last because it takes the thickness from the first input jack and lays each cable
    // between jacks found above.
    UpdateChildrenBounds();
}

void CableManager::FindInputJacks()
{
    for (int i = 1; i <= inputCount; ++i) {
        const std::string jackName = GetComponentName() + " In " + std::to_string(i);
        // The cast yields null both for a missing child and for one of another type, so the two
        // cases share one error.
        auto* jack = dynamic_cast<CableInput*>(FindChildByName(jackName, true));
        if (!jack)
            THROW_CEXCEPTION_AT("Cable Manager - Cable input not found: " + jackName, kCableManagerSource, __LINE__);
        // The parameter decides the position, not the number in the name: with routing ids 101 and
        // 105, the jack "In 1" bound to 105 takes position 1.
        const auto found = std::find(routingIds.begin(), routingIds.end(), jack->GetRoutingParamId());
        if (found == routingIds.end())
            THROW_CEXCEPTION_AT("Cable Manager - Param id for cable input: " + jackName
                                    + " not found in the cable manager param list",
                                kCableManagerSource, __LINE__);
        const size_t position = static_cast<size_t>(found - routingIds.begin());
        // One routing parameter per input: a second jack on it would leave an
        // input without socket.
        if (inputJacks[position])
            THROW_CEXCEPTION_AT("Cable Manager - Param id for cable input: " + jackName
                                    + " is already bound to cable input " + inputJacks[position]->GetComponentName(),
                                kCableManagerSource, __LINE__);
        // There are as many ids as inputs and no position is taken twice, so a loop that ends
        // without throwing has filled each slot.
        inputJacks[position] = jack;
        SmartComponent::AddListener(jack, this);
        // Both ends start at the jack's corner, a placeholder of zero length; RefreshCable later
        // lays the cable between the jack centres.
        const juce::Point<int> corner = getLocalPoint(jack, juce::Point<int>());
        cables[position] = std::make_unique<Cable>("Cable Input " + std::to_string(i), corner.x, corner.y, corner.x,
                                                   corner.y, &physics);
        addChildComponent(cables[position]->GetStyle());
    }
}

void CableManager::FindOutputJacks()
{
    const std::vector<std::string> items = Items();
    // Indexed by item position: an item list that starts with "not connected"
    // entries puts the outputs past the output count.
    outputJacks.assign(std::max(items.size(), static_cast<size_t>(std::max(outputCount, 0))), nullptr);
    // A negative count runs this loop zero times, which matches its treatment as 0 in the size
    // above.
    for (int j = 1; j <= outputCount; ++j) {
        const std::string jackName = GetComponentName() + " Out " + std::to_string(j);
        auto* jack = dynamic_cast<CableOutput*>(FindChildByName(jackName, true));
        if (!jack)
            THROW_CEXCEPTION_AT("Cable Manager - Cable output not found: " + jackName, kCableManagerSource, __LINE__);
        const auto found = std::find(items.begin(), items.end(), jack->GetTarget());
        if (found == items.end())
            THROW_CEXCEPTION_AT("Cable Manager - Target : " + jack->GetTarget() + ", for cable ouput: " + jackName
                                    + " not found in the cable manager out target list",
                                kCableManagerSource, __LINE__);
        // With items Off, A and B and jacks targeting A and B, the jacks land at 1 and 2 and slot
        // 0 stays null. A parameter's item index can thus be used directly to look up its output.
        outputJacks[static_cast<size_t>(found - items.begin())] = jack;
        SmartComponent::AddListener(jack, this);
    }
}

void CableManager::ShowJackBorders(bool inputs, bool outputs)
{
    // Slots can be null, for deleted jacks and for items that have no output jack.
    for (CableInput* jack : inputJacks)
        if (jack) {
            jack->SetBorderEnabled(inputs);
            jack->repaint();
        }
    for (CableOutput* jack : outputJacks)
        if (jack) {
            jack->SetBorderEnabled(outputs);
            jack->repaint();
        }
}

juce::Point<int> CableManager::CentreOf(const juce::Component& jack) const
{
    // Maps the jack's origin through any nesting of parents, then adds half its size in whole
    // pixels: a width of 25 adds 12.
    return getLocalPoint(&jack, juce::Point<int>()) + juce::Point<int>(jack.getWidth() / 2, jack.getHeight() / 2);
}

int CableManager::InputPositionOf(const SmartComponent* jack) const
{
    // Without this test a null argument would match a slot emptied by a deletion and yield a real
    // position.
    if (!jack)
        return -1;
    const auto found = std::find(inputJacks.begin(), inputJacks.end(), jack);
    return found == inputJacks.end() ? -1 : static_cast<int>(found - inputJacks.begin());
}

int CableManager::OutputIndexOf(const SmartComponent* jack) const
{
    // Null slots are normal here, so a null argument must not reach the search.
    if (!jack)
        return -1;
    const auto found = std::find(outputJacks.begin(), outputJacks.end(), jack);
    return found == outputJacks.end() ? -1 : static_cast<int>(found - outputJacks.begin());
}

const std::vector<std::string>& CableManager::Items()
{
    static const std::vector<std::string> kNone;
    // The first parameter's items stand for those of all inputs. The static empty list gives the
    // returned reference something to refer to when there are no inputs.
    return routingIds.empty() ? kNone : GetParameterControllerAt(0).GetTextArray();
}

int CableManager::GetValueIndex(size_t inputPosition)
{
    return GetParameterControllerAt(inputPosition).GetItemIndex();
}

void CableManager::WriteIndex(size_t inputPosition, int index)
{
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(inputPosition);
    // An index outside the item list (a jack without its own none index
    // writes -1) would leave the normalized range: it takes the nearest item.
    const int clamped = std::clamp(index, 0, std::max(controller.GetNbValues() - 1, 0));
    const int32_t id = routingIds[inputPosition];
    // With five items, index 7 is written as 4 and -1 as 0. The begin and end calls enclose the
    // single write, so the host sees one complete gesture.
    controller.BeginEdit();
    SetParamDiscreteIndexById(id, clamped, true);
    controller.EndEdit();
    // Emitted after the gesture has ended, with the value read back from the controller rather
    // than the requested index.
    if (parameterValueChangedWithParamIdSignal)
        (*parameterValueChangedWithParamIdSignal)(id, controller.GetValue());
}

const Cable* CableManager::GetCable(size_t inputPosition) const
{
    return inputPosition < cables.size() ? cables[inputPosition].get() : nullptr;
}

CableInput* CableManager::GetInputJack(size_t inputPosition) const
{
    return inputPosition < inputJacks.size() ? inputJacks[inputPosition] : nullptr;
}

CableOutput* CableManager::GetOutputJack(int outputIndex) const
{
    // The sign is tested before the conversion to size_t, since a none index of -1 can arrive
    // here.
    if (outputIndex < 0 || static_cast<size_t>(outputIndex) >= outputJacks.size())
        return nullptr;
    return outputJacks[static_cast<size_t>(outputIndex)];
}

void CableManager::RefreshCable(size_t inputPosition)
{
    // Covers calls made before the cables exist as well as positions past the end.
    if (inputPosition >= cables.size() || !cables[inputPosition])
        return;
    Cable& cable = *cables[inputPosition];
    const int index = GetValueIndex(inputPosition);
    CableInput* input = inputJacks[inputPosition];
    CableOutput* output = GetOutputJack(index);
    // With a none index of 0, item 0 hides the cable and item 2 shows it at output slot 2. A
    // deleted or invisible jack at either end hides it too, leaving the parameter untouched.
    if (index > noneIndex && input && output && input->isVisible() && output->isVisible()) {
        cable.GetStyle().SetColour(juce::Colour(output->GetCableColour()));
        const juce::Point<int> from = CentreOf(*input), to = CentreOf(*output);
        // The cable is laid anew and its path rebuilt before it is shown, so that it does not
        // appear with its earlier shape.
        cable.Reset(from.x, from.y, to.x, to.y);
        cable.UpdatePath();
        cable.GetStyle().setVisible(true);
    } else {
        cable.GetStyle().setVisible(false);
    }
}

void CableManager::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Before the jacks are found, or once the first one is deleted, there is no width to go by,
    // and the cables are neither resized nor laid again.
    if (inputJacks.empty() || !inputJacks.front())
        return;
    const int thickness = inputJacks.front()->getWidth();
    for (const std::unique_ptr<Cable>& cable : cables)
        if (cable)
            cable->GetStyle().SetWidth(thickness);
    currentCable->GetStyle().SetWidth(thickness);
    for (size_t position = 0; position < cables.size(); ++position)
        RefreshCable(position);
}

void CableManager::UpdateViewFromModel(int32_t paramId)
{
    // Routing ids are filled at construction but cables only after loading, so both sizes bound
    // the loop; an early update finds nothing to refresh.
    for (size_t position = 0; position < cables.size() && position < routingIds.size(); ++position)
        if (routingIds[position] == paramId)
            RefreshCable(position);
}

void CableManager::timerCallback()
{
    GuardCallback(*this, "timerCallback", [this] {
        // One clock reading per tick, so the cables are stepped to the same moment.
        const int now = static_cast<int>(juce::Time::getMillisecondCounter());
        const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
        const bool buttonDown = mouse.isDragging();
        // A pushing finger rests while a button is down, so that a dragged
        // cable is not pushed by its own pointer; a fading one follows it.
        if (!buttonDown || (!physics.fingerActive && dragState != DragState::Idle)) {
            // Screen position converted to this widget's coordinates, the ones the cables are laid
            // in. Writing it to the shared settings is enough for each cable to see it.
            const juce::Point<int> finger = getLocalPoint(nullptr, mouse.getScreenPosition().roundToInt());
            physics.fingerX = finger.x;
            physics.fingerY = finger.y;
        }
        currentCable->SetDragged(buttonDown);
        currentCable->Step(now);
        currentCable->UpdatePath();
        // Hidden cables, and those inside a hidden parent, are not simulated; the current cable
        // above is stepped regardless.
        for (const std::unique_ptr<Cable>& cable : cables)
            if (cable && cable->GetStyle().isVisible() && cable->GetStyle().isShowing()) {
                cable->Step(now);
                cable->UpdatePath();
            }
    });
}

void CableManager::onSmartComponentShowingChanged(SmartComponent* jack, bool showing)
{
    GuardCallback(*this, "onSmartComponentShowingChanged", [&] {
        // A jack also stops showing when the whole widget is hidden, and that must not cut its
        // connections; hence the test that the widget itself is still showing.
        if (showing || !isVisible() || !isShowing() || routingIds.empty() || GetParameterControllerAt(0).IsBusy())
            return;
        if (const int position = InputPositionOf(jack); position >= 0) {
            WriteIndex(static_cast<size_t>(position), noneIndex);
        } else if (const int output = OutputIndexOf(jack); output >= 0) {
            // One output can feed several inputs: if inputs 0 and 2 both have item 3, hiding that
            // output writes both, each as its own gesture.
            for (size_t p = 0; p < routingIds.size(); ++p)
                if (GetValueIndex(p) == output)
                    WriteIndex(p, noneIndex);
        }
    });
}

void CableManager::onSmartComponentDeleted(SmartComponent* jack)
{
    GuardCallback(*this, "onSmartComponentDeleted", [&] {
        // The jack is being destroyed: only its base may be compared, never cast down to.
        for (CableInput*& input : inputJacks)
            if (input && static_cast<SmartComponent*>(input) == jack)
                input = nullptr;
        for (CableOutput*& output : outputJacks)
            if (output && static_cast<SmartComponent*>(output) == jack)
                output = nullptr;
        // Cables whose jack is now null hide, and the others are laid again. Unlike hiding a jack,
        // deleting one writes no parameter, so the routing values remain.
        for (size_t position = 0; position < cables.size(); ++position)
            RefreshCable(position);
    });
}

} // namespace Vellmar::DuveZezorizIdo
