#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "signal_dispatcher": owns slots of its own and a list of target slots of
// other objects; what a call of one of its slots does depends on its kind
// ("slot_transfered"): forward to one target by index, to all targets, add an
// index, remap an index through a table, combine boolean inputs with And or
// Or, or drop the arguments. Every target is reached through a private
// signal of the dispatcher, registered as "__1", "__2"... (placeholders get
// none). Also built without XML: constructor, AddTarget, BuildSlots, then
// SendToAll. Message thread; no locking.
class SignalDispatcher : public ISmartComponentListener, public Slots, public Signals
{
public:
    // The signal towards one target; holds a Signal of the kind's signature.
    struct TargetSignal
    {
        virtual ~TargetSignal() = default;
    };
    template <typename Signature>
    struct TypedTargetSignal : TargetSignal
    {
        Signal<Signature> signal;
    };

    struct DispatchTarget
    {
        Slots* slots = nullptr; // not owned; null for a placeholder
        std::string componentName;
        std::string slotName; // may carry adapter arguments "Name(...)"
        std::unique_ptr<TargetSignal> signal; // null until connected
    };

    // Registers the slot "Enable" (int): > 0 enables, anything else disables.
    SignalDispatcher(const std::string& name, const std::string& kind, int32_t nbGeneratedSlots,
                     std::vector<std::string> arguments);
    ~SignalDispatcher() override;

    // The action-factory entry of "signal_dispatcher". Throws CException for
    // every declaration error.
    static std::unique_ptr<SignalDispatcher> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // The "arguments" text split at every ","; a leading "," is skipped, other
    // empty fields are kept, an empty text is one empty field.
    static std::vector<std::string> SplitArguments(const std::string& text);

    // A placeholder: null slots and empty names.
    void AddTarget(Slots* slots, const std::string& componentName, const std::string& slotName);
    // Checks the declaration against the kind, connects the targets and
    // registers the kind's slots; throws CException. Runs once: a second call
    // is logged and ignored.
    void BuildSlots();
    // Gives every non-placeholder target a signal of the signature and
    // connects it to the target's slot; throws once after all were tried
    // when any failed.
    template <typename Signature>
    void ConnectTargets();
    void CheckNoArguments() const;

    // To every target with a signal of that signature, while enabled.
    void SendToAll();
    void SendToAll(int value);
    void SendToAll(const std::string& value);
    void SendToAll(const std::string& value, int index);
    void SendToAll(double a, double b);
    void SendToAll(double value);
    // The Transfert kinds: to target index (logged when out of range).
    void SendToTarget(int index);
    void SendToTarget(int index, int value);
    void SendToTarget(int index, const std::string& value);
    // The generated And and Or slots.
    void UpdateAnd(int input, int value);
    void UpdateOr(int input, int value);
    // The Reindex kinds: arguments[index] to the target; value passed through.
    void Reindex(int index);
    void Reindex(int index, int value);
    void Reindex(int index, const std::string& value);
    void Reemit();

    const std::string& GetKind() const { return mKind; }
    const std::string& GetName() const { return GetListenerName(); }
    int32_t GetNbGeneratedSlots() const { return mNbGeneratedSlots; }
    bool IsEnabled() const { return mEnabled; }
    const std::vector<std::string>& GetArguments() const { return mArguments; }
    const std::vector<DispatchTarget>& GetTargets() const { return mTargets; }
    const std::vector<int32_t>& GetInputs() const { return mInputs; }
    bool GetAlwaysEvaluateAndSignal() const { return mAlwaysEvaluateAndSignal; }
    void SetAlwaysEvaluateAndSignal(bool always) { mAlwaysEvaluateAndSignal = always; }
    bool HasLastValue() const { return mHasLastValue; }

    // The result cell before any And/Or emission.
    static constexpr int32_t kNothingEmitted = INT32_MIN;

private:
    enum class Family
    {
        Unknown,
        Transfert,
        AddIdx,
        SignalAll,
        AndOr,
        Reindex,
        Drop,
    };
    static Family FamilyOf(const std::string& kind);

    void BuildTransfert();
    void BuildAddIdx();
    void BuildSignalAll();
    void BuildAndOr();
    void BuildReindex();
    void BuildDrop();

    template <typename Signature, typename... Args>
    void EmitTo(DispatchTarget& target, Args&&... args);
    template <typename Signature, typename... Args>
    void EmitToAll(Args&&... args);
    // Cells 0..N-1 updated; result emitted as the And/Or rules say.
    void Evaluate(int input, int value, bool isAnd);
    // The mapped argument, or nothing (logged when out of range).
    bool MapIndex(int index, int& mapped) const;
    std::string ReindexOutOfRange(int index) const;

    std::string mKind;
    int32_t mNbGeneratedSlots = 0;
    bool mEnabled = true;
    std::vector<std::string> mArguments;
    std::vector<DispatchTarget> mTargets;
    std::vector<int32_t> mInputs; // N inputs, then the result cell
    bool mAlwaysEvaluateAndSignal = false;
    int32_t mLastInt = 0;
    std::string mLastString;
    std::string mLastStringIntText;
    int32_t mLastStringIntValue = 0;
    double mLastDouble1 = 0.0;
    double mLastDouble2 = 0.0;
    double mLastDouble = 0.0;
    bool mHasLastValue = false;
    bool mBuilt = false;
    // The decimal values of the Reindex arguments; -1 for "_".
    std::vector<int32_t> mMapped;
    // Signals whose connection failed: their target no longer sends, but the
    // registry still names them, so they live as long as the dispatcher.
    std::vector<std::unique_ptr<TargetSignal>> mRetiredSignals;
};

} // namespace Vellmar::DuveZezorizIdo
