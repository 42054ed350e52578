/*
 * Turns one XML action node into a listener object by looking its tag up in a static table that
 * pairs tag strings with creation functions. CreateAction hashes the tag, confirms the row by
 * comparing the full text, and calls the row's function with the builder, the node and the name.
 * Most rows share one template that forwards to the class's own Create; the others have a
 * hand-written function because they need the preset manager, a component lookup, a choice between
 * classes or a change to the builder. Ownership goes to the caller through the returned
 * unique_ptr, while the builder keeps plain pointers to layouts and to the tutorial action. Tags
 * without a row go on to CreateProductAction.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/ActionTags.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/TagHash.h"
#include "duvezezorizido/src/actions/ABComparison.h"
#include "duvezezorizido/src/actions/AnimatedLayout.h"
#include "duvezezorizido/src/actions/Animation.h"
#include "duvezezorizido/src/actions/ClickAndDragSelector.h"
#include "duvezezorizido/src/actions/ComponentAnimator.h"
#include "duvezezorizido/src/actions/ComponentFlasher.h"
#include "duvezezorizido/src/actions/CopySelector.h"
#include "duvezezorizido/src/actions/DataDispatcher.h"
#include "duvezezorizido/src/actions/EnvelopePanelManager.h"
#include "duvezezorizido/src/actions/EnvelopeTabbedGroup.h"
#include "duvezezorizido/src/actions/ExclusiveComboboxValue.h"
#include "duvezezorizido/src/actions/Expression.h"
#include "duvezezorizido/src/actions/FilePathFormatter.h"
#include "duvezezorizido/src/actions/FunctionGenerator.h"
#include "duvezezorizido/src/actions/GroupDispatcher.h"
#include "duvezezorizido/src/actions/GroupVoiceManager.h"
#include "duvezezorizido/src/actions/KnobMover.h"
#include "duvezezorizido/src/actions/Layout.h"
#include "duvezezorizido/src/actions/LinkedComponentParamDispatcher.h"
#include "duvezezorizido/src/actions/LocalPresetManager.h"
#include "duvezezorizido/src/actions/ModulationManager.h"
#include "duvezezorizido/src/actions/MouseBoundsScroll.h"
#include "duvezezorizido/src/actions/MouseDispatcher.h"
#include "duvezezorizido/src/actions/MultiComponentListener.h"
#include "duvezezorizido/src/actions/MultiEnvAutoZoom.h"
#include "duvezezorizido/src/actions/MultipleStepComponentAnimator.h"
#include "duvezezorizido/src/actions/ParamBlockModifier.h"
#include "duvezezorizido/src/actions/ParamBlockSelector.h"
#include "duvezezorizido/src/actions/ParamChangedNotifier.h"
#include "duvezezorizido/src/actions/ParamCopier.h"
#include "duvezezorizido/src/actions/Positionner.h"
#include "duvezezorizido/src/actions/RelativePositionner.h"
#include "duvezezorizido/src/actions/ResizableTabbedGroup.h"
#include "duvezezorizido/src/actions/ResizableTabbedGroupControlled.h"
#include "duvezezorizido/src/actions/SignalDispatcher.h"
#include "duvezezorizido/src/actions/SlidingTabbedGroupControlled.h"
#include "duvezezorizido/src/actions/UnisonPolyConstrainer.h"
#include "duvezezorizido/src/actions/ViewLinked.h"
#include "duvezezorizido/src/actions/ViewLinkedGroup.h"
#include "duvezezorizido/src/actions/converters/DiscreteConstantConverter.h"
#include "duvezezorizido/src/actions/converters/DiscreteParamConverter.h"
#include "duvezezorizido/src/actions/converters/DiscreteSignalConverter.h"
#include "duvezezorizido/src/actions/minipreset/MiniPresetManager.h"

#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cassert>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Makes the action of one table entry; null when the entry yields none.
using ActionCreator = std::unique_ptr<ISmartComponentListener> (*)(UIBuilder& builder, const xml_tools::Node* node,
                                                                   const std::string& name);

// One action kind: its tag and its creation. An entry without creation is a
// kind whose class is not part of this library yet: it yields none, as an
// unknown tag does.
struct ActionEntry
{
    // Points to a string literal, so it stays valid for the whole run; ActionTags relies on this
    // when it hands out views of it.
    const char* tag;
    // May be null. CreateAction tests it before the call, so a row can reserve a tag without
    // having a function.
    ActionCreator create;
};

// Actions made by their class's Create (node, name, context).
template <typename Action>
std::unique_ptr<ISmartComponentListener> CreateFromNode(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name)
{
    // Action needs a static Create taking these three arguments, with a result that converts to a
    // unique_ptr of the listener base; otherwise its table row does not compile. A class that
    // needs anything more from the builder, such as the preset manager, gets its own function
    // below.
    return Action::Create(node, name, builder.shared);
}

// Delegates to the builder's own member instead of a class's Create, so this adapter only gives
// that member the signature the table requires.
std::unique_ptr<ISmartComponentListener> MakeTabbedGroup(UIBuilder& builder, const xml_tools::Node* node,
                                                         const std::string& name)
{
    return builder.CreateTabbedGroup(node, name);
}

std::unique_ptr<ISmartComponentListener> MakeLocalPresetManager(UIBuilder& builder, const xml_tools::Node* node,
                                                                const std::string& name)
{
    // The preset manager is the extra argument here, and the reason the shared template cannot
    // serve this class.
    return LocalPresetManager::Create(node, name, builder.GetPresetManager(), builder.shared);
}

std::unique_ptr<ISmartComponentListener> MakeTutorialAction(UIBuilder& builder, const xml_tools::Node* node,
                                                            const std::string& name)
{
    // Held by its concrete type, not the listener base, because the builder's pointer on the next
    // line is set from it before ownership moves to the caller.
    std::unique_ptr<TutorialAction> action = TutorialAction::Create(node, name, builder.GetPresetManager(), builder.shared);
    // A non-owning pointer: the action lives only as long as the caller keeps the returned object.
    // There is a single slot, so with two tuto_action nodes the builder ends up pointing at the
    // one created last.
    builder.tutorialAction = action.get();
    return action;
}

std::unique_ptr<ISmartComponentListener> MakeViewLinked(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name)
{
    // Here the param attribute is read from the action node itself, whereas the sliding and
    // resizable tabbed groups read it from a "default" child.
    const ParametersAttributes parameters(node, name, builder.shared, "param");
    return ViewLinked::CreateVL(node, name, builder.GetPresetManager(), builder.shared, parameters);
}

std::unique_ptr<ISmartComponentListener> MakeViewLinkedControlled(UIBuilder& builder, const xml_tools::Node* node,
                                                                  const std::string& name)
{
    // Unlike the plain view_linked case, no parameter attributes are parsed here; the class's
    // Create gets only the node, the name and the builder's objects.
    return ViewLinkedControlled::Create(node, name, builder.GetPresetManager(), builder.shared);
}

// "animation": on the component its "component" attribute names.
std::unique_ptr<ISmartComponentListener> MakeAnimation(UIBuilder& builder, const xml_tools::Node* node,
                                                       const std::string& name)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, "component");
    // The component is resolved at creation time against what the builder can find now, so the
    // widget has to be known to the builder before this action node is handled.
    SmartComponent* component = builder.GetComponentFromAttribute(attribute, "component", name, true);
    // The animation works on its widget: a name entered without one is not found.
    if (component == nullptr)
        THROW_CEXCEPTION("Widget (" + builder.shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()))
                         + ") not found on node " + name);
    // The component pointer is not null from here on, because the check above throws first. The
    // widget is passed as a plain pointer, so this call gives the animation no ownership of it.
    return Animation::Create(node, name, component, builder.shared);
}

// The "default" child that carries "param"; null when there is none.
const xml_tools::Node* ParameterDefaultChild(const xml_tools::Node* node)
{
    // Only the first "default" child is examined. With a first child lacking param and a second
    // one carrying it, the result is still null, so the child with the attribute has to come
    // first.
    const xml_tools::Node* defaultNode = node->first_node("default");
    return defaultNode && xml_tools::FindAttribute(defaultNode, "param") ? defaultNode : nullptr;
}

// The parameter is mandatory for this kind: there is no variant without one to fall back on,
// unlike the resizable group, so a missing param ends in an exception that names the action.
std::unique_ptr<ISmartComponentListener> MakeSlidingTabbedGroup(UIBuilder& builder, const xml_tools::Node* node,
                                                                const std::string& name)
{
    const xml_tools::Node* defaultNode = ParameterDefaultChild(node);
    if (!defaultNode)
        THROW_CEXCEPTION("SlidingTabbedGroupControlled " + name + " needs a child default with a param attribute");
    // Parsed from the default child, but with the action's own name. The generator and parameter
    // id found here are constructor arguments, so this must come before the group is made.
    const ParametersAttributes parameters(defaultNode, name, builder.shared, "param");
    auto group = std::make_unique<SlidingTabbedGroupControlled>(name, parameters.generator, parameters.paramId);
    // Initialisation reads the whole action node, not the default child used above for the
    // parameter.
    group->InitFromXML(node, name, builder.shared);
    // Runs after InitFromXML, so the controllers are attached to a group that has already read its
    // XML. The resizable group keeps the same order.
    builder.SetupTabbedGroupControllers(group.get(), node, name);
    return group;
}

std::unique_ptr<ISmartComponentListener> MakeResizableTabbedGroup(UIBuilder& builder, const xml_tools::Node* node,
                                                                  const std::string& name)
{
    // Declared as the common base so that both branches can fill it and share the initialisation
    // and controller setup below.
    std::unique_ptr<TabbedGroup> group;
    // The presence of a default child with param picks the class. A node with such a child becomes
    // the controlled variant, bound to that parameter; a node with no default child, or one whose
    // first default lacks param, becomes the plain group and no error is raised.
    if (const xml_tools::Node* defaultNode = ParameterDefaultChild(node)) {
        const ParametersAttributes parameters(defaultNode, name, builder.shared, "param");
        group = std::make_unique<ResizableTabbedGroupControlled>(name, parameters.generator, parameters.paramId);
    } else {
        group = std::make_unique<ResizableTabbedGroup>(name);
    }
    // Called through the base pointer for either class, so a new variant added to the branches
    // above gets the same setup without repeating it.
    group->InitFromXML(node, name, builder.shared);
    builder.SetupTabbedGroupControllers(group.get(), node, name);
    return group;
}

std::unique_ptr<ISmartComponentListener> MakeLayout(UIBuilder& builder, const xml_tools::Node* node,
                                                    const std::string& name)
{
    // The layout attribute is resolved from the node first, because the constructor takes its
    // result.
    auto layout = std::make_unique<Layout>(Layout::GetLayoutAttribute(node, builder.shared), name);
    // The list stores the raw address while the caller receives ownership. Moving the unique_ptr
    // out does not move the object, so the address stays right, but the entry is usable only while
    // the caller keeps the layout alive.
    builder.layouts.push_back(layout.get());
    return layout;
}

// "animated-layout": a layout of the builder's list, as "layout" is.
std::unique_ptr<ISmartComponentListener> MakeAnimatedLayout(UIBuilder& builder, const xml_tools::Node* node,
                                                            const std::string& name)
{
    auto layout = AnimatedLayout::Create(node, name, builder.shared);
    // Same non-owning registration as for a plain layout, so code walking the builder's list meets
    // both kinds, in creation order.
    builder.layouts.push_back(layout.get());
    return layout;
}

std::unique_ptr<ISmartComponentListener> MakeGroupVoiceManager(UIBuilder& builder, const xml_tools::Node* node,
                                                               const std::string& name)
{
    // Has its own function only to supply the preset manager; nothing is recorded in the builder.
    return GroupVoiceManager::Create(node, name, builder.GetPresetManager(), builder.shared);
}

// Grouped by the library area that owns the action class (named after each row).
const ActionEntry kActionEntries[] = {
    // Declarative UI core: converters
    {"discrete_signal_converter", CreateFromNode<DiscreteSignalConverter>},     // DiscreteSignalConverter
    {"discrete_param_converter", CreateFromNode<DiscreteParamConverter>},       // DiscreteParamConverter
    {"discrete_constant_converter", CreateFromNode<DiscreteConstantConverter>}, // DiscreteConstantConverter
    // Editor window, top level and look-and-feel
    {"expression", CreateFromNode<Expression>},                 // Expression
    {"file-path-formatter", CreateFromNode<FilePathFormatter>}, // FilePathFormatter
    // General widgets, part 2
    {"param_changed_notifier", CreateFromNode<ParamChangedNotifier>}, // ParamChangedNotifier
    // Non-visual UI actions
    {"abcomparison", CreateFromNode<ABComparison>},  // ABComparison
    {"animated-layout", MakeAnimatedLayout},        // AnimatedLayout
    {"animation", MakeAnimation},                   // Animation
    {"click_and_drag_selector", CreateFromNode<ClickAndDragSelector>}, // ClickAndDragSelector
    {"component-animator", CreateFromNode<ComponentAnimator>}, // ComponentAnimator
    {"component-flasher", CreateFromNode<ComponentFlasher>}, // ComponentFlasher
    {"copyselector", CreateFromNode<CopySelector>},  // CopySelector
    {"data_dispatcher", CreateFromNode<DataDispatcher>},     // DataDispatcher
    {"envelopepanelmanager", CreateFromNode<EnvelopePanelManager>}, // EnvelopePanelManager
    {"env_tabbed_group", CreateFromNode<EnvelopeTabbedGroup>}, // EnvelopeTabbedGroup
    {"exclusive_combobox", CreateFromNode<ExclusiveComboboxValue>}, // ExclusiveComboboxValue
    {"function-generator", CreateFromNode<FunctionGenerator>}, // FunctionGenerator
    {"group_dispatcher", CreateFromNode<GroupDispatcher>},   // GroupDispatcher
    {"groupvoicemanager", MakeGroupVoiceManager},   // GroupVoiceManager
    {"knob-mover", CreateFromNode<KnobMover>},      // KnobMover
    {"layout", MakeLayout},                         // Layout
    {"linked_component_param_dispatcher", CreateFromNode<LinkedComponentParamDispatcher>}, // LinkedComponentParamDispatcher
    {"linkedcompparamdispatcher", CreateFromNode<LinkedComponentParamDispatcher>}, // LinkedComponentParamDispatcher
    {"mini_preset_manager", CreateFromNode<MiniPresetManager>}, // MiniPresetManager
    {"mouse_dispatcher", CreateFromNode<MouseDispatcher>}, // MouseDispatcher
    {"mouseboundsscroll", CreateFromNode<MouseBoundsScroll>}, // MouseBoundsScroll
    {"msegpanelmanager", CreateFromNode<MsegPanelManager>}, // MsegPanelManager
    {"multicomponentlistener", CreateFromNode<MultiComponentListener>}, // MultiComponentListener
    {"multienvautozoom", CreateFromNode<MultiEnvAutoZoom>}, // MultiEnvAutoZoom
    {"ms-component-animator", CreateFromNode<MultipleStepComponentAnimator>}, // MultipleStepComponentAnimator
    {"param_block_modifier", CreateFromNode<ParamBlockModifier>}, // ParamBlockModifier
    {"param_block_selector", CreateFromNode<ParamBlockSelector>}, // ParamBlockSelector
    {"param_copier", CreateFromNode<ParamCopier>}, // ParamCopier
    {"positionner", CreateFromNode<Positionner>},   // Positionner, PositionnerControlled
    {"relative-positionner", CreateFromNode<RelativePositionner>}, // RelativePositionner
    {"resizable_tabbed_group", MakeResizableTabbedGroup}, // ResizableTabbedGroup, ResizableTabbedGroupControlled
    {"signal_dispatcher", CreateFromNode<SignalDispatcher>}, // SignalDispatcher
    {"sliding_tabbed_group", MakeSlidingTabbedGroup},  // SlidingTabbedGroupControlled
    {"tabbed_group", MakeTabbedGroup},              // TabbedGroup, TabbedGroupControlled
    {"unisonpolyconstrainer", CreateFromNode<UnisonPolyConstrainer>}, // UnisonPolyConstrainer
    {"view_linked", MakeViewLinked},                       // ViewLinked
    {"view_linked_controlled", MakeViewLinkedControlled}, // ViewLinkedControlled
    {"view_linked_group", CreateFromNode<ViewLinkedGroup>}, // ViewLinkedGroup
    // Playlists and local presets
    {"localpresetmanager", MakeLocalPresetManager}, // LocalPresetManager
    // Keyboards, modulation and patching widgets
    {"modulationmanager", CreateFromNode<ModulationManager>}, // ModulationManager
    // Tutorials
    {"tuto_action", MakeTutorialAction}, // TutorialAction
};

// Every tag's key to its entry. Built once; two tags of the table never share a key.
const std::unordered_map<uint64_t, const ActionEntry*>& ActionTable()
{
    // A function-local static: the lambda runs on the first call, and the language makes that
    // initialisation thread-safe. The map stores addresses of rows in a static array, so they
    // never dangle.
    static const std::unordered_map<uint64_t, const ActionEntry*> table = [] {
        std::unordered_map<uint64_t, const ActionEntry*> keys;
        for (const ActionEntry& entry : kActionEntries) {
            // The emplace stands outside the assert on purpose: inside it, the insertion would
            // vanish when NDEBUG is defined and the map would stay empty. The attribute silences
            // the unused-variable warning in that same build.
            [[maybe_unused]] const bool added = keys.emplace(DeclarativeUI::HashTag(entry.tag), &entry).second;
            // emplace keeps the first row and drops the second when keys are equal. The dropped
            // tag would then find the other row, fail the text comparison in FindActionEntry and
            // be treated as unknown, so a new tag should be tried once with asserts enabled.
            assert(added);
        }
        return keys;
    }();
    return table;
}

// The entry whose tag is exactly the tag. The key alone is not enough: keys
// collide ("lbXout" has the key of "layout"), and a mistyped tag must fail
// the build rather than build another action.
const ActionEntry* FindActionEntry(const std::string& tag)
{
    const auto& table = ActionTable();
    const auto found = table.find(DeclarativeUI::HashTag(tag));
    // Compares characters, not pointers, since one side is a std::string. For "layout" the key
    // finds the row and the text matches, so the row is returned; "Layout" gives null whatever its
    // key is, because the comparison is case-sensitive.
    return found != table.end() && tag == found->second->tag ? found->second : nullptr;
}

} // namespace

// The caller owns the result and must be ready for null. Exceptions from the creation functions,
// such as the one for a sliding group without its parameter, pass straight through.
std::unique_ptr<ISmartComponentListener> UIBuilder::CreateAction(const xml_tools::Node* node, const std::string& tag,
                                                                 const std::string& name)
{
    // An empty tag skips the lookup entirely. Once a row matches, the decision is final: a row
    // with no function returns null here and does not go on to CreateProductAction.
    if (const ActionEntry* entry = tag.empty() ? nullptr : FindActionEntry(tag))
        return entry->create ? entry->create(*this, node, name) : nullptr;
    // Reached with an empty tag or one that has no row. The tag is not passed along, only the node
    // and the name.
    return CreateProductAction(node, name);
}

// Lists the table's tags in row order, including any row without a creation function and both
// spellings that lead to LinkedComponentParamDispatcher. Tags handled only by CreateProductAction
// do not appear.
std::vector<std::string_view> DeclarativeUI::ActionTags()
{
    std::vector<std::string_view> tags;
    for (const ActionEntry& entry : kActionEntries)
        tags.emplace_back(entry.tag);
    // The vector is a fresh copy for each call, but its views refer to the table's literals, so
    // they remain valid after the vector is gone.
    return tags;
}

} // namespace Vellmar::DuveZezorizIdo
