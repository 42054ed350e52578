/*
 * Connects the widgets of one slot's editor to the controller's parameters. A parameter name from
 * the layout becomes a full id in GetParamId, the id becomes a bridge in
 * CreateParameterController, and the plug-in's own tags become widgets in MakeWrapperWidget. The
 * constructor enters the builder in shared as the generator, so code that holds this shared state
 * makes its bridges here. The instrument is looked up again on every name lookup and dump, so both
 * follow a switch of the active slot table.
 */
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "wrapperlib/src/GUI/ZevevGuiParamController.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"
#include "wrapperlib/src/Macros/ParamSelector.h"
#include "wrapperlib/src/Midi/MidiAssignmentResultList.h"
#include "wrapperlib/src/Midi/VellmarToolbarMidiConfig.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/LibraryWidgets.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::DeclarativeUI::IParameterController;

namespace {

// Passed to CException with a number; what() shows the two joined by a colon.
constexpr const char* kSource = "wrapperlib/src/GUI/ZevevUIBuilder";
// Searched anywhere in a parameter's name, not only at its start; the trailing blank is part of
// the match.
constexpr const char* kMidiHelperMark = "MIDI CC helper ";

void WriteDumpLine(std::ofstream& out, const ParamDescriptor& descriptor, uint32_t id, BaseController& controller)
{
    // A value that is not a float is written as 0, so the Val column stays numeric.
    const ::ParamValue& value = controller.GetParamInterface(id).GetValue();
    std::ostringstream line;
    // The signed cast shows internal ids as negative numbers: 0x80000000 is written as
    // -2147483648. A width holds for one field only and is set again for the next, while the left
    // alignment stays with this local stream and does not reach the file stream.
    line << std::left << "Param: " << std::setw(20) << descriptor.mName << " - Id:" << std::setw(20)
         << static_cast<int32_t>(id) << " - Val: " << std::setw(20) << (value.IsFloat() ? value.GetFloat() : 0.0f)
         << "\n";
    out << line.str();
    for (const std::string& item : descriptor.GetItems().names)
        out << " ---- " << item << "\n";
}

// The plug-in's own widget of the tag (any letter case), named name; null
// for any other tag.
std::unique_ptr<DuveZezorizIdo::SmartComponent> MakeWrapperWidget(ZevevUIBuilder& builder,
                                                                  ParamMappingMgr* mappings,
                                                                  const xml_tools::Node* node,
                                                                  const std::string& name,
                                                                  DuveZezorizIdo::DeclarativeUI::SShared& context)
{
    // The name is read with its length, so no terminating null is relied on. Since it is lowered
    // here, the literals below must be in lower case to match.
    const juce::String tag = juce::String::fromUTF8(node->name(), static_cast<int>(node->name_size())).toLowerCase();
    // The base class hands the manager back as the library's interface, hence the cast; it gives
    // null when there is none. The result list takes a reference and is skipped then, while the
    // toolbar receives the pointer as it is, null included.
    auto* midiManager = dynamic_cast<WrapperLib::IMidiAssignmentManager*>(builder.GetMidiAssignmentManager());
    // The panel needs a reference, so without a mapping manager this tag ends in the null return
    // like an unknown one. The selector below accepts the null pointer.
    if (tag == "macro-content-panel" && mappings != nullptr)
        return std::make_unique<MacroContentPanel>(name, *mappings, context);
    if (tag == "param-selector")
        return ParamSelector::Create(node, name, mappings, context);
    if (tag == "toolbar_midiconfig" || tag == "toolbarmidiconfig")
        return DuveZezorizIdo::VellmarToolbarMidiConfig::Create(node, name, context, midiManager);
    if (tag == "midiassignmentresultlist" && midiManager)
        return MidiAssignmentResultList::Create(node, name, context, builder.GetPresetManager(), *midiManager);
    if (tag == "midiassignmentresultlistheader")
        return MidiAssignmentResultListHeader::Create(node, name, context);
    return nullptr;
}

} // namespace

ZevevUIBuilder::ZevevUIBuilder(BaseController& controller, DuveZezorizIdo::IPresetManager* presetManager,
                               WrapperLib::IMidiAssignmentManager* midiAssignments,
                               DuveZezorizIdo::SmartComponent* root, int slot)
    : UIBuilder(presetManager, midiAssignments, root, slot), mController(controller),
      mParamMappingMgr(controller.GetParamMappingMgr()), mSlotIndex(slot)
{
    // The library's widgets are known to the factory before this builder builds.
    DuveZezorizIdo::RegisterLibraryWidgets();
    RegisterMidiAssignmentListWidgets();
    // Refers back to this object, so bridges can be made through shared only while the builder
    // lives.
    shared.parameterControllerGenerator = this;
    // For the tests of the GUI files: the attributes no widget reads go to the
    // named file, which exists (empty when none) once a builder checked.
    if (const char* path = std::getenv("KESTROLYN_UNREAD_ATTRIBUTES"); path != nullptr && *path != '\0') {
        // An unset or empty variable leaves the check off.
        shared.checkAttributeReads = true;
        shared.unreadAttributesFile = path;
        // A temporary stream in append mode: it creates a missing file and keeps what earlier
        // builders have written.
        std::ofstream(shared.unreadAttributesFile, std::ios::binary | std::ios::app);
    }
}

ZevevUIBuilder::~ZevevUIBuilder() = default;

std::unique_ptr<IParameterController> ZevevUIBuilder::CreateParameterController(int32_t paramId,
                                                                                DuveZezorizIdo::SmartComponent* component,
                                                                                DuveZezorizIdo::IViewControlled* view)
{
    // The cast keeps the bit pattern, so an internal id that arrives as -2147483648 becomes
    // 0x80000000 again. The caller owns the bridge.
    return std::make_unique<ZevevGuiParamController>(mController, static_cast<uint32_t>(paramId), component, view,
                                                     mParamMappingMgr);
}

void ZevevUIBuilder::SetResolution(const std::string& name)
{
    // The builder writes its size parameter only for a resolution that
    // parameter did not already give (zoom keys or menu, scale corner, the
    // controller's own fit): the controller keeps such a size.
    const auto sizeId = static_cast<uint32_t>(shared.sizeParamId);
    // Slot 0 alone takes part, and a size parameter id of -1 means there is none; sizeId is not
    // used in that case.
    const bool sized = mSlotIndex == 0 && shared.sizeParamId != -1;
    // Has to be read before the base call, which may write the parameter.
    const float before = sized ? mController.GetParamValue(sizeId) : 0.0f;
    UIBuilder::SetResolution(name);
    // An exact comparison is enough: the question is whether the stored value changed at all. If
    // the parameter already held the size of this resolution, KeepGuiSize is not called.
    if (sized && mController.GetParamValue(sizeId) != before)
        mController.KeepGuiSize();
}

void ZevevUIBuilder::RebindParameterController(IParameterController* controller, int32_t paramId,
                                               DuveZezorizIdo::IViewControlled* view)
{
    // The bridge object stays the same, so pointers to it remain valid. A controller of another
    // class is left alone, just like null.
    if (auto* bridge = dynamic_cast<ZevevGuiParamController*>(controller))
        bridge->Rebind(static_cast<uint32_t>(paramId), view);
}

namespace {

// The instrument of the slot: the alternate table set's while the preset
// manager edits it (a preset load in progress fills it).
uint32_t ZevevUIBuilderSlotInstrument(const BaseController& controller, uint32_t slot)
{
    return controller.GetSlotRecord(slot, controller.GetActiveSlotTable() == 1).mInstrumentId;
}

} // namespace

uint32_t ZevevUIBuilder::GetParamId(const std::string& componentName, const std::string& parameterText, bool& internal)
{
    const uint32_t slot = static_cast<uint32_t>(mSlotIndex);
    const uint32_t instrument = ZevevUIBuilderSlotInstrument(mController, slot);
    const std::optional<uint32_t> local = InstrumentParamDesc::FindParamByName(instrument, parameterText);
    const bool strict = (flags & 2u) != 0;
    if (local) {
        // Index 12 in slot 2 gives 2000012; in slot 0 the full id equals the local one.
        const uint32_t id = MakeFullParamId(slot, *local);
        // In a lenient build internal keeps the value the caller passed in, so it says nothing
        // about the id.
        if (strict)
            internal = InternalParamIds::IsInternalParam(id);
        return id;
    }
    // With no parameter found, the word in the message depends on what the caller put into
    // internal beforehand.
    if (strict)
        throw CException(std::string(internal ? "Internal" : "Vst") + " Parameter (name:" + parameterText
                             + ",idx:-1) not defined for component " + componentName,
                         kSource, 55);
    // Compare with this value before testing for an internal id, because it has bit 31 set too.
    return kNoParamId;
}

std::unique_ptr<DuveZezorizIdo::SmartComponent> ZevevUIBuilder::CreateWrapperWidget(
    const xml_tools::Node* node, DuveZezorizIdo::DeclarativeUI::SShared& context)
{
    if (node == nullptr)
        return nullptr;
    // A missing title gives an empty name; constants in a title are expanded with the context
    // passed in, not with the builder's own.
    const xml_tools::Attribute* title = xml_tools::FindAttribute(node, "title");
    const std::string name = title ? context.ExpandConstants(std::string(title->value(), title->value_size())) : "";
    return MakeWrapperWidget(*this, mParamMappingMgr, node, name, context);
}

std::unique_ptr<DuveZezorizIdo::SmartComponent> ZevevUIBuilder::CreateProductWidget(const xml_tools::Node* node,
                                                                                   const std::string& name)
{
    if (node == nullptr)
        return nullptr;
    // The name comes from the caller as it stands, and the builder's own shared state serves as
    // context.
    return MakeWrapperWidget(*this, mParamMappingMgr, node, name, shared);
}

namespace {

// Walks the tree depth first, a child's own bridges before those of its descendants. The component
// passed in is not refreshed itself. Entries without a controller, or with one of another class,
// are passed over by the cast.
void ZevevUIBuilderShowCurrentState(const DuveZezorizIdo::SmartComponent& component)
{
    for (const DuveZezorizIdo::SmartComponent::ChildEntry& entry : component.GetSmartChildren()) {
        if (DuveZezorizIdo::IViewControlled* view = entry.child->viewController)
            for (DuveZezorizIdo::IViewControlled::ParamEntry& param : view->GetEntries())
                if (auto* bridge = dynamic_cast<ZevevGuiParamController*>(param.controller.get()))
                    bridge->ShowCurrentState();
        ZevevUIBuilderShowCurrentState(*entry.child);
    }
}

} // namespace

void ZevevUIBuilder::OnDeferredFileContentBuilt(DuveZezorizIdo::SmartComponent& container)
{
    // Every bound control below the page, named or not.
    ZevevUIBuilderShowCurrentState(container);
}

std::string ZevevUIBuilder::DumpFolder()
{
    std::string desktop;
    if (!GetKnownFolderPath(KnownFolder::Desktop, desktop))
        return CLog::GetInstance().GetLogFolder();
    return desktop;
}

void ZevevUIBuilder::DumpParameters(bool includeMidiHelpers)
{
    const std::string folder = DumpFolder();
    std::error_code ignored;
    // The error is dropped here because a missing folder shows up below, when the file fails to
    // open.
    std::filesystem::create_directories(folder, ignored);
    const std::string path = (std::filesystem::path(folder) / "param.txt").string();
    // Each dump replaces the previous one.
    std::ofstream out(path, std::ios::trunc);
    // Logged before the stream is tested, so the path is known even when opening fails; the
    // closing "Done" line is then missing.
    CLog::Log("gui", 2, "Parameters Infos in ", path);
    if (!out)
        return;
    const uint32_t instrument = ZevevUIBuilderSlotInstrument(mController, static_cast<uint32_t>(mSlotIndex));
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrument);
    // For an instrument without a table the file is still created, but stays empty.
    if (table) {
        for (uint32_t i = 0; i < table->GetVstParamCount(); ++i) {
            const ParamDescriptor& descriptor = table->GetDescriptor(i);
            if (includeMidiHelpers || descriptor.mName.find(kMidiHelperMark) == std::string::npos)
                WriteDumpLine(out, descriptor, i, mController);
        }
        for (uint32_t i = 0; i < table->GetInternalParamCount(); ++i) {
            // Internal parameters are addressed by their index with the internal bit set: index 0
            // becomes 0x80000000. Descriptor and value are both fetched with that id.
            const uint32_t id = i | kInternalParamBit;
            WriteDumpLine(out, table->GetDescriptor(id), id, mController);
        }
    }
    CLog::Log("gui", 2, "Parameters Infos Done");
}

std::unique_ptr<IParameterController> ActionsParameterControllerGenerator::CreateParameterController(
    int32_t paramId, DuveZezorizIdo::SmartComponent* /*component*/, DuveZezorizIdo::IViewControlled* /*view*/)
{
    // Asks for the mapping manager on each call, whereas ZevevUIBuilder keeps the pointer it got
    // at construction.
    return std::make_unique<ZevevGuiParamController>(mController, static_cast<uint32_t>(paramId), nullptr, nullptr,
                                                     mController.GetParamMappingMgr());
}

DuveZezorizIdo::IPresetManager* ActionsParameterControllerGenerator::GetPresetManager() const
{
    return mController.GetPresetManager();
}

// The caller owns the builder. The root may be null when only names, bridges or dumps are wanted,
// as in the tests.
std::unique_ptr<ZevevUIBuilder> MakeZevevUIBuilder(BaseController& controller, int slot,
                                                   DuveZezorizIdo::SmartComponent* root)
{
    auto builder = std::make_unique<ZevevUIBuilder>(controller, controller.GetPresetManager(),
                                                    controller.GetMidiAssignmentManager(), root, slot);
    // What the host is decides entries of the preset toolbar's menus.
    builder->shared.standaloneHost = controller.IsStandaloneHost();
    // Both host facts are set before the builder is handed out, so whatever the caller builds with
    // it sees them.
    builder->shared.hostKind = controller.GetHostFamily();
    return builder;
}

} // namespace Vellmar::WrapperLib
