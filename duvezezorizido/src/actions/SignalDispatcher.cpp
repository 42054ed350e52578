/*
 * Receives a signal on one of its slots and passes it to its targets in the way its kind sets: to
 * one child, to all, with an index added or remapped, without its values, or as the and/or of
 * several inputs. Create reads the node, collects the targets, builds the slots and connects the
 * source, in that order. Building gives each titled target a signal of its own with the signature
 * the kind sends, and the slot functions emit through these signals. Every send ends in EmitTo,
 * which tests the enable switch.
 */
#include "duvezezorizido/src/actions/SignalDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace SignalDispatcherNames = ActionNames;

using SignalDispatcherVoid = void();
using SignalDispatcherInt = void(int);
using SignalDispatcherIntInt = void(int, int);
using SignalDispatcherString = void(const std::string&);
using SignalDispatcherStringInt = void(const std::string&, int);
using SignalDispatcherDouble = void(double);
using SignalDispatcherDoubleDouble = void(double, double);
using SignalDispatcherDoubleInt = void(double, int);

// The most slots a dispatcher generates: one slot and its state each.
constexpr int32_t kSignalDispatcherMaxGeneratedSlots = 4096;

// The void kinds carry no value, so they can only tell their targets that the result is true;
// Evaluate stays silent for them on false.
bool SignalDispatcherIsVoidKind(const std::string& kind)
{
    return kind == SignalDispatcherNames::kAndVoid || kind == SignalDispatcherNames::kOrVoid;
}

} // namespace

// ---- Construction

SignalDispatcher::SignalDispatcher(const std::string& name, const std::string& kind, int32_t nbGeneratedSlots,
                                   std::vector<std::string> arguments)
    : ISmartComponentListener(name), mKind(kind), mNbGeneratedSlots(nbGeneratedSlots),
      mArguments(std::move(arguments))
{
    // Present for every kind. Values of 0 or below stop the sending only: the slots still run, so
    // a disabled dispatcher goes on storing last values and and/or inputs.
    RegisterSlot<void(int)>(SignalDispatcherNames::kEnable, [this](int on) { mEnabled = on > 0; });
}

SignalDispatcher::~SignalDispatcher()
{
    // The slot functions use this object's members: no signal may reach them
    // while the members go.
    DisconnectAll();
}

// Splits at each comma and keeps empty fields; one leading comma is skipped. Both ",1,_" and "1,_"
// give "1" and "_", while "1,,2" gives three fields with an empty one in the middle. Empty text
// gives one empty field, so the result is never an empty list and a blank attribute still counts
// as given.
std::vector<std::string> SignalDispatcher::SplitArguments(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = !text.empty() && text.front() == ',' ? 1 : 0;
    while (true) {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// Returns a dispatcher that is fully wired or throws. The unique_ptr owns it from the start, so an
// exception halfway destroys it, and the destructor cuts the connections already made.
std::unique_ptr<SignalDispatcher> SignalDispatcher::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const std::string transfered = XMLUtils::GetRequiredAttribute(shared, SignalDispatcherNames::kSlotTransfered, node, nullptr, {});
    std::string kind = transfered;
    // The slot may be written with its parameter list: "name(int)" gives the kind "name". The full
    // text is kept for connecting the source at the end.
    if (!transfered.empty() && transfered.back() == ')')
        kind = transfered.substr(0, transfered.find('('));

    int32_t count = 0;
    if (const xml_tools::Attribute* generated = xml_tools::FindAttribute(node, SignalDispatcherNames::kNbGeneratedSlots)) {
        count = DeclarativeUI::TruncateToInt(DeclarativeUI::EvaluateText(shared, xml_tools::ValueOf(generated)));
        // Counts from 0 to 4096 pass. Both limits are tested before the dispatcher exists, so a
        // refused count never registers a slot.
        if (count < 0)
            THROW_CEXCEPTION("SignalDispatcher " + name + ": 'nb-generated-slots' can't be negative ("
                             + std::to_string(count) + ")");
        if (count > kSignalDispatcherMaxGeneratedSlots)
            THROW_CEXCEPTION("SignalDispatcher " + name + ": 'nb-generated-slots' can't be above "
                             + std::to_string(kSignalDispatcherMaxGeneratedSlots) + " (" + std::to_string(count) + ")");
    }
    std::vector<std::string> arguments;
    if (const xml_tools::Attribute* text = xml_tools::FindAttribute(node, SignalDispatcherNames::kArguments))
        arguments = SplitArguments(xml_tools::ValueOf(text));

    auto dispatcher = std::make_unique<SignalDispatcher>(shared.ExpandConstants(name), kind, count, arguments);
    if (const xml_tools::Attribute* always = xml_tools::FindAttribute(node, SignalDispatcherNames::kAlwaysEvaluateAndSignal))
        dispatcher->mAlwaysEvaluateAndSignal =
            xml_tools::GetBoolAttribute(always, SignalDispatcherNames::kSignalDispatcher, shared.numericConstants);

    DeclarativeUI::ForEachChildNodeWithCallback(
        node, shared,
        [&](const xml_tools::Node* child) {
            const std::string childName(child->name(), child->name_size());
            if (childName != SignalDispatcherNames::kTarget)
                THROW_CEXCEPTION("[SIGNAL DISPATCHER] Unknown node " + childName);
            const xml_tools::Attribute* title = xml_tools::FindAttribute(child, "title");
            // A child without a title still takes a place in the list, so the children after it
            // keep their index. It has no slots: ConnectTargets skips it and EmitTo sends it
            // nothing.
            if (title == nullptr) {
                if (child->first_attribute() != nullptr)
                    THROW_CEXCEPTION("SignalDispatcher : a child with no title can't have any attributes");
                dispatcher->AddTarget(nullptr, {}, {});
                return;
            }
            const std::string targetName = shared.ExpandConstants(xml_tools::ValueOf(title));
            Slots* slots = nullptr;
            // Components are searched before actions, so a component wins over an action of the
            // same name. An entry holding null counts as not found in both maps.
            if (const auto found = shared.components.find(targetName);
                found != shared.components.end() && found->second != nullptr) {
                slots = found->second;
            } else {
                const auto action = shared.actions.find(targetName);
                if (action == shared.actions.end() || action->second == nullptr)
                    THROW_CEXCEPTION("The SignalDispatcher target component \"" + targetName + "\" has not been found.");
                // An action need not have slots, so the cast can fail and is reported with a
                // message of its own.
                slots = dynamic_cast<Slots*>(action->second);
                if (slots == nullptr)
                    THROW_CEXCEPTION("The SignalDispatcher target component \"" + targetName + "\" has no slots.");
            }
            const std::string slot =
                shared.ExpandConstants(GetRequiredNodeAttributeAsString("slot", child, nullptr, {}));
            dispatcher->AddTarget(slots, targetName, slot);
        },
        0);

    // The targets must be complete by now: building checks their number and connects those it
    // finds, and a target added later would have no signal.
    dispatcher->BuildSlots();

    std::string signal;
    std::string source;
    // The source comes last because the slot it connects to exists only after BuildSlots. Without
    // a source in the node the dispatcher is returned with its slots ready for others to connect.
    if (Signals* signals = shared.GetConnectorSource(node, signal, source)) {
        DeclarativeUI::SignalConnector connector(signals, dispatcher.get());
        connector.Connect(signal, transfered);
    }
    return dispatcher;
}

void SignalDispatcher::AddTarget(Slots* slots, const std::string& componentName, const std::string& slotName)
{
    // The signal stays null until ConnectTargets makes it. The position in this list is the index
    // that SendToTarget takes.
    mTargets.push_back(DispatchTarget{slots, componentName, slotName, nullptr});
}

// ---- Kinds

SignalDispatcher::Family SignalDispatcher::FamilyOf(const std::string& kind)
{
    // Built on first use and shared by all dispatchers. A new kind needs an entry here and its own
    // branch in the Build method of its family; without the branch it falls into that method's
    // last else and gets the wrong signature.
    static const std::map<std::string, Family> kFamilies = {
        {SignalDispatcherNames::kTransfertVoidToChildren, Family::Transfert},
        {SignalDispatcherNames::kTransfertIntToChildren, Family::Transfert},
        {SignalDispatcherNames::kTransfertStringToChildren, Family::Transfert},
        {SignalDispatcherNames::kVoidAddIdx, Family::AddIdx},
        {SignalDispatcherNames::kStringAddIdx, Family::AddIdx},
        {SignalDispatcherNames::kDoubleAddIdx, Family::AddIdx},
        {SignalDispatcherNames::kSignalAllVoid, Family::SignalAll},
        {SignalDispatcherNames::kSignalAllInt, Family::SignalAll},
        {SignalDispatcherNames::kSignalAllString, Family::SignalAll},
        {SignalDispatcherNames::kSignalAllStringInt, Family::SignalAll},
        {SignalDispatcherNames::kSignalAllDoubleDouble, Family::SignalAll},
        {SignalDispatcherNames::kSignalAllDouble, Family::SignalAll},
        {SignalDispatcherNames::kAnd, Family::AndOr},
        {SignalDispatcherNames::kAndVoid, Family::AndOr},
        {SignalDispatcherNames::kOr, Family::AndOr},
        {SignalDispatcherNames::kOrVoid, Family::AndOr},
        {SignalDispatcherNames::kReindexVoid, Family::Reindex},
        {SignalDispatcherNames::kReindexInt1, Family::Reindex},
        {SignalDispatcherNames::kReindexInt2, Family::Reindex},
        {SignalDispatcherNames::kReindexString, Family::Reindex},
        {SignalDispatcherNames::kDropInt, Family::Drop},
        {SignalDispatcherNames::kDropIntInt, Family::Drop},
        {SignalDispatcherNames::kDropString, Family::Drop},
        {SignalDispatcherNames::kDropStringInt, Family::Drop},
    };
    const auto found = kFamilies.find(kind);
    return found == kFamilies.end() ? Family::Unknown : found->second;
}

void SignalDispatcher::BuildSlots()
{
    // A second call changes nothing, so the targets are not connected twice.
    if (mBuilt) {
        CLog::Log("gui", 3, "SignalDispatcher ", GetName(), ": slots are built already");
        return;
    }
    switch (FamilyOf(mKind)) {
    case Family::Unknown: THROW_CEXCEPTION("The SignalDispatcher " + GetName() + " cannot handle slot " + mKind);
    case Family::Transfert: BuildTransfert(); break;
    case Family::AddIdx: BuildAddIdx(); break;
    case Family::SignalAll: BuildSignalAll(); break;
    case Family::AndOr: BuildAndOr(); break;
    case Family::Reindex: BuildReindex(); break;
    case Family::Drop: BuildDrop(); break;
    }
    // Reached only when the family's method did not throw; a failed build leaves the flag unset.
    mBuilt = true;
}

// Only the Reindex family reads arguments. The other families call this first, so a misplaced
// attribute is an error instead of being ignored.
void SignalDispatcher::CheckNoArguments() const
{
    if (!mArguments.empty())
        THROW_CEXCEPTION("SignalDispatcher " + GetName() + ": \"arguments\" are useless for slot " + mKind);
}

// The last parameter of each slot is the index of the child: the int form called with (5, 1) sends
// 5 to child 1. In the void form the single int is that index, and the child receives no value.
void SignalDispatcher::BuildTransfert()
{
    CheckNoArguments();
    if (mKind == SignalDispatcherNames::kTransfertVoidToChildren) {
        ConnectTargets<SignalDispatcherVoid>();
        RegisterSlot<void(int)>(mKind, [this](int index) { SendToTarget(index); });
    } else if (mKind == SignalDispatcherNames::kTransfertIntToChildren) {
        ConnectTargets<SignalDispatcherInt>();
        RegisterSlot<void(int, int)>(mKind, [this](int value, int index) { SendToTarget(index, value); });
    } else {
        ConnectTargets<SignalDispatcherString>();
        RegisterSlot<void(const std::string&, int)>(
            mKind, [this](const std::string& value, int index) { SendToTarget(index, value); });
    }
}

void SignalDispatcher::BuildAddIdx()
{
    CheckNoArguments();
    // One child at most, since the index added here tells the child which slot was called and does
    // not choose among children.
    if (mTargets.size() > 1)
        THROW_CEXCEPTION("The SignalDispatcher " + GetName() + " cannot have more than one child for slot " + mKind);
    if (mKind == SignalDispatcherNames::kVoidAddIdx)
        ConnectTargets<SignalDispatcherInt>();
    else if (mKind == SignalDispatcherNames::kStringAddIdx)
        ConnectTargets<SignalDispatcherStringInt>();
    else
        ConnectTargets<SignalDispatcherDoubleInt>();
    // With a count of 3 the slots end in _0, _1 and _2, and a call of the last one sends 2 to the
    // target, after the text or double where the kind has one. A count of 0 registers none.
    for (int i = 0; i < mNbGeneratedSlots; ++i) {
        const std::string slot = mKind + "_" + std::to_string(i);
        // Without a target the call reaches nothing (EmitTo is never given one).
        if (mKind == SignalDispatcherNames::kVoidAddIdx) {
            RegisterSlot<void()>(slot, [this, i] {
                if (!mTargets.empty())
                    EmitTo<SignalDispatcherInt>(mTargets.front(), i);
            });
        } else if (mKind == SignalDispatcherNames::kStringAddIdx) {
            RegisterSlot<void(const std::string&)>(slot, [this, i](const std::string& text) {
                if (!mTargets.empty())
                    EmitTo<SignalDispatcherStringInt>(mTargets.front(), text, i);
            });
        } else {
            RegisterSlot<void(double)>(slot, [this, i](double value) {
                if (!mTargets.empty())
                    EmitTo<SignalDispatcherDoubleInt>(mTargets.front(), value, i);
            });
        }
    }
}

// The kinds with a value remember the last one, so that the re-emit slot can send it again without
// a new incoming signal.
void SignalDispatcher::BuildSignalAll()
{
    CheckNoArguments();
    if (mKind == SignalDispatcherNames::kSignalAllVoid) {
        ConnectTargets<SignalDispatcherVoid>();
        RegisterSlot<void()>(mKind, [this] { SendToAll(); });
        // Leaves before the re-emit slot is registered, as a void signal has no value to repeat.
        return;
    }
    if (mKind == SignalDispatcherNames::kSignalAllInt) {
        ConnectTargets<SignalDispatcherInt>();
        RegisterSlot<void(int)>(mKind, [this](int value) {
            // Stored before sending, here and in the branches below, so a target that asks for a
            // re-emit while it is being called gets this value and not the previous one.
            mLastInt = value;
            mHasLastValue = true;
            SendToAll(value);
        });
    } else if (mKind == SignalDispatcherNames::kSignalAllString) {
        ConnectTargets<SignalDispatcherString>();
        RegisterSlot<void(const std::string&)>(mKind, [this](const std::string& value) {
            mLastString = value;
            mHasLastValue = true;
            SendToAll(value);
        });
    } else if (mKind == SignalDispatcherNames::kSignalAllStringInt) {
        ConnectTargets<SignalDispatcherStringInt>();
        RegisterSlot<void(const std::string&, int)>(mKind, [this](const std::string& text, int value) {
            mLastStringIntText = text;
            mLastStringIntValue = value;
            mHasLastValue = true;
            SendToAll(text, value);
        });
    } else if (mKind == SignalDispatcherNames::kSignalAllDoubleDouble) {
        ConnectTargets<SignalDispatcherDoubleDouble>();
        RegisterSlot<void(double, double)>(mKind, [this](double a, double b) {
            mLastDouble1 = a;
            mLastDouble2 = b;
            mHasLastValue = true;
            SendToAll(a, b);
        });
    } else {
        ConnectTargets<SignalDispatcherDouble>();
        RegisterSlot<void(double)>(mKind, [this](double value) {
            mLastDouble = value;
            mHasLastValue = true;
            SendToAll(value);
        });
    }
    RegisterSlot<void()>(SignalDispatcherNames::kReemit, [this] { Reemit(); });
}

void SignalDispatcher::BuildAndOr()
{
    CheckNoArguments();
    if (SignalDispatcherIsVoidKind(mKind))
        ConnectTargets<SignalDispatcherVoid>();
    else
        ConnectTargets<SignalDispatcherInt>();
    if (mNbGeneratedSlots == 0)
        THROW_CEXCEPTION("SignalDispatcher " + GetName() + ": slot " + mKind
                         + " requires a 'nb-generated-slots' attribute");
    if (mTargets.empty())
        THROW_CEXCEPTION("The SignalDispatcher " + GetName() + " must have at least one child for slot " + mKind);
    const bool isAnd = mKind == SignalDispatcherNames::kAnd || mKind == SignalDispatcherNames::kAndVoid;
    // The void kinds take the same slot names as the int kinds, built from the plain And or Or
    // name; they differ in what they send, not in their inputs.
    const std::string base = isAnd ? SignalDispatcherNames::kAnd : SignalDispatcherNames::kOr;
    for (int i = 0; i < mNbGeneratedSlots; ++i) {
        RegisterSlot<void(int)>(base + "_" + std::to_string(i),
                                [this, i, isAnd](int value) { isAnd ? UpdateAnd(i, value) : UpdateOr(i, value); });
        // Writes the same cell i as the plain slot, so the latest call of either one sets the
        // input. The value is negated first: 0 becomes 1, and anything else becomes 0.
        RegisterSlot<void(int)>(base + "Not_" + std::to_string(i), [this, i, isAnd](int value) {
            const int negated = value == 0 ? 1 : 0;
            isAnd ? UpdateAnd(i, negated) : UpdateOr(i, negated);
        });
    }
    // One cell for each input, then one for the last result. Three inputs give 0, 0, 0 and
    // kNothingEmitted; that marker makes the first evaluation send its result even when it is
    // false.
    mInputs.assign(static_cast<size_t>(mNbGeneratedSlots), 0);
    mInputs.push_back(kNothingEmitted);
}

void SignalDispatcher::BuildReindex()
{
    if (mTargets.size() > 1)
        THROW_CEXCEPTION("The SignalDispatcher " + GetName() + " cannot have more than one child for slot " + mKind);
    if (mArguments.empty())
        THROW_CEXCEPTION("SignalDispatcher " + GetName() + ": must have an \"arguments\" attribute for slot " + mKind);
    // Entry i holds what index i is sent as. The arguments "2,_,0" give 2, -1 and 0: index 0 goes
    // out as 2, index 1 is swallowed, and index 2 goes out as 0.
    mMapped.clear();
    for (const std::string& field : mArguments) {
        if (field == "_") {
            mMapped.push_back(-1);
            continue;
        }
        // Digits only: a sign, a space or an empty field is refused, which leaves -1 free to stand
        // for "_".
        bool valid = !field.empty()
                     && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Summed in a wider type and tested after each digit, so the loop stops before the sum can
        // overflow: 2147483647 passes, 2147483648 does not.
        long long value = 0;
        for (size_t i = 0; valid && i < field.size(); ++i) {
            value = value * 10 + (field[i] - '0');
            valid = value <= INT32_MAX; // an index the int signals can carry
        }
        if (!valid)
            THROW_CEXCEPTION("SignalDispatcher " + GetName() + ": bad argument \"" + field + "\"  for " + mKind
                             + ". Expected integer or \"_\".");
        mMapped.push_back(static_cast<int32_t>(value));
    }
    if (mKind == SignalDispatcherNames::kReindexVoid) {
        ConnectTargets<SignalDispatcherInt>();
        RegisterSlot<void(int)>(mKind, [this](int index) { Reindex(index); });
    } else if (mKind == SignalDispatcherNames::kReindexInt1) {
        ConnectTargets<SignalDispatcherIntInt>();
        // Reindex takes the index first in every form, so the lambdas of this family reorder their
        // parameters where the slot has the index last; Reindex puts them back in the kind's order
        // when sending.
        RegisterSlot<void(int, int)>(mKind, [this](int index, int value) { Reindex(index, value); });
    } else if (mKind == SignalDispatcherNames::kReindexInt2) {
        ConnectTargets<SignalDispatcherIntInt>();
        RegisterSlot<void(int, int)>(mKind, [this](int value, int index) { Reindex(index, value); });
    } else {
        ConnectTargets<SignalDispatcherStringInt>();
        RegisterSlot<void(const std::string&, int)>(
            mKind, [this](const std::string& value, int index) { Reindex(index, value); });
    }
}

void SignalDispatcher::BuildDrop()
{
    CheckNoArguments();
    // The drop function below uses the front target without a test, and this check is what makes
    // that valid.
    if (mTargets.size() != 1)
        THROW_CEXCEPTION("The SignalDispatcher " + GetName() + " must have exactly one child for slot " + mKind);
    ConnectTargets<SignalDispatcherVoid>();
    // This family has one slot, named after the kind, so a count would have no effect and is
    // refused.
    if (mNbGeneratedSlots != 0)
        THROW_CEXCEPTION("SignalDispatcher " + GetName() + ": slot " + mKind
                         + " doesn't use 'nb-generated-slots' attribute.");
    // Shared by the four slots, which differ only in the parameters they ignore. Each lambda keeps
    // its own copy, so nothing refers to this local after the method returns.
    auto drop = [this] { EmitTo<SignalDispatcherVoid>(mTargets.front()); };
    if (mKind == SignalDispatcherNames::kDropInt)
        RegisterSlot<void(int)>(mKind, [drop](int) { drop(); });
    else if (mKind == SignalDispatcherNames::kDropIntInt)
        RegisterSlot<void(int, int)>(mKind, [drop](int, int) { drop(); });
    else if (mKind == SignalDispatcherNames::kDropString)
        RegisterSlot<void(const std::string&)>(mKind, [drop](const std::string&) { drop(); });
    else
        RegisterSlot<void(const std::string&, int)>(mKind, [drop](const std::string&, int) { drop(); });
}

// ---- Targets

template <typename Signature>
void SignalDispatcher::ConnectTargets()
{
    // Numbers the signals "__1", "__2" and so on over the targets that have slots. With an
    // untitled child in the middle of three, the third target gets "__2", so the name does not
    // follow the list index.
    int n = 1;
    bool failed = false;
    for (DispatchTarget& target : mTargets) {
        if (target.slots == nullptr)
            continue;
        // The address of this signal was handed to RegisterSignal earlier, so the object is set
        // aside in mRetiredSignals and stays alive instead of being destroyed.
        if (target.signal)
            mRetiredSignals.push_back(std::move(target.signal));
        auto signal = std::make_unique<TypedTargetSignal<Signature>>();
        const std::string signalName = "__" + std::to_string(n);
        RegisterSignal<Signature>(signalName, &signal->signal);
        // Only the pointer moves; the signal object stays where it is, so the address just
        // registered remains good.
        target.signal = std::move(signal);
        DeclarativeUI::SignalConnector connector(this, target.slots);
        if (!connector.Connect(signalName, target.slotName)) {
            mRetiredSignals.push_back(std::move(target.signal));
            CLog::Log("gui", 4, "SignalDispatcher ", GetName(), ": Can't connect ", mKind, " to slot ",
                      target.slotName, " of component ", target.componentName);
            // The loop goes on after a failure, so the log names every child that can't be
            // connected before the exception ends the build.
            failed = true;
        }
        ++n;
    }
    if (failed)
        THROW_CEXCEPTION("SignalDispatcher " + GetName() + ": failed to connect to children slots.");
}

// The template is defined in this source file, so these lines are what lets other sources link
// against it. They cover the signatures the Build methods use; a new one called from elsewhere
// needs its own line.
template void SignalDispatcher::ConnectTargets<SignalDispatcherVoid>();
template void SignalDispatcher::ConnectTargets<SignalDispatcherInt>();
template void SignalDispatcher::ConnectTargets<SignalDispatcherIntInt>();
template void SignalDispatcher::ConnectTargets<SignalDispatcherString>();
template void SignalDispatcher::ConnectTargets<SignalDispatcherStringInt>();
template void SignalDispatcher::ConnectTargets<SignalDispatcherDouble>();
template void SignalDispatcher::ConnectTargets<SignalDispatcherDoubleDouble>();
template void SignalDispatcher::ConnectTargets<SignalDispatcherDoubleInt>();

template <typename Signature, typename... Args>
void SignalDispatcher::EmitTo(DispatchTarget& target, Args&&... args)
{
    // The signal is null for a child without a title, which therefore receives nothing.
    if (!mEnabled || !target.signal)
        return;
    // A signal of another signature (SendToAll of a form the kind does not
    // send) receives nothing.
    if (auto* typed = dynamic_cast<TypedTargetSignal<Signature>*>(target.signal.get()))
        typed->signal(std::forward<Args>(args)...);
}

template <typename Signature, typename... Args>
void SignalDispatcher::EmitToAll(Args&&... args)
{
    // The arguments are passed on without std::forward, because a moved string would reach the
    // first target and be empty for the next ones.
    for (DispatchTarget& target : mTargets)
        EmitTo<Signature>(target, args...);
}

void SignalDispatcher::SendToAll() { EmitToAll<SignalDispatcherVoid>(); }
void SignalDispatcher::SendToAll(int value) { EmitToAll<SignalDispatcherInt>(value); }
void SignalDispatcher::SendToAll(const std::string& value) { EmitToAll<SignalDispatcherString>(value); }
void SignalDispatcher::SendToAll(const std::string& value, int index)
{
    EmitToAll<SignalDispatcherStringInt>(value, index);
}
void SignalDispatcher::SendToAll(double a, double b) { EmitToAll<SignalDispatcherDoubleDouble>(a, b); }
void SignalDispatcher::SendToAll(double value) { EmitToAll<SignalDispatcherDouble>(value); }

void SignalDispatcher::SendToTarget(int index)
{
    // An index outside the list is logged and dropped, without an exception: with three children,
    // 0 to 2 are sent, while -1 and 3 are only logged. The other two overloads do the same.
    if (index >= 0 && static_cast<size_t>(index) < mTargets.size())
        EmitTo<SignalDispatcherVoid>(mTargets[static_cast<size_t>(index)]);
    else
        CLog::Log("gui", 4, "The SignalDispatcher ", GetName(), " doesnt have children index ", index);
}

void SignalDispatcher::SendToTarget(int index, int value)
{
    if (index >= 0 && static_cast<size_t>(index) < mTargets.size())
        EmitTo<SignalDispatcherInt>(mTargets[static_cast<size_t>(index)], value);
    else
        CLog::Log("gui", 4, "The SignalDispatcher ", GetName(), " doesnt have children index ", index);
}

void SignalDispatcher::SendToTarget(int index, const std::string& value)
{
    if (index >= 0 && static_cast<size_t>(index) < mTargets.size())
        EmitTo<SignalDispatcherString>(mTargets[static_cast<size_t>(index)], value);
    else
        CLog::Log("gui", 4, "The SignalDispatcher ", GetName(), " doesnt have children index ", index);
}

// ---- And, Or

void SignalDispatcher::UpdateAnd(int input, int value) { Evaluate(input, value, true); }
void SignalDispatcher::UpdateOr(int input, int value) { Evaluate(input, value, false); }

// Stores one input, works out the result over all of them and sends it when it differs from the
// last one.
void SignalDispatcher::Evaluate(int input, int value, bool isAnd)
{
    // The last cell is the result and no input, so with three inputs and four cells the index 3 is
    // refused. Adding 1 on the left avoids subtracting from an unsigned size.
    if (mInputs.empty() || input < 0 || static_cast<size_t>(input) + 1 >= mInputs.size())
        return;
    mInputs[static_cast<size_t>(input)] = value;
    const auto first = mInputs.begin();
    // Ends before the result cell, which would otherwise count as an input of its own.
    const auto last = mInputs.end() - 1;
    const bool result = isAnd ? std::all_of(first, last, [](int32_t cell) { return cell > 0; })
                              : std::any_of(first, last, [](int32_t cell) { return cell > 0; });
    int32_t& resultCell = mInputs.back();
    // For an And of two inputs: setting the first to 1 gives false and sends 0, as nothing was
    // emitted yet; setting the second to 1 sends 1; setting it to 5 is still true and sends
    // nothing unless mAlwaysEvaluateAndSignal is set.
    if (result == (resultCell > 0) && resultCell != kNothingEmitted && !mAlwaysEvaluateAndSignal)
        return;
    // Written before sending, so a target that feeds back into an input is compared with the new
    // result. It is written for a false result of the void kinds too, which lets the next true
    // count as a change.
    resultCell = result ? 1 : 0;
    if (SignalDispatcherIsVoidKind(mKind)) {
        if (result)
            SendToAll();
    } else {
        SendToAll(result ? 1 : 0);
    }
}

// ---- Reindex

std::string SignalDispatcher::ReindexOutOfRange(int index) const
{
    // Only the index-first kind has a mode text of its own; the other three kinds share the plain
    // one.
    const char* mode = mKind == SignalDispatcherNames::kReindexInt1 ? "Reindex_IdxFirst" : "Reindex";
    return "Index " + std::to_string(index) + " out of range for SignalDispatcher " + GetName() + " in " + mode
           + " mode.";
}

// Returns true only when there is a value to send and a target to send it to, so callers may use
// the front target without a test. The mapped value means nothing when it returns false.
bool SignalDispatcher::MapIndex(int index, int& mapped) const
{
    if (index < 0 || static_cast<size_t>(index) >= mMapped.size()) {
        CLog::Log("gui", 4, ReindexOutOfRange(index));
        return false;
    }
    mapped = mMapped[static_cast<size_t>(index)];
    if (mapped < 0) // "_": nothing to send
        return false;
    // BuildReindex accepts a dispatcher without children, so the missing target shows up here,
    // with the same message as a bad index. A "_" has returned before this and is not logged.
    if (mTargets.empty()) {
        CLog::Log("gui", 4, ReindexOutOfRange(index));
        return false;
    }
    return true;
}

void SignalDispatcher::Reindex(int index)
{
    int mapped = 0;
    if (MapIndex(index, mapped))
        EmitTo<SignalDispatcherInt>(mTargets.front(), mapped);
}

void SignalDispatcher::Reindex(int index, int value)
{
    int mapped = 0;
    if (!MapIndex(index, mapped))
        return;
    // With the arguments "3,4", index 1 and value 9 go out as (4, 9) for the index-first kind and
    // as (9, 4) for the other.
    if (mKind == SignalDispatcherNames::kReindexInt1)
        EmitTo<SignalDispatcherIntInt>(mTargets.front(), mapped, value);
    else
        EmitTo<SignalDispatcherIntInt>(mTargets.front(), value, mapped);
}

void SignalDispatcher::Reindex(int index, const std::string& value)
{
    int mapped = 0;
    if (MapIndex(index, mapped))
        EmitTo<SignalDispatcherStringInt>(mTargets.front(), value, mapped);
}

// Sends the stored value again through SendToAll, so the enable switch applies here as well: a
// value that came in while disabled can be delivered by a re-emit once enabled.
void SignalDispatcher::Reemit()
{
    // Before the first value the members hold nothing that was received, so nothing is sent.
    if (!mHasLastValue)
        return;
    // Each kind fills only its own members, so the kind decides which of them to read.
    if (mKind == SignalDispatcherNames::kSignalAllInt)
        SendToAll(static_cast<int>(mLastInt));
    else if (mKind == SignalDispatcherNames::kSignalAllString)
        SendToAll(mLastString);
    else if (mKind == SignalDispatcherNames::kSignalAllStringInt)
        SendToAll(mLastStringIntText, static_cast<int>(mLastStringIntValue));
    else if (mKind == SignalDispatcherNames::kSignalAllDoubleDouble)
        SendToAll(mLastDouble1, mLastDouble2);
    else if (mKind == SignalDispatcherNames::kSignalAllDouble)
        SendToAll(mLastDouble);
}

} // namespace Vellmar::DuveZezorizIdo
