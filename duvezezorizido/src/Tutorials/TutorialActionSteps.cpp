/*
 * Carries out what one tutorial step asks for: loading a preset, setting parameters and sending
 * signals to slots of named components. A table pairs each supported signal signature with a name
 * suffix. The creation hook uses it to build a signal from its name, and the sending code uses it
 * to find the name that fits a slot's type. A signal is connected to its slot just for one send.
 * Failures to load or send are logged and returned as false, which ends the step.
 */
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {

using DeclarativeUI::SignalType;

namespace {

// The text of the behaviour vocabulary's pre-action prefix, which the remote
// console names too; spelt here as the GUI library sits below the wrapper.
constexpr std::string_view kPreActionPrefix = "__Internal_PreAction";

struct PreActionKind
{
    // Appended directly to the prefix, so the "int_int" entry stands for the signal
    // "__Internal_PreActionint_int".
    std::string_view name;
    SignalType type;
};

// In the order the creation hook compares the names.
constexpr std::array<PreActionKind, 11> kPreActionKindTable = {{
    {"void", DeclarativeUI::e_void_void},
    {"int", DeclarativeUI::e_void_int},
    {"int_int", DeclarativeUI::e_void_int_int},
    {"int_float", DeclarativeUI::e_void_int_float},
    {"string", DeclarativeUI::e_void_string},
    {"string_string", DeclarativeUI::e_void_string_string},
    {"string_int", DeclarativeUI::e_void_string_int},
    {"string_int_int", DeclarativeUI::e_void_string_int_int},
    {"double", DeclarativeUI::e_void_double},
    {"double_double", DeclarativeUI::e_void_double_double},
    {"double_int", DeclarativeUI::e_void_double_int},
}};

// Returns null for a slot type that has no table entry. Otherwise the pointer leads into the
// constant table and stays valid.
const PreActionKind* PreActionKindOf(int32_t type)
{
    const auto found = std::find_if(kPreActionKindTable.begin(), kPreActionKindTable.end(),
                                    [type](const PreActionKind& kind) { return kind.type == type; });
    return found == kPreActionKindTable.end() ? nullptr : &*found;
}

// The value text split at every '|', empty pieces dropped.
std::vector<std::string> PreSignalPieces(const std::string& value)
{
    // For "a||b" the loop adds "a", skips the empty stretch between the bars, adds "b" and stops
    // with start at 5, past the size of 4. An empty text gives no pieces.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= value.size()) {
        // When no bar is left, find returns npos, the largest size_t, and the minimum turns that
        // into the end of the text.
        const size_t end = std::min(value.find('|', start), value.size());
        if (end > start)
            pieces.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

int PreSignalInt(const std::string& piece) { return xml_tools::ToInt(piece); }
float PreSignalFloat(const std::string& piece) { return StofC(piece); }
double PreSignalDouble(const std::string& piece) { return StodC(piece); }

} // namespace

// Creates the signal whose full name matches a table entry and returns false for any other name.
// The entry's index is also its place in preActionSignals, so the table and that container must
// keep the same order and size.
bool TutorialAction::CreatePreActionSignal(const std::string& signalName)
{
    for (size_t k = 0; k < kPreActionKindTable.size(); ++k) {
        if (signalName != std::string(kPreActionPrefix) + std::string(kPreActionKindTable[k].name))
            continue;
        // Turns the run-time type into a compile-time signature: the lambda receives a tag whose
        // type is the signature to instantiate.
        return DeclarativeUI::SignalConnector::CallWithSignature(kPreActionKindTable[k].type, [&](auto tag) {
            using Signature = typename decltype(tag)::type;
            auto signal = std::make_shared<DeclarativeUI::Signal<Signature>>();
            // Registration takes the raw pointer, so the shared pointer stored on the next line is
            // what keeps the signal alive.
            RegisterSignal<Signature>(signalName, signal.get());
            preActionSignals[k] = std::move(signal);
            return true;
        });
    }
    return false;
}

// Looks up the destination's slot, picks the signal with the slot's signature, and converts the
// pieces of the value into its arguments. False means a missing slot, an unsuitable number of
// pieces, a failed connection or an exception.
bool TutorialAction::SendPreSignal(const TutoPreSignal& preSignal)
{
    bool delivered = false;
    // Declared outside the try block because the choice of log message at the end still reads it.
    // It cannot be null there, as a null kind returns earlier.
    const PreActionKind* kind = nullptr;
    try {
        DeclarativeUI::Slots* slots = context.GetSlots(preSignal.dest);
        const std::vector<std::string> pieces = PreSignalPieces(preSignal.value);
        DeclarativeUI::SignalSlotEntry slot;
        if (!slots || !slots->GetSlot(preSignal.slot, slot)) {
            CLOG_TRACE("gui", 4, "Tutorials - [SendPreSignal] slot doesn't exist : ", preSignal.slot);
            return false;
        }
        kind = PreActionKindOf(slot.type);
        if (!kind)
            return true; // a signature the runner does not send
        const std::string signalName = std::string(kPreActionPrefix) + std::string(kind->name);
        // Connects, emits and disconnects in one go. The tag supplies the signature, and the
        // argument types passed by each case below must suit it.
        const auto deliver = [&](auto signature, auto... args) {
            using Signature = typename decltype(signature)::type;
            DeclarativeUI::SignalConnector connector(this, slots);
            if (!connector.Connect(signalName, preSignal.slot)) {
                CLOG_TRACE("gui", 4, "Tutorials - [SendPreSignal] Couldn't connect signal ", signalName);
                return false;
            }
            if (DeclarativeUI::Signal<Signature>* signal = GetSignalAs<Signature>(signalName))
                (*signal)(args...);
            // The same signal object serves later sends of this signature, so a connection left in
            // place would make them reach this slot too.
            connector.Disconnect(signalName, preSignal.slot);
            return true;
        };
        using DeclarativeUI::SignatureOfT;
        using DeclarativeUI::SignatureTag;
        const size_t count = pieces.size();
        switch (kind->type) {
        case DeclarativeUI::e_void_void:
            delivered = deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_void>>{});
            break;
        // One piece is enough and further ones are ignored, so "3|7" sends 3. The count is tested
        // first, so an empty list is never indexed.
        case DeclarativeUI::e_void_int:
            delivered = count >= 1
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_int>>{}, PreSignalInt(pieces[0]));
            break;
        // Here the count must match exactly: "2|5" is sent, while "2" and "2|5|9" both fail.
        case DeclarativeUI::e_void_int_int:
            delivered = count == 2
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_int_int>>{},
                                   PreSignalInt(pieces[0]), PreSignalInt(pieces[1]));
            break;
        case DeclarativeUI::e_void_int_float:
            delivered = count == 2
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_int_float>>{},
                                   PreSignalInt(pieces[0]), PreSignalFloat(pieces[1]));
            break;
        // A single string receives the whole value unsplit, so bars in the text survive and an
        // empty text can be sent.
        case DeclarativeUI::e_void_string:
            delivered = deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_string>>{}, preSignal.value);
            break;
        // Empty pieces have been dropped by now, so neither string can be empty: "|b" counts as
        // one piece and fails.
        case DeclarativeUI::e_void_string_string:
            delivered = count == 2
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_string_string>>{}, pieces[0],
                                   pieces[1]);
            break;
        case DeclarativeUI::e_void_string_int:
            delivered = count == 2
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_string_int>>{}, pieces[0],
                                   PreSignalInt(pieces[1]));
            break;
        case DeclarativeUI::e_void_string_int_int:
            delivered = count == 3
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_string_int_int>>{}, pieces[0],
                                   PreSignalInt(pieces[1]), PreSignalInt(pieces[2]));
            break;
        case DeclarativeUI::e_void_double:
            delivered = count >= 1
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_double>>{},
                                   PreSignalDouble(pieces[0]));
            break;
        case DeclarativeUI::e_void_double_double:
            delivered = count == 2
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_double_double>>{},
                                   PreSignalDouble(pieces[0]), PreSignalDouble(pieces[1]));
            break;
        case DeclarativeUI::e_void_double_int:
            delivered = count == 2
                        && deliver(SignatureTag<SignatureOfT<DeclarativeUI::e_void_double_int>>{},
                                   PreSignalDouble(pieces[0]), PreSignalInt(pieces[1]));
            break;
        // Each of the table's eleven types has a case above. A type added to the table alone would
        // end up here and count as success without being sent, so it needs a case as well.
        default:
            return true;
        }
    } catch (const std::exception& error) {
        // Reached by any standard exception from the block above, not just by a failed destination
        // lookup; the exception's own text tells which.
        CLOG_TRACE("gui", 4, "Tutorials - [SendPreSignal] Slot destination doesn't exist ", error.what());
        return false;
    }
    if (delivered)
        return true;
    if (kind->type == DeclarativeUI::e_void_void)
        CLOG_TRACE("gui", 4, "Tutorials - [SendPreSignal] Couldn't send signal to : ", preSignal.dest);
    else
        CLOG_TRACE("gui", 4, "Tutorials - [SendPreSignal] Couldn't send signal to", preSignal.dest);
    return false;
}

// An unmapped setting is passed on as it stands, without clamping. A mapped one is given in the
// parameter's own units and converted through its controller.
float TutorialAction::NormalizedValueOf(const TutoParamSetting& setting)
{
    if (!setting.mapped)
        return setting.value;
    DeclarativeUI::IParameterController& controller = GetParameterController(static_cast<int32_t>(setting.paramId));
    if (controller.IsDiscrete()) {
        // The value is an index from 0 to the last one, with any fraction cut off: with five
        // values, 2 becomes 2 / 4 = 0.5. A single-value parameter gives 0, which avoids dividing
        // by zero.
        const int32_t last = controller.GetNbValues() - 1;
        return last == 0 ? 0.0f : static_cast<float>(static_cast<int32_t>(setting.value)) / static_cast<float>(last);
    }
    // Without a mapping the value is only limited to the range 0 to 1, so 1.7 becomes 1.
    const MappingTools::RangedPotardMapping* mapping = controller.GetMapping();
    return mapping ? mapping->ValueToNormalized(setting.value) : std::clamp(setting.value, 0.0f, 1.0f);
}

// Runs the preset, then the parameters, then the signals, so the slots are called once the new
// sound is set. Nothing is rolled back on failure: what was applied before it stays. A step
// without any actions succeeds.
bool TutorialAction::ExecuteAction(const TutoStep* action)
{
    if (!action) {
        CLOG_TRACE("gui", 4, "Tutorials - [ExecuteAction] Action is null ");
        return false;
    }
    if (!action->preset.empty()) {
        // Without a browser yet the step fails, logged, rather than throwing
        // out of the step panel's button.
        PresetBrowserController* browser = presetManager ? presetManager->FindBrowserController() : nullptr;
        if (!browser) {
            CLOG_TRACE("gui", 4, "Tutorials - [ExecuteAction] The preset Browser Controller hasn't been created yet");
            return false;
        }
        // Loaded at once, so that the settings below apply to the loaded
        // preset; the browser takes a relative text below the preset root.
        if (browser->LoadPresetFromPath(false, 0, action->preset, 3) != 0) {
            // Any result other than 0 ends the step here, before a parameter is changed or a
            // signal sent.
            CLOG_TRACE("gui", 4, "Tutorials - [ExecuteAction] Couldn't load preset ", action->preset);
            return false;
        }
    }
    // Settings are applied in list order, so a later one for the same parameter comes last. No
    // result is checked, so a setting cannot make the step return false.
    for (const TutoParamSetting& setting : action->params)
        SetParamValueById(static_cast<int32_t>(setting.paramId), NormalizedValueOf(setting), false);
    // The first signal that fails ends the step, and those after it are not sent.
    for (const TutoPreSignal& preSignal : action->preSignals)
        if (!SendPreSignal(preSignal))
            return false;
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
