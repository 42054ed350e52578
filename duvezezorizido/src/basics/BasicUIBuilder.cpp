/*
 * Builds tool window GUIs on the small parameter model, supplying the base builder with
 * process-wide preset and MIDI managers. Construction creates the managers first, hands them to
 * the base, then registers the library widgets and names this builder as the source of parameter
 * controllers. While a GUI is built, a parameter text becomes a model id in GetParamId, and
 * CreateParameterController binds a view to such an id. Destruction removes both managers, so the
 * next builder starts with new ones.
 */
#include "duvezezorizido/src/basics/BasicUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/LibraryWidgets.h"
#include "duvezezorizido/src/basics/BasicModel.h"

#include "basictools/log/CLog.h"

#include <atomic>
#include <iomanip>
#include <locale>
#include <mutex>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Each manager: created once under its mutex, its flag tested before and after.
std::atomic<bool> gMidiExists{false};
std::mutex gMidiMutex;
std::unique_ptr<BasicMidiAssignmentManager> gMidi;

std::atomic<bool> gPresetsExist{false};
std::mutex gPresetsMutex;
std::unique_ptr<BasicPresetManager> gPresets;

} // namespace

BasicUIBuilder::Managers BasicUIBuilder::CreateManagers()
{
    // The acquire load pairs with the release store made after the pointer is set: a thread that
    // sees true here also sees the finished manager, without taking the mutex.
    if (!gMidiExists.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(gMidiMutex);
        // A thread that waited for the mutex may find the manager made meanwhile; without this
        // second test it would replace one already handed out.
        if (!gMidiExists.load(std::memory_order_relaxed))
        {
            gMidi = std::make_unique<BasicMidiAssignmentManager>();
            gMidiExists.store(true, std::memory_order_release);
        }
    }
    if (!gPresetsExist.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(gPresetsMutex);
        if (!gPresetsExist.load(std::memory_order_relaxed))
        {
            gPresets = std::make_unique<BasicPresetManager>();
            gPresetsExist.store(true, std::memory_order_release);
        }
    }
    return {gPresets.get(), gMidi.get()};
}

// Delegation makes the managers exist before the base constructor, which takes their pointers,
// begins.
BasicUIBuilder::BasicUIBuilder(SmartComponent* root) : BasicUIBuilder(root, CreateManagers()) {}

BasicUIBuilder::BasicUIBuilder(SmartComponent* root, Managers managers)
    : UIBuilder(managers.presets, managers.midi, root, 0)
{
    RegisterLibraryWidgets();
    shared.parameterControllerGenerator = this;
}

BasicUIBuilder::~BasicUIBuilder()
{
    if (gPresetsExist.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(gPresetsMutex);
        gPresets.reset();
        // The flag must fall together with the pointer: left true, it would make the next
        // CreateManagers skip creation and return null.
        gPresetsExist.store(false, std::memory_order_release);
    }
    if (gMidiExists.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(gMidiMutex);
        gMidi.reset();
        gMidiExists.store(false, std::memory_order_release);
    }
}

bool BasicUIBuilder::HasManagers()
{
    return gPresetsExist.load() && gMidiExists.load();
}

std::unique_ptr<DeclarativeUI::IParameterController>
BasicUIBuilder::CreateParameterController(int32_t paramId, SmartComponent* /*component*/, IViewControlled* view)
{
    return std::make_unique<BasicParameterController>(paramId, view);
}

void BasicUIBuilder::RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t paramId,
                                               IViewControlled* /*view*/)
{
    ChangeParameterControllerId(controller, paramId);
}

void BasicUIBuilder::ChangeParameterControllerId(DeclarativeUI::IParameterController* controller, int32_t newId)
{
    // The cast gives null for a null controller and for one of another type, so both are left
    // untouched.
    if (auto* basic = dynamic_cast<BasicParameterController*>(controller))
        basic->Rebind(newId);
}

void BasicUIBuilder::DumpParameters(bool /*includeMidiHelpers*/)
{
    BasicParametersDescriptors& model = BasicParametersDescriptors::GetInstance();
    const auto count = static_cast<int32_t>(model.Count());
    for (int32_t id = 0; id < count; ++id)
    {
        const BasicParameterDescriptor& descriptor = model.Get(id);
        std::ostringstream line;
        // The classic locale keeps the decimal point whatever the global locale is.
        line.imbue(std::locale::classic());
        // A width applies to the next item alone and pads without cutting, so a name of 25
        // characters is written whole and shifts the rest of its line.
        line << std::left << "Param: " << std::setw(20) << descriptor.name << " - Id:" << std::setw(6) << id
             << " - Val: " << std::setw(6) << descriptor.value;
        CLog::Log("gui", 2, line.str());
    }
}

uint32_t BasicUIBuilder::GetParamId(const std::string& /*componentName*/, const std::string& parameterText,
                                    bool& internal)
{
    internal = false;
    // The default descriptor's name gives -1, which becomes 4294967295 here; an unknown name
    // leaves through the exception of GetParamIdFromText.
    return static_cast<uint32_t>(BasicParametersDescriptors::GetInstance().GetParamIdFromText(parameterText));
}

} // namespace Vellmar::DuveZezorizIdo
