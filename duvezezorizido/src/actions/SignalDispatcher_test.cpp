/*
 * Drives the dispatcher end to end: a declaration is built by the action factory, slots of the
 * result are called by name, and what arrives at the targets is compared with an expected list of
 * text. Probe objects stand in as targets and write each call they receive into one journal shared
 * by both, so the order across targets is checked too. The fixture owns journal, probes, factory
 * tree and dispatcher, and must have built successfully before a slot is called. Most tests are
 * tables of declarations with a new fixture for each row, since a dispatcher keeps its inputs,
 * last value and enabled state between calls. The last test skips the factory and uses the
 * constructor, AddTarget, BuildSlots and SendToAll directly.
 */
#include "duvezezorizido/src/actions/SignalDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/text/CNumberText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Strings = std::vector<std::string>;

// Formats with "%g" to keep expected texts short: 0.25 gives "0.25", where std::to_string would
// give "0.250000". Only six significant digits survive, so test values that differ beyond that
// would look equal in the journal.
std::string SignalDispatcherNumber(double value)
{
    // "%g" with its default precision needs at most 13 characters for a finite double, as in
    // "-1.23457e-308", so 32 bytes leave ample room for the terminator.
    char text[32];
    SnprintfC(text, sizeof text, "%g", value);
    return text;
}

// An action whose slots of every signature journal "<name>.<slot>(<args>)".
class SignalDispatcherProbe : public ISmartComponentListener, public Slots
{
public:
    // The journal is kept by reference inside the slot functions, so it must outlive the probe.
    // Several probes may share one; the name prefix tells their entries apart.
    SignalDispatcherProbe(const std::string& name, Strings& journal) : ISmartComponentListener(name)
    {
        // Each slot function below holds its own copy of this helper, and with it the probe's
        // address. The name is read when a slot is called, not when it is registered.
        auto put = [this, &journal](const std::string& text) { journal.push_back(GetListenerName() + "." + text); };
        RegisterSlot<void()>("Void", [put] { put("Void()"); });
        RegisterSlot<void(int)>("Int", [put](int a) { put("Int(" + std::to_string(a) + ")"); });
        // Both arguments are written in the order received, which lets a test tell (9,4) from
        // (4,9) when value and index are both int.
        RegisterSlot<void(int, int)>("IntInt", [put](int a, int b) {
            put("IntInt(" + std::to_string(a) + "," + std::to_string(b) + ")");
        });
        RegisterSlot<void(const std::string&)>("String", [put](const std::string& s) { put("String(" + s + ")"); });
        RegisterSlot<void(const std::string&, int)>("StringInt", [put](const std::string& s, int a) {
            put("StringInt(" + s + "," + std::to_string(a) + ")");
        });
        RegisterSlot<void(double)>("Double", [put](double d) { put("Double(" + SignalDispatcherNumber(d) + ")"); });
        RegisterSlot<void(double, double)>("DoubleDouble", [put](double a, double b) {
            put("DoubleDouble(" + SignalDispatcherNumber(a) + "," + SignalDispatcherNumber(b) + ")");
        });
        RegisterSlot<void(double, int)>("DoubleInt", [put](double d, int a) {
            put("DoubleInt(" + SignalDispatcherNumber(d) + "," + std::to_string(a) + ")");
        });
    }
};

// An action without slots.
class SignalDispatcherMute : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
};

// Dispatchers made by the builder's action factory next to the probes "A"
// and "B" and the slotless action "Mute".
struct SignalDispatcherBuild
{
    // The probes receive the journal here, which works because members are initialised in
    // declaration order and the journal is declared before them.
    SignalDispatcherBuild() : tree(""), a("A", journal), b("B", journal), mute("Mute")
    {
        tree.builder.shared.SetSyntaxVersion(2);
        // The constants feed attributes written as expressions: "THREE - 1" must yield 2 generated
        // slots, making String_AddIdx_1 the last one, and "${ONE}" must be accepted as a true
        // flag.
        tree.builder.shared.numericConstants["THREE"] = 3.0;
        tree.builder.shared.numericConstants["ONE"] = 1.0;
        // The keys are what a target's "title" is matched against. The values are addresses of
        // this object's own members, so the fixture must stay where it was constructed.
        tree.builder.shared.actions["A"] = &a;
        tree.builder.shared.actions["B"] = &b;
        tree.builder.shared.actions["Mute"] = &mute;
    }
    // The message of the CException the creation threw; empty when none.
    std::string Make(const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            // The name "D" given here is the one that shows up in the expected error texts.
            action = tree.builder.CreateAction(document->root, "signal_dispatcher", "D");
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        // Reached only when nothing was thrown. After an exception the dispatcher pointer keeps
        // its previous value, null on a new fixture, so callers must check the returned text
        // before they use it.
        dispatcher = dynamic_cast<SignalDispatcher*>(action.get());
        // A null action or one of another type also comes back as non-empty text, so comparing the
        // result with an empty string covers both a thrown error and a wrong result.
        return dispatcher ? std::string() : "no dispatcher";
    }
    // The signature is spelled out by the caller because it cannot be deduced from the arguments:
    // a std::string argument has to reach a slot declared with const std::string&.
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, Args... args)
    {
        auto function = dispatcher->GetSlotAs<Signature>(slot);
        // A fatal assertion leaves only this function, not the calling test. The slot is then not
        // called, and the test goes on to its next check.
        ASSERT_TRUE(function.has_value()) << slot;
        (*function)(args...);
    }
    // Swapping hands over the entries and leaves the journal empty, so the next check sees only
    // what was sent after this one.
    Strings Take()
    {
        Strings taken;
        taken.swap(journal);
        return taken;
    }
    // Declared first and therefore destroyed last: the probes' slot functions refer to it.
    Strings journal;
    guitest::Tree tree;
    SignalDispatcherProbe a;
    SignalDispatcherProbe b;
    SignalDispatcherMute mute;
    std::unique_ptr<xml_tools::XmlDocument> document;
    // Declared after the probes so that it is destroyed before them, because the dispatcher's
    // targets hold plain pointers to their slots.
    std::unique_ptr<ISmartComponentListener> action;
    // Points into the object owned by the action member; it must not be deleted or used once that
    // is replaced.
    SignalDispatcher* dispatcher = nullptr;
};

} // namespace

// Checks when a result is sent, not just its value. Inputs not yet written count as 0, and a
// result goes out if it differs from the result cell. That cell starts at a value which is neither
// 0 nor 1, so the first int result is sent even when it is 0.
TEST(SignalDispatcher, AndOrStateMachines)
{
    // Each row: the declaration, then the calls (slot, value) and what the
    // target has journalled after each of them.
    struct Step
    {
        const char* slot;
        int value;
        // Holds what this one call sends, not the total so far; an empty list demands silence.
        Strings emitted;
    };
    struct Row
    {
        const char* element;
        std::vector<Step> steps;
    };
    // First row traced: Or_0=1 makes the result 1, which is sent; Or_1=1 leaves it at 1; Or_0=0
    // still leaves input 1 set; Or_1=0 clears the last one, so 0 is sent. In the Not rows, both
    // slots with one index write the same cell, and And_0 with -5 turns the result to 0, because
    // only values above 0 count as true. The void rows show that a fall to false is remembered
    // although nothing is sent: the next rise sends again.
    const Row rows[] = {
        {R"(<signal_dispatcher slot_transfered="Or" nb-generated-slots="2"><target title="A" slot="Int"/></signal_dispatcher>)",
         {{"Or_0", 1, {"A.Int(1)"}}, {"Or_1", 1, {}}, {"Or_0", 0, {}}, {"Or_1", 0, {"A.Int(0)"}}}},
        {R"(<signal_dispatcher slot_transfered="And" nb-generated-slots="2"><target title="A" slot="Int"/></signal_dispatcher>)",
         {{"And_0", 0, {"A.Int(0)"}}, {"And_1", 0, {}}, {"And_0", 1, {}}, {"And_1", 1, {"A.Int(1)"}}}},
        {R"(<signal_dispatcher slot_transfered="And" nb-generated-slots="2" always-evaluate-and-signal="true"><target title="A" slot="Int"/></signal_dispatcher>)",
         {{"And_0", 0, {"A.Int(0)"}}, {"And_1", 0, {"A.Int(0)"}}}},
        {R"(<signal_dispatcher slot_transfered="And" nb-generated-slots="1" always-evaluate-and-signal="${ONE}"><target title="A" slot="Int"/></signal_dispatcher>)",
         {{"And_0", 1, {"A.Int(1)"}}, {"And_0", 1, {"A.Int(1)"}}}},
        // Not slots store 1 for 0 and 0 for anything else.
        {R"(<signal_dispatcher slot_transfered="And" nb-generated-slots="2"><target title="A" slot="Int"/></signal_dispatcher>)",
         {{"AndNot_0", -5, {"A.Int(0)"}}, {"And_1", 1, {}}, {"AndNot_0", 0, {"A.Int(1)"}}, {"And_0", -5, {"A.Int(0)"}}}},
        {R"(<signal_dispatcher slot_transfered="Or" nb-generated-slots="1"><target title="A" slot="Int"/><target title="B" slot="Int"/></signal_dispatcher>)",
         {{"OrNot_0", 0, {"A.Int(1)", "B.Int(1)"}}, {"Or_0", 2, {}}, {"OrNot_0", 7, {"A.Int(0)", "B.Int(0)"}}}},
        // The void forms emit only when the result turns (or first is) true.
        {R"(<signal_dispatcher slot_transfered="AndVoid" nb-generated-slots="2"><target title="A" slot="Void"/></signal_dispatcher>)",
         {{"And_0", 1, {}}, {"And_1", 1, {"A.Void()"}}, {"And_1", 0, {}}, {"And_1", 1, {"A.Void()"}}}},
        {R"(<signal_dispatcher slot_transfered="OrVoid" nb-generated-slots="2"><target title="A" slot="Void"/></signal_dispatcher>)",
         {{"Or_0", 0, {}}, {"Or_1", 3, {"A.Void()"}}, {"Or_0", 1, {}}, {"Or_1", 0, {}}, {"Or_0", 0, {}}, {"Or_0", 1, {"A.Void()"}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // Must be new for each row: a result cell left by the previous row could suppress the
        // first emission expected here.
        SignalDispatcherBuild built;
        // Fatal on purpose, since the lines below dereference the dispatcher, which is null when
        // the build failed.
        ASSERT_EQ(built.Make(row.element), "");
        // The result cell follows the N inputs, so back() finds it whatever number of slots the
        // row declares.
        EXPECT_EQ(built.dispatcher->GetInputs().back(), SignalDispatcher::kNothingEmitted);
        EXPECT_TRUE(built.journal.empty()) << "nothing is emitted at build time";
        for (const Step& step : row.steps) {
            SCOPED_TRACE(std::string(step.slot) + " " + std::to_string(step.value));
            built.Call<void(int)>(step.slot, step.value);
            // Emptying the journal after each call ties an emission to the step that caused it;
            // one that came a step late would fail twice.
            EXPECT_EQ(built.Take(), step.emitted);
        }
    }
}

// Covers the remaining kinds by calling their slots with the exact signature and comparing the
// arguments that reach the targets, including calls that must send nothing.
TEST(SignalDispatcher, KindsSendWhatTheirSlotsReceive)
{
    SignalDispatcherBuild built;
    using Check = std::function<void(SignalDispatcherBuild&)>;
    struct Row
    {
        const char* element;
        // The lambdas in the table take auto&, so the fixture's type is dependent inside them and
        // its member template has to be called as "b.template Call".
        Check calls;
        // The entries of the whole row in order of arrival; calls that send nothing leave no trace
        // in it.
        Strings emitted;
    };
    const Row rows[] = {
        {R"(<signal_dispatcher slot_transfered="TransfertVoidToChildren"><target title="A" slot="Void"/><target/><target title="B" slot="Void"/></signal_dispatcher>)",
         [](auto& b) {
             // Index 2 reaches B and index 0 reaches A. Index 1 is the placeholder, 3 is one past
             // the end and -1 is below the range, so these three send nothing.
             for (int index : {2, 1, 0, 3, -1})
                 b.template Call<void(int)>("TransfertVoidToChildren", index);
         },
         {"B.Void()", "A.Void()"}},
        {R"(<signal_dispatcher slot_transfered="TransfertIntToChildren"><target title="A" slot="Int"/><target title="B" slot="Int"/></signal_dispatcher>)",
         [](auto& b) {
             // The value comes first and the index second: (5,1) sends 5 to target 1, which is B.
             // In the next call index 7 has no target, so the value 6 is lost.
             b.template Call<void(int, int)>("TransfertIntToChildren", 5, 1);
             b.template Call<void(int, int)>("TransfertIntToChildren", 6, 7);
         },
         {"B.Int(5)"}},
        {R"(<signal_dispatcher slot_transfered="TransfertStringToChildren"><target title="A" slot="String"/></signal_dispatcher>)",
         [](auto& b) { b.template Call<void(const std::string&, int)>("TransfertStringToChildren", std::string("x"), 0); },
         {"A.String(x)"}},
        {R"(<signal_dispatcher slot_transfered="Void_AddIdx" nb-generated-slots="3"><target title="A" slot="Int"/></signal_dispatcher>)",
         [](auto& b) {
             // The number at the end of the slot name becomes the int sent: calling suffix 2 and
             // then suffix 0 gives 2 and then 0.
             b.template Call<void()>("Void_AddIdx_2");
             b.template Call<void()>("Void_AddIdx_0");
         },
         {"A.Int(2)", "A.Int(0)"}},
        {R"(<signal_dispatcher slot_transfered="String_AddIdx" nb-generated-slots="THREE - 1"><target title="A" slot="StringInt"/></signal_dispatcher>)",
         [](auto& b) { b.template Call<void(const std::string&)>("String_AddIdx_1", std::string("s")); },
         {"A.StringInt(s,1)"}},
        {R"(<signal_dispatcher slot_transfered="Double_AddIdx" nb-generated-slots="1"><target title="A" slot="DoubleInt"/></signal_dispatcher>)",
         [](auto& b) { b.template Call<void(double)>("Double_AddIdx_0", 0.25); },
         {"A.DoubleInt(0.25,0)"}},
        // Without a target a generated slot reaches nothing and does not fail.
        {R"(<signal_dispatcher slot_transfered="Void_AddIdx" nb-generated-slots="1"/>)",
         [](auto& b) { b.template Call<void()>("Void_AddIdx_0"); },
         {}},
        {R"(<signal_dispatcher slot_transfered="SignalAllVoid"><target title="A" slot="Void"/><target title="B" slot="Void"/></signal_dispatcher>)",
         [](auto& b) { b.template Call<void()>("SignalAllVoid"); },
         {"A.Void()", "B.Void()"}},
        {R"(<signal_dispatcher slot_transfered="SignalAllInt"><target title="A" slot="Int"/></signal_dispatcher>)",
         [](auto& b) {
             // Nothing has been received yet, so this first Reemit sends nothing. The two expected
             // entries come from the call with 4 and the Reemit after it.
             b.template Call<void()>("Reemit");
             b.template Call<void(int)>("SignalAllInt", 4);
             b.template Call<void()>("Reemit");
         },
         {"A.Int(4)", "A.Int(4)"}},
        {R"(<signal_dispatcher slot_transfered="SignalAllString"><target title="A" slot="String"/></signal_dispatcher>)",
         [](auto& b) {
             b.template Call<void(const std::string&)>("SignalAllString", std::string("t"));
             b.template Call<void()>("Reemit");
         },
         {"A.String(t)", "A.String(t)"}},
        {R"(<signal_dispatcher slot_transfered="SignalAllStringInt"><target title="A" slot="StringInt"/></signal_dispatcher>)",
         [](auto& b) {
             // The string and the int are remembered together, so one Reemit repeats the pair.
             b.template Call<void(const std::string&, int)>("SignalAllStringInt", std::string("u"), 3);
             b.template Call<void()>("Reemit");
         },
         {"A.StringInt(u,3)", "A.StringInt(u,3)"}},
        {R"(<signal_dispatcher slot_transfered="SignalAllDoubleDouble"><target title="A" slot="DoubleDouble"/></signal_dispatcher>)",
         [](auto& b) {
             b.template Call<void(double, double)>("SignalAllDoubleDouble", 0.5, 1.5);
             b.template Call<void()>("Reemit");
         },
         {"A.DoubleDouble(0.5,1.5)", "A.DoubleDouble(0.5,1.5)"}},
        {R"(<signal_dispatcher slot_transfered="SignalAllDouble"><target title="A" slot="Double"/></signal_dispatcher>)",
         [](auto& b) {
             b.template Call<void()>("Reemit");
             b.template Call<void(double)>("SignalAllDouble", 0.5);
             b.template Call<void()>("Reemit");
         },
         {"A.Double(0.5)", "A.Double(0.5)"}},
        {R"(<signal_dispatcher slot_transfered="ReindexInt2" arguments="4,_,7"><target title="A" slot="IntInt"/></signal_dispatcher>)",
         [](auto& b) {
             // With the table "4,_,7", index 0 maps to 4 and index 2 to 7, while "_" at index 1
             // and the out-of-range 3 and -1 send nothing. The value 9 stays in first place
             // because this kind takes its index second; ReindexInt1 takes the index first and
             // sends the mapped number first.
             for (int index : {0, 1, 3, -1, 2})
                 b.template Call<void(int, int)>("ReindexInt2", 9, index);
         },
         {"A.IntInt(9,4)", "A.IntInt(9,7)"}},
        {R"(<signal_dispatcher slot_transfered="ReindexInt1" arguments="4,7"><target title="A" slot="IntInt"/></signal_dispatcher>)",
         [](auto& b) { b.template Call<void(int, int)>("ReindexInt1", 1, 9); },
         {"A.IntInt(7,9)"}},
        {R"(<signal_dispatcher slot_transfered="ReindexVoid" arguments=",12,0"><target title="A" slot="Int"/></signal_dispatcher>)",
         [](auto& b) {
             // The leading comma is skipped, so ",12,0" is the table {12, 0} and index 0 maps to
             // 12 rather than to an empty field.
             b.template Call<void(int)>("ReindexVoid", 0);
             b.template Call<void(int)>("ReindexVoid", 1);
         },
         {"A.Int(12)", "A.Int(0)"}},
        {R"(<signal_dispatcher slot_transfered="ReindexString" arguments="5"><target title="A" slot="StringInt"/></signal_dispatcher>)",
         [](auto& b) { b.template Call<void(const std::string&, int)>("ReindexString", std::string("v"), 0); },
         {"A.StringInt(v,5)"}},
        {R"(<signal_dispatcher slot_transfered="DropStringInt"><target title="A" slot="Void"/></signal_dispatcher>)",
         [](auto& b) { b.template Call<void(const std::string&, int)>("DropStringInt", std::string("w"), 2); },
         {"A.Void()"}},
        {R"(<signal_dispatcher slot_transfered="DropIntInt"><target title="A" slot="Void"/></signal_dispatcher>)",
         [](auto& b) { b.template Call<void(int, int)>("DropIntInt", 1, 2); },
         {"A.Void()"}},
        // An adapter in the target slot text.
        {R"X(<signal_dispatcher slot_transfered="SignalAllInt"><target title="A" slot="IntInt($1, 8)"/></signal_dispatcher>)X",
         [](auto& b) { b.template Call<void(int)>("SignalAllInt", 3); },
         {"A.IntInt(3,8)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // A new fixture per row keeps a last value from one row out of the Reemit calls of the
        // next.
        SignalDispatcherBuild one;
        ASSERT_EQ(one.Make(row.element), "");
        row.calls(one);
        EXPECT_EQ(one.Take(), row.emitted);
    }
}

// Two numberings exist side by side: indexes count placeholders, signal names do not. With targets
// A, placeholder, B, the index of B is 2 and its signal is "__2", while A has index 0 and "__1".
TEST(SignalDispatcher, TargetsGetNumberedSignalsAndPlaceholdersKeepTheirIndex)
{
    SignalDispatcherBuild built;
    ASSERT_EQ(built.Make(R"(<signal_dispatcher slot_transfered="TransfertVoidToChildren">)"
                         R"(<target title="A" slot="Void"/><target/><target title="B" slot="Void"/></signal_dispatcher>)"),
              "");
    // Fatal, because the next line indexes into the list.
    ASSERT_EQ(built.dispatcher->GetTargets().size(), 3u);
    EXPECT_EQ(built.dispatcher->GetTargets()[1].signal, nullptr);
    EXPECT_NE(built.dispatcher->GetSignalAs<void()>("__1"), nullptr);
    EXPECT_NE(built.dispatcher->GetSignalAs<void()>("__2"), nullptr);
    // Fires the private signal itself, without going through a slot of the dispatcher, which
    // proves which target it is connected to.
    built.dispatcher->GetSignalAs<void()>("__2")->operator()();
    EXPECT_EQ(built.Take(), Strings{"B.Void()"});
}

// Disabling blocks the sending only. A value received meanwhile is still stored, so a Reemit after
// enabling delivers it.
TEST(SignalDispatcher, EnableStopsAndResumesSendingButValuesAreKept)
{
    SignalDispatcherBuild built;
    ASSERT_EQ(built.Make(R"(<signal_dispatcher slot_transfered="SignalAllInt"><target title="A" slot="Int"/></signal_dispatcher>)"),
              "");
    built.Call<void(int)>("Enable", 0);
    built.Call<void(int)>("SignalAllInt", 6);
    EXPECT_TRUE(built.Take().empty());
    EXPECT_TRUE(built.dispatcher->HasLastValue());
    // Any value above 0 enables, hence 2 rather than 1.
    built.Call<void(int)>("Enable", 2);
    // Enabling alone sends nothing; the 6 received while disabled goes out through this call.
    built.Call<void()>("Reemit");
    EXPECT_EQ(built.Take(), Strings{"A.Int(6)"});
}

TEST(SignalDispatcher, ArgumentsSplitAtEveryComma)
{
    // Only a leading comma is dropped: ",4,5" gives two fields, while "1," keeps an empty second
    // one. Spaces are not trimmed, so "1, 2" yields " 2", which a Reindex kind then rejects as a
    // bad argument.
    const std::pair<const char*, Strings> rows[] = {
        {"3,,_", {"3", "", "_"}}, {",4,5", {"4", "5"}}, {"", {""}}, {"1,", {"1", ""}}, {"1, 2", {"1", " 2"}}};
    for (const auto& [text, fields] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SignalDispatcher::SplitArguments(text), fields);
    }
}

TEST(SignalDispatcher, DeclarationErrorsStopTheBuildWithTheirText)
{
    // The texts are compared whole, including the double space after a bad argument. In the row
    // with "1/0" the count evaluates to 2147483647 and is stopped by the limit of 4096, not by a
    // division error. The row with two Int targets on a void kind expects a single error for both
    // failed connections.
    const std::pair<const char*, const char*> rows[] = {
        {R"(<signal_dispatcher/>)", "Attribute (slot_transfered) required not defined"},
        {R"(<signal_dispatcher slot_transfered="Nothing"/>)", "The SignalDispatcher D cannot handle slot Nothing"},
        {R"X(<signal_dispatcher slot_transfered="SignalAllVoid)"/>)X",
         "The SignalDispatcher D cannot handle slot SignalAllVoid)"},
        {R"(<signal_dispatcher slot_transfered="SignalAllVoid" arguments=""/>)",
         "SignalDispatcher D: \"arguments\" are useless for slot SignalAllVoid"},
        {R"(<signal_dispatcher slot_transfered="SignalAllVoid"><other/></signal_dispatcher>)",
         "[SIGNAL DISPATCHER] Unknown node other"},
        {R"(<signal_dispatcher slot_transfered="SignalAllVoid"><target slot="Void"/></signal_dispatcher>)",
         "SignalDispatcher : a child with no title can't have any attributes"},
        {R"(<signal_dispatcher slot_transfered="SignalAllVoid"><target title="Nobody" slot="Void"/></signal_dispatcher>)",
         "The SignalDispatcher target component \"Nobody\" has not been found."},
        {R"(<signal_dispatcher slot_transfered="SignalAllVoid"><target title="Mute" slot="Void"/></signal_dispatcher>)",
         "The SignalDispatcher target component \"Mute\" has no slots."},
        {R"(<signal_dispatcher slot_transfered="SignalAllVoid"><target title="A"/></signal_dispatcher>)",
         "Attribute (slot) required not defined"},
        {R"(<signal_dispatcher slot_transfered="SignalAllVoid"><target title="A" slot="Int"/><target title="B" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher D: failed to connect to children slots."},
        {R"(<signal_dispatcher slot_transfered="Void_AddIdx" nb-generated-slots="1"><target title="A" slot="Int"/><target title="B" slot="Int"/></signal_dispatcher>)",
         "The SignalDispatcher D cannot have more than one child for slot Void_AddIdx"},
        {R"(<signal_dispatcher slot_transfered="Or"><target title="A" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher D: slot Or requires a 'nb-generated-slots' attribute"},
        {R"(<signal_dispatcher slot_transfered="And" nb-generated-slots="2"/>)",
         "The SignalDispatcher D must have at least one child for slot And"},
        {R"(<signal_dispatcher slot_transfered="ReindexVoid"><target title="A" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher D: must have an \"arguments\" attribute for slot ReindexVoid"},
        {R"(<signal_dispatcher slot_transfered="ReindexVoid" arguments="1, 2"><target title="A" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher D: bad argument \" 2\"  for ReindexVoid. Expected integer or \"_\"."},
        {R"(<signal_dispatcher slot_transfered="ReindexVoid" arguments=""><target title="A" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher D: bad argument \"\"  for ReindexVoid. Expected integer or \"_\"."},
        {R"(<signal_dispatcher slot_transfered="ReindexVoid" arguments="1,2"><target title="A" slot="Int"/><target title="B" slot="Int"/></signal_dispatcher>)",
         "The SignalDispatcher D cannot have more than one child for slot ReindexVoid"},
        {R"(<signal_dispatcher slot_transfered="DropString"><target title="A" slot="Void"/><target title="B" slot="Void"/></signal_dispatcher>)",
         "The SignalDispatcher D must have exactly one child for slot DropString"},
        {R"(<signal_dispatcher slot_transfered="DropStringInt"/>)",
         "The SignalDispatcher D must have exactly one child for slot DropStringInt"},
        {R"(<signal_dispatcher slot_transfered="DropInt" nb-generated-slots="1"><target title="A" slot="Void"/></signal_dispatcher>)",
         "SignalDispatcher D: slot DropInt doesn't use 'nb-generated-slots' attribute."},
        {R"(<signal_dispatcher slot_transfered="Or" nb-generated-slots="-1"><target title="A" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher D: 'nb-generated-slots' can't be negative (-1)"},
        {R"(<signal_dispatcher slot_transfered="Or" nb-generated-slots="4097"><target title="A" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher D: 'nb-generated-slots' can't be above 4096 (4097)"},
        {R"(<signal_dispatcher slot_transfered="Or" nb-generated-slots="1/0"><target title="A" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher D: 'nb-generated-slots' can't be above 4096 (2147483647)"},
        {R"(<signal_dispatcher slot_transfered="And" nb-generated-slots="1" always-evaluate-and-signal="yes"><target title="A" slot="Int"/></signal_dispatcher>)",
         "Invalid argument for attribute always-evaluate-and-signal in node signal_dispatcher: required one of 0, "
         "false, 1, true instead of : yes"},
    };
    for (const auto& [element, error] : rows) {
        SCOPED_TRACE(element);
        SignalDispatcherBuild built;
        // Not fatal, so a wrong text in one row does not hide the others. A declaration that
        // builds without an error returns an empty text and fails here as well.
        EXPECT_EQ(built.Make(element), error);
    }
}

// The slot text may carry an adapter. The part before the parenthesis selects the kind, and the
// rest shapes the connection from the source: "$1" is the signal's argument and 1 a fixed index,
// so Changed(5) becomes the call (5, 1) and sends 5 to B.
TEST(SignalDispatcher, TheSourceSignalIsConnectedWithTheWholeSlotText)
{
    // A widget with a signal: the source.
    struct Source : SmartComponent
    {
        // The constructor body runs after the members are initialised, so the address registered
        // here is that of a finished signal although it is declared below.
        Source() : SmartComponent("Src") { RegisterSignal("Changed", &changed); }
        Signal<void(int)> changed;
    } source;
    // Created after the source and so destroyed before it; the shared table entered next holds
    // only the source's address.
    SignalDispatcherBuild built;
    built.tree.builder.shared.components["Src"] = &source;
    ASSERT_EQ(built.Make(R"X(<signal_dispatcher slot_transfered="TransfertIntToChildren($1, 1)" signal="Changed" src="Src">)X"
                         R"(<target title="A" slot="Int"/><target title="B" slot="Int"/></signal_dispatcher>)"),
              "");
    // The adapter part must not end up in the kind.
    EXPECT_EQ(built.dispatcher->GetKind(), "TransfertIntToChildren");
    // Fired before the second dispatcher exists, so only the first one can receive it.
    source.changed(5);
    EXPECT_EQ(built.Take(), Strings{"B.Int(5)"});

    // An Or dispatcher has no slot named "Or": the connection fails, the build goes on.
    SignalDispatcherBuild orBuilt;
    orBuilt.tree.builder.shared.components["Src"] = &source;
    EXPECT_EQ(orBuilt.Make(R"(<signal_dispatcher slot_transfered="Or" nb-generated-slots="1" signal="Changed" src="Src">)"
                           R"(<target title="A" slot="Int"/></signal_dispatcher>)"),
              "");
}

// Shows the order needed without a declaration: targets are added first, because BuildSlots
// connects those present and runs only once; after that SendToAll can be used.
TEST(SignalDispatcher, BuiltWithoutXmlForDirectSends)
{
    Strings journal;
    // Declared between the journal it writes to and the dispatcher that points to it, so
    // destruction in reverse order never leaves a dangling pointer.
    SignalDispatcherProbe a("A", journal);
    // The count 0 and the empty list matter: a SignalAll kind takes no arguments.
    SignalDispatcher dispatcher("M_internal_dispatcher", "SignalAllString", 0, {});
    dispatcher.AddTarget(&a, "A", "String");
    dispatcher.BuildSlots();
    dispatcher.SendToAll(std::string("direct"));
    // The literal 3 selects the int overload. The target's signal takes a string, so it does not
    // match and nothing is sent; the journal below keeps a single entry.
    dispatcher.SendToAll(3); // a form the kind does not send
    EXPECT_EQ(journal, Strings{"A.String(direct)"});
}

} // namespace Vellmar::DuveZezorizIdo
