#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/TagHash.h"
#include "duvezezorizido/src/actions/ClickAndDragSelector.h"
#include "duvezezorizido/src/actions/Expression.h"
#include "duvezezorizido/src/actions/FilePathFormatter.h"
#include "duvezezorizido/src/actions/GroupVoiceManager.h"
#include "duvezezorizido/src/actions/MouseDispatcher.h"
#include "duvezezorizido/src/actions/MultiComponentListener.h"
#include "duvezezorizido/src/actions/ParamChangedNotifier.h"
#include "duvezezorizido/src/actions/Positionner.h"
#include "duvezezorizido/src/actions/RelativePositionner.h"

#include <cassert>
#include <unordered_map>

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
    const char* tag;
    ActionCreator create;
};

// Actions made by their class's Create (node, name, context).
template <typename Action>
std::unique_ptr<ISmartComponentListener> CreateFromNode(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name)
{
    return Action::Create(node, name, builder.shared);
}

std::unique_ptr<ISmartComponentListener> MakeTabbedGroup(UIBuilder& builder, const xml_tools::Node* node,
                                                         const std::string& name)
{
    return builder.CreateTabbedGroup(node, name);
}

std::unique_ptr<ISmartComponentListener> MakeGroupVoiceManager(UIBuilder& builder, const xml_tools::Node* node,
                                                               const std::string& name)
{
    return GroupVoiceManager::Create(node, name, builder.GetPresetManager(), builder.shared);
}

// Grouped by the library area that owns the action class (named after each row).
const ActionEntry kActionEntries[] = {
    // Declarative UI core: converters
    {"discrete_signal_converter", nullptr},   // DiscreteSignalConverter
    {"discrete_param_converter", nullptr},    // DiscreteParamConverter
    {"discrete_constant_converter", nullptr}, // DiscreteConstantConverter
    // Editor window, top level and look-and-feel
    {"expression", CreateFromNode<Expression>},                 // Expression
    {"file-path-formatter", CreateFromNode<FilePathFormatter>}, // FilePathFormatter
    // General widgets, part 2
    {"param_changed_notifier", CreateFromNode<ParamChangedNotifier>}, // ParamChangedNotifier
    // Non-visual UI actions
    {"abcomparison", nullptr},                      // ABComparison
    {"animated-layout", nullptr},                   // AnimatedLayout
    {"animation", nullptr},                         // Animation
    {"click_and_drag_selector", CreateFromNode<ClickAndDragSelector>}, // ClickAndDragSelector
    {"component-animator", nullptr},                // ComponentAnimator
    {"component-flasher", nullptr},                 // ComponentFlasher
    {"copyselector", nullptr},                      // CopySelector
    {"data_dispatcher", nullptr},                   // DataDispatcher
    {"envelopepanelmanager", nullptr},              // EnvelopePanelManager
    {"envelope_tabbed_group", nullptr},             // EnvelopeTabbedGroup
    {"exclusive_combobox", nullptr},                // ExclusiveComboboxValue
    {"function-generator", nullptr},                // FunctionGenerator
    {"group_dispatcher", nullptr},                  // GroupDispatcher
    {"groupvoicemanager", MakeGroupVoiceManager},   // GroupVoiceManager
    {"knob-mover", nullptr},                        // KnobMover
    {"layout", nullptr},                            // Layout
    {"linked_component_param_dispatcher", nullptr}, // LinkedComponentParamDispatcher
    {"mini_preset_manager", nullptr},               // MiniPresetManager
    {"mouse_dispatcher", CreateFromNode<MouseDispatcher>}, // MouseDispatcher
    {"mouseboundsscroll", nullptr},                 // MouseBoundsScroll
    {"msegpanelmanager", nullptr},                  // MsegPanelManager
    {"multicomponentlistener", CreateFromNode<MultiComponentListener>}, // MultiComponentListener
    {"multienvautozoom", nullptr},                  // MultiEnvAutoZoom
    {"multiple-step-component-animator", nullptr},  // MultipleStepComponentAnimator
    {"param_block_modifier", nullptr},              // ParamBlockModifier
    {"param_block_selector", nullptr},              // ParamBlockSelector
    {"param_copier", nullptr},                      // ParamCopier
    {"positionner", CreateFromNode<Positionner>},   // Positionner, PositionnerControlled
    {"relative-positionner", CreateFromNode<RelativePositionner>}, // RelativePositionner
    {"resizable_tabbed_group", nullptr},            // ResizableTabbedGroup, ResizableTabbedGroupControlled
    {"signal_dispatcher", nullptr},                 // SignalDispatcher
    {"sliding_tabbed_group", nullptr},              // SlidingTabbedGroupControlled
    {"tabbed_group", MakeTabbedGroup},              // TabbedGroup, TabbedGroupControlled
    {"unisonpolyconstrainer", nullptr},             // UnisonPolyConstrainer
    {"view_linked", nullptr},                       // ViewLinked
    {"view_linked_controlled", nullptr},            // ViewLinkedControlled
    {"view_linked_group", nullptr},                 // ViewLinkedGroup
    // Playlists and local presets
    {"localpresetmanager", nullptr}, // LocalPresetManager
    // Keyboards, modulation and patching widgets
    {"modulationmanager", nullptr}, // ModulationManager
    // Tutorials
    {"tuto_action", nullptr}, // TutorialAction
};

// Every tag's key to its entry. Built once; two tags of the table never share a key.
const std::unordered_map<uint64_t, const ActionEntry*>& ActionTable()
{
    static const std::unordered_map<uint64_t, const ActionEntry*> table = [] {
        std::unordered_map<uint64_t, const ActionEntry*> keys;
        for (const ActionEntry& entry : kActionEntries) {
            [[maybe_unused]] const bool added = keys.emplace(DeclarativeUI::HashTag(entry.tag), &entry).second;
            assert(added);
        }
        return keys;
    }();
    return table;
}

// The entry whose tag is exactly the tag; a key that matches without equal
// text (another tag with the same hash) finds none.
const ActionEntry* FindActionEntry(const std::string& tag)
{
    const auto& table = ActionTable();
    const auto found = table.find(DeclarativeUI::HashTag(tag));
    return found != table.end() && tag == found->second->tag ? found->second : nullptr;
}

} // namespace

std::unique_ptr<ISmartComponentListener> UIBuilder::CreateAction(const xml_tools::Node* node, const std::string& tag,
                                                                 const std::string& name)
{
    if (const ActionEntry* entry = tag.empty() ? nullptr : FindActionEntry(tag))
        return entry->create ? entry->create(*this, node, name) : nullptr;
    return CreateProductAction(node, name);
}

} // namespace Vellmar::DuveZezorizIdo
