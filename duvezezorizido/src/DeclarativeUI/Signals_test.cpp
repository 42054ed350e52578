/*
 * Exercises the signal and slot registries alone, then the connector that joins them, checking
 * return values, what slots journal on emission, and which log lines appear. Registry tests use
 * bare registries or an owner whose creation hooks can succeed, refuse or answer wrongly.
 * Connector tests mostly join two boards, emit on the source and read the destination's journal,
 * so a wrong road shows up as wrong text or order. Log expectations sit behind an activity check,
 * because the messages can be compared only where logging is switched on. Objects are local to
 * their test, and several tests depend on the order in which these are destroyed.
 */
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/SignalsTestSupport_test.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

using signaltest::Board;
using signaltest::Reports;
using Journal = std::vector<std::string>;

// Knows "Lazy" (registered under that name) and "Liar" (registers "Other").
class LazyOwner : public Signals, public Slots
{
public:
    // The registry keeps only this address. The constructor body runs after the members are built,
    // so the signal already exists when it is registered.
    LazyOwner() { RegisterSignal("Built", &built); }
    // "Liar" answers true while the asked name stays unregistered. This breaks the hook's contract
    // on purpose, so that GetSignal has to notice it by looking the name up again.
    bool CreateSignal(const std::string& name) override
    {
        // Counts each time the hook is asked, refused names included, so a test can tell a
        // registry hit from a creation.
        ++created;
        if (name == "Lazy")
            RegisterSignal(name, &lazy);
        else if (name == "Liar")
            RegisterSignal("Other", &lazy);
        else
            return false;
        return true;
    }
    // Mirrors the signal hook's broken promise for slots; every name but "Liar" is refused.
    bool CreateSlot(const std::string& name) override
    {
        if (name != "Liar")
            return false;
        RegisterSlot<void()>("Other", [] {});
        return true;
    }
    Signal<void()> built;
    Signal<void(int)> lazy;
    int created = 0;
};

// Names are compared byte for byte, so "mousedown" does not find "MouseDown". The second
// registration is dropped with a log line rather than replacing the first.
TEST(SignalRegistry, FirstRegistrationWinsAndNamesAreExact)
{
    Reports reports;
    Signals signals;
    Signal<void(const std::string&)> first;
    Signal<void(const std::string&)> second;
    // The signature is deduced from the pointer's type here. RegisterSlot needs it spelled out
    // below, because a lambda is not itself a std::function to deduce from.
    signals.RegisterSignal("MouseDown", &first);
    signals.RegisterSignal("MouseDown", &second);
    SignalSlotEntry entry;
    ASSERT_TRUE(signals.GetSignal("MouseDown", entry));
    EXPECT_EQ(entry.name, "MouseDown");
    EXPECT_EQ(entry.type, e_void_string);
    EXPECT_EQ(boost::any_cast<Signal<void(const std::string&)>*>(entry.value), &first);

    // Filled with values no lookup here would produce, so a failed GetSignal that wrote to its
    // output would be seen.
    SignalSlotEntry untouched{"kept", e_void_double, {}};
    EXPECT_FALSE(signals.GetSignal("mousedown", untouched));
    EXPECT_EQ(untouched.name, "kept");
    EXPECT_EQ(untouched.type, e_void_double);

    Slots slots;
    Journal journal;
    slots.RegisterSlot<void(int)>("MouseDown", [&journal](int) { journal.push_back("first"); });
    slots.RegisterSlot<void(int)>("MouseDown", [&journal](int) { journal.push_back("second"); });
    slots.RegisterSlot<void()>("", [&journal] { journal.push_back("empty name"); });
    ASSERT_TRUE(slots.GetSlot("MouseDown", entry));
    EXPECT_EQ(entry.type, e_void_int);
    // The cast must name exactly the stored function type; boost::any converts nothing. The
    // journal then tells which of the two registrations was kept.
    boost::any_cast<std::function<void(int)>>(entry.value)(1);
    ASSERT_TRUE(slots.GetSlot("", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_EQ(journal, (Journal{"first", "empty name"}));

    if (Reports::Active()) {
        Journal level3;
        // Only lookup messages carry a location prefix. The registration ones start with their own
        // bracketed tag, which WithoutLocation leaves in place because no blank stands before the
        // bracket.
        for (const std::string& message : reports.Of("internal", 3))
            level3.push_back(Reports::WithoutLocation(message));
        EXPECT_EQ(level3, (Journal{"[RegisterSignal] signal is registered for the second time : MouseDown",
                                   "this signal has not been created: mousedown",
                                   "[RegisterSlot] slot is registered for the second time : MouseDown"}));
        EXPECT_TRUE(reports.Of("internal", 4).empty());
    }
}

// Two kinds of failure are told apart by level: a hook that refuses gives level 3, a hook that
// answers true without registering the name gives level 4.
TEST(SignalRegistry, FailedLookupsReportOnce)
{
    Reports reports;
    LazyOwner owner;
    SignalSlotEntry entry;
    EXPECT_FALSE(owner.GetSignal("lazy", entry));
    // "Other" is registered once among the signals here and once among the slots below. The
    // registries are separate, so no second-registration message joins the expected lists.
    EXPECT_FALSE(owner.GetSignal("Liar", entry));
    EXPECT_FALSE(owner.GetSlot("Nothing", entry));
    EXPECT_FALSE(owner.GetSlot("Liar", entry));
    if (Reports::Active()) {
        Journal level3;
        for (const std::string& message : reports.Of("internal", 3))
            level3.push_back(Reports::WithoutLocation(message));
        Journal level4;
        for (const std::string& message : reports.Of("internal", 4))
            level4.push_back(Reports::WithoutLocation(message));
        EXPECT_EQ(level3,
                  (Journal{"this signal has not been created: lazy", "this slot has not been created: Nothing"}));
        EXPECT_EQ(level4, (Journal{"SHOULD NEVER HAPPEN - this signal is not registered: Liar",
                                   "SHOULD NEVER HAPPEN - this slot is not registered: Liar"}));
        EXPECT_NE(reports.Of("internal", 3).front().find(" [GetSignal] "), std::string::npos);
    }
}

// "Built" is found without asking, so the count stays 0. "Lazy" raises it to 1 on the first
// lookup, and the second is served from the registry, leaving it at 1.
TEST(SignalRegistry, CreationHookIsAskedOnlyForUnregisteredNames)
{
    LazyOwner owner;
    SignalSlotEntry entry;
    EXPECT_TRUE(owner.GetSignal("Built", entry));
    EXPECT_EQ(owner.created, 0);
    EXPECT_TRUE(owner.GetSignal("Lazy", entry));
    EXPECT_EQ(owner.created, 1);
    EXPECT_EQ(entry.type, e_void_int);
    EXPECT_TRUE(owner.GetSignal("Lazy", entry));
    EXPECT_EQ(owner.created, 1);
    // The entry holds the owner's own signal object, not a copy, so connecting through it reaches
    // what the owner raises.
    EXPECT_EQ(boost::any_cast<Signal<void(int)>*>(entry.value), &owner.lazy);
}

TEST(SignalRegistry, SlotCopiesAreIndependentAndSignalCopiesShareTheSignal)
{
    Slots slots;
    Journal journal;
    // The counter lives inside the closure, so copying the std::function copies its current value
    // as well.
    slots.RegisterSlot<void()>("Count",
                               [&journal, count = 0]() mutable { journal.push_back(std::to_string(++count)); });
    SignalSlotEntry a;
    SignalSlotEntry b;
    ASSERT_TRUE(slots.GetSlot("Count", a));
    // One copy is kept and called twice, giving 1 then 2. Casting anew for each call would start
    // from the entry's untouched counter and give 1 both times.
    const auto callA = boost::any_cast<std::function<void()>>(a.value);
    callA();
    callA();
    ASSERT_TRUE(slots.GetSlot("Count", b));
    // The registry's own function was never called, so its counter is still 0 and this fresh copy
    // journals "1".
    boost::any_cast<std::function<void()>>(b.value)();
    EXPECT_EQ(journal, (Journal{"1", "2", "1"}));

    Signals signals;
    Signal<void()> signal;
    signals.RegisterSignal("Same", &signal);
    slots.RegisterSlot<void()>("Same", [] {});
    ASSERT_TRUE(signals.GetSignal("Same", a));
    // Copying a signal entry copies a pointer; both entries lead to the same signal, unlike the
    // slot copies above.
    b = a;
    EXPECT_EQ(boost::any_cast<Signal<void()>*>(b.value), &signal);
    EXPECT_TRUE(slots.GetSlot("Same", a)) << "a signal and a slot may share a name";
}

// The enum numbers, the signature table and the name table must stay in step. A signature added to
// one of them has to be added to the others and to the switch in CallWithSignature.
TEST(SignalRegistry, SignatureNumbersAndNames)
{
    EXPECT_EQ(SignalTypeOf<void()>::value, e_void_void);
    EXPECT_EQ(SignalTypeOf<void(int, int, int)>::value, e_void_int_int_int);
    EXPECT_EQ(SignalTypeOf<void(int, float)>::value, e_void_int_float);
    EXPECT_EQ((SignalTypeOf<void(const std::string&, int, int)>::value), e_void_string_int_int);
    EXPECT_EQ((SignalTypeOf<void(const std::string&, double)>::value), e_void_string_double);
    EXPECT_EQ(SignalTypeNames[e_void_double_int], "e_void_double_int");
    EXPECT_EQ(SignalTypeNames[13], "e_void_bytes");
    EXPECT_EQ(std::size(SignalTypeNames), 14u);
    for (int32_t type = 0; type < kSignatureCount; ++type) {
        // Starts at a value no signature has, so an operation that was never run cannot pass. The
        // loop goes from number to signature and back, which catches a case wired to the wrong
        // signature.
        int32_t seen = -1;
        EXPECT_TRUE(SignalConnector::CallWithSignature(type, [&seen](auto tag) {
            seen = SignalTypeOf<typename decltype(tag)::type>::value;
            return true;
        }));
        EXPECT_EQ(seen, type);
    }
}

// ---- Connector

TEST(SignalConnector, PlainConnectionsRecordRefuseAndRemove)
{
    Reports reports;
    Board source;
    Board destination;
    SignalConnector connector(&source, &destination);
    EXPECT_TRUE(connector.Connect("S0", "P0"));
    ASSERT_EQ(source.GetConnections().size(), 1u);
    // This refers to a key inside the source's map. It is valid only until the entry is erased, so
    // it is read before the Disconnect calls below.
    const ConnectionKey& key = source.GetConnections().begin()->first;
    EXPECT_EQ(key.source, &source);
    EXPECT_EQ(key.signalName, "S0");
    EXPECT_EQ(key.destination, &destination);
    EXPECT_EQ(key.slotName, "P0");

    EXPECT_FALSE(connector.Connect("S0", "P0"));
    // The argument list is no part of the connection's key, so both slot texts mean the same pair,
    // S0 to P0, which is still connected.
    EXPECT_FALSE(connector.Connect("S0", "P0(   )")) << "refused whatever the argument list";
    source.Emit(0);
    EXPECT_EQ(destination.journal, (Journal{"P0()"}));

    // Both names exist but were never joined, so the failure comes from the missing record and not
    // from a lookup.
    EXPECT_FALSE(connector.Disconnect("S1", "P1"));
    // The list does not fit P0, which takes no arguments, yet it does no harm: Disconnect uses
    // only the name before the parenthesis.
    EXPECT_TRUE(connector.Disconnect("S0", "P0(1, 'x')"));
    EXPECT_TRUE(source.GetConnections().empty());
    source.Emit(0);
    EXPECT_EQ(destination.journal.size(), 1u);
    // Removal erases the record, so the pair can be joined again. The second round shows that this
    // holds repeatedly.
    EXPECT_TRUE(connector.Connect("S0", "P0"));
    EXPECT_TRUE(connector.Disconnect("S0", "P0"));
    EXPECT_TRUE(connector.Connect("S0", "P0"));

    if (Reports::Active()) {
        EXPECT_EQ(reports.Of("internal", 4), (Journal{"[SignalConnector::Connect] connection already exists S0",
                                                      "[SignalConnector::Connect] connection already exists S0",
                                                      "[SignalConnector::Disconnect] connection does not exist S1"}));
        EXPECT_TRUE(reports.Errors().empty());
    }
}

// The table is sorted by key, partly by address, but emission follows the order of the Connect
// calls because each one attaches at the back. The destinations are interleaved to make the two
// orders differ.
TEST(SignalConnector, EmissionsRunInConnectionOrderAcrossDestinations)
{
    Board source;
    Journal journal;
    Slots first;
    Slots second;
    for (Slots* slots : {&first, &second}) {
        const std::string tag = slots == &first ? "first " : "second ";
        slots->RegisterSlot<void(int)>("A",
                                       [&journal, tag](int v) { journal.push_back(tag + "A " + std::to_string(v)); });
        slots->RegisterSlot<void(int)>("B",
                                       [&journal, tag](int v) { journal.push_back(tag + "B " + std::to_string(v)); });
    }
    EXPECT_TRUE(SignalConnector(&source, &second).Connect("S1", "B"));
    EXPECT_TRUE(SignalConnector(&source, &first).Connect("S1", "A"));
    // The adapter passes its constant 5 in place of the emitted value. Plain slots get 11, which
    // is 10 plus argument position 1.
    EXPECT_TRUE(SignalConnector(&source, &first).Connect("S1", "B(5)"));
    EXPECT_TRUE(SignalConnector(&source, &second).Connect("S1", "A"));
    EXPECT_FALSE(SignalConnector(&source, &first).Connect("S1", "A(7)"));
    EXPECT_EQ(source.GetConnections().size(), 4u) << "one entry per destination and slot";
    // Connected directly on the signal, so it takes its turn in the emission but gets no entry in
    // the source's table.
    source.Get<void(int)>(1).connect([&journal](int) { journal.push_back("outside"); });
    source.Emit(1);
    EXPECT_EQ(journal, (Journal{"second B 11", "first A 11", "first B 5", "second A 11", "outside"}));

    // The connectors are gone; the connections stay with the signal.
    journal.clear();
    source.Emit(1);
    EXPECT_EQ(journal.size(), 5u);
}

// A record and a live connection are separate things: a record can outlast its connection, and a
// connection can outlast the registry that recorded it.
TEST(SignalConnector, DeadConnectionsAreReplacedAndSurviveTheirRegistry)
{
    Board source;
    Board destination;
    SignalConnector connector(&source, &destination);
    EXPECT_TRUE(connector.Connect("S5", "P5"));
    // Cuts the connection without telling the registry. The record stays with a dead handle, which
    // the next Connect overwrites instead of refusing, so the table still has one entry.
    source.Get<void(const std::string&)>(5).disconnect_all_slots();
    EXPECT_TRUE(connector.Connect("S5", "P5")) << "the dead entry is reused";
    EXPECT_EQ(source.GetConnections().size(), 1u);
    source.Emit(5);
    EXPECT_EQ(destination.journal, (Journal{"P5(s1)"}));

    Signal<void()> outlives;
    {
        // The registry goes at the end of this block. Dropping a boost connection handle does not
        // disconnect it, so the signal outside still reaches P0.
        Signals registry;
        registry.RegisterSignal("Out", &outlives);
        EXPECT_TRUE(SignalConnector(&registry, &destination).Connect("Out", "P0"));
    }
    outlives();
    EXPECT_EQ(destination.journal.back(), "P0()");
}

TEST(SignalConnector, RefusedRequestsReportOnce)
{
    struct Row
    {
        const char* signal;
        const char* slotText;
        std::vector<std::string> errors;
    };
    // The rows also fix the order of the checks: an unmatched closing parenthesis first, then the
    // signal, then the slot, and the argument list last. So "Absent(,)" reports the absent slot
    // and not the bad list, and "P0(1", which lacks the closing parenthesis, is looked up whole as
    // a plain name.
    const Row rows[] = {
        {"S0", "P0)", {" Bad slot name 'P0)' : Missing parenthesis."}},
        {"S0", ")", {" Bad slot name ')' : Missing parenthesis."}},
        {"S0", "P0(1", {"The slot P0(1 does not exist in this component"}},
        {"S0", "", {"The slot  does not exist in this component"}},
        {"Missing", "Absent", {"The signal Missing does not exist in this component"}},
        {"Missing", "P0(,)", {"The signal Missing does not exist in this component"}},
        {"S0", "Absent(,)", {"The slot Absent does not exist in this component"}},
        {"S1", "P9", {"The signal type e_void_int is not compatible with the slot type e_void_double"}},
        {"s1", "P1", {"The signal s1 does not exist in this component"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.signal) + " -> " + row.slotText);
        // Fresh log and boards for each row keep its errors and recorded hook calls apart from
        // those of the other rows.
        Reports reports;
        Board source;
        Board destination;
        EXPECT_FALSE(SignalConnector(&source, &destination).Connect(row.signal, row.slotText));
        EXPECT_TRUE(source.GetConnections().empty());
        if (Reports::Active()) {
            EXPECT_EQ(reports.Errors(), row.errors);
        }
        const std::string slotText = row.slotText;
        // With a closing but no opening parenthesis the text is refused before any lookup. "P0)"
        // is not registered, so a lookup would have asked the destination's hook and left a trace.
        const bool noLookup = !slotText.empty() && slotText.back() == ')' && slotText.find('(') == std::string::npos;
        if (noLookup) {
            EXPECT_TRUE(destination.askedSlots.empty());
        }
    }
}

TEST(SignalConnector, SignatureNumbersOutsideTheTableAreRefused)
{
    Reports reports;
    // 13 is in the enum but has no signature, while -1 and 14 lie outside it; all three must end
    // in the default branch without running the operation.
    for (const int32_t type : {13, -1, 14}) {
        bool ran = false;
        EXPECT_FALSE(SignalConnector::CallWithSignature(type, [&ran](auto) { return ran = true; }));
        EXPECT_FALSE(ran);
    }
    if (Reports::Active()) {
        EXPECT_EQ(reports.Errors(), Journal(3, "This signal type does not exist"));
        EXPECT_NE(reports.Of("description", 4).front().find(" [CallWithSignature] "), std::string::npos);
    }
}

TEST(SignalConnector, DisconnectLooksUpBothEndsFirst)
{
    Reports reports;
    Board source;
    Board destination;
    SignalConnector connector(&source, &destination);
    EXPECT_FALSE(connector.Disconnect("Missing", "P0"));
    // Connect refuses this text for its parenthesis, whereas Disconnect looks it up as a name and
    // fails there.
    EXPECT_FALSE(connector.Disconnect("S0", "P0)"));
    EXPECT_EQ(destination.askedSlots, (Journal{"P0)"})) << "a text without \"(\" stays whole";
    if (Reports::Active()) {
        EXPECT_EQ(reports.Errors(), (Journal{"The signal Missing does not exist in this component",
                                             "The slot P0) does not exist in this component"}));
        EXPECT_NE(reports.Of("description", 4).front().find(" [operator ()] "), std::string::npos);
    }
}

TEST(SignalConnector, TypedConnectRefusesAnEmptySlotFunction)
{
    Reports reports;
    Board source;
    Slots slots;
    // The registry stores an empty function unwrapped. Wrapped in the guard it would look
    // callable, and the connector could not recognise it.
    slots.RegisterSlot<void()>("Empty", std::function<void()>());
    EXPECT_FALSE(SignalConnector(&source, &slots).Connect("S0", "Empty"));
    // The refusal comes before the source's table is touched, so not even a dead entry is left
    // behind.
    EXPECT_TRUE(source.GetConnections().empty());
    if (Reports::Active()) {
        EXPECT_EQ(reports.Of("internal", 4),
                  (Journal{"[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed "}));
    }
}

// What a slot body raises stays in the registry's report: the emitter (a
// JUCE or host callback) never sees it.
TEST(SignalRegistry, SlotBodiesReportWhatTheyRaise)
{
    // Slot failures are logged under "gui", which the Reports helper does not switch on, hence a
    // capture of its own.
    testsupport::LogCapture capture("gui debug\n");
    Slots slots;
    slots.RegisterSlot<void(const std::string&)>("Fails", [](const std::string& text) { throw std::runtime_error(text); });
    // An int is not a std::exception, so there is no text to report and the guard's catch-all
    // supplies "unknown exception".
    slots.RegisterSlot<void()>("Odd", [] { throw 3; });
    // The copy's guard still points back to the registry for its report, so slots must outlive
    // every copy taken from it.
    const auto fails = slots.GetSlotAs<void(const std::string&)>("Fails");
    const auto odd = slots.GetSlotAs<void()>("Odd");
    ASSERT_TRUE(fails && odd);
    EXPECT_NO_THROW((*fails)("bad text"));
    EXPECT_NO_THROW((*odd)());
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(capture.Matching(4, "Slot Fails failed: bad text").size(), 1u);
        EXPECT_EQ(capture.Matching(4, "Slot Odd failed: unknown exception").size(), 1u);
    }
}

TEST(SignalConnector, ADestroyedDestinationIsDisconnected)
{
    // Formerly the connections stayed with the signal and the next emission
    // called the functions of the destroyed destination.
    Board source;
    auto destination = std::make_unique<Board>();
    Board other;
    // The doomed destination gets a plain connection and two adapter ones, over two signals; each
    // kind must be cut when it goes.
    EXPECT_TRUE(SignalConnector(&source, destination.get()).Connect("S1", "P1"));
    EXPECT_TRUE(SignalConnector(&source, destination.get()).Connect("S1", "P0()"));
    EXPECT_TRUE(SignalConnector(&source, destination.get()).Connect("S5", "P1(7)"));
    EXPECT_TRUE(SignalConnector(&source, &other).Connect("S1", "P1"));
    // The Slots base destructor disconnects through the handles kept on the destination's side, so
    // the source need not be told.
    destination.reset();

    source.Emit(1);
    source.Emit(5);
    EXPECT_EQ(other.journal, (Journal{"P1(11)"})) << "the other destination stays connected";
    std::size_t live = 0;
    // Only the handles are read: the keys of dead entries still hold the destroyed board's
    // address, which is good for comparing but not for following. Of the four entries, the one to
    // the other board is live.
    for (const auto& [key, handle] : source.GetConnections())
        live += handle.connected() ? 1 : 0;
    EXPECT_EQ(source.GetConnections().size(), 4u) << "the source's table keeps the dead entries";
    EXPECT_EQ(live, 1u);

    // A registry that disconnected earlier, or whose source went first, is destroyed cleanly.
    auto late = std::make_unique<Board>();
    {
        // Leaves before the destination, so late keeps a handle whose signal no longer exists.
        Board gone;
        EXPECT_TRUE(SignalConnector(&gone, late.get()).Connect("S0", "P0"));
        EXPECT_TRUE(SignalConnector(&source, late.get()).Connect("S0", "P0"));
        EXPECT_TRUE(SignalConnector(&source, late.get()).Disconnect("S0", "P0"));
    }
    // Disconnecting walks over one handle without a signal and one already disconnected; both must
    // be harmless. The emission after it must find no slot left on S0.
    late.reset();
    source.Emit(0);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
