/*
 * Builds expressions from XML element texts, drives them through their slots and compares what
 * they emit, what they throw and what they log. Make creates an expression and enters it in
 * context.actions under its title, where other expressions look it up. Values then go in through
 * setter slots, a probe's signals or fake parameters, and results come out in the probe's vectors
 * in the order they were emitted. Creation connects the sources that already exist, while
 * onAllGUILoaded resolves the remaining sources and the exprVal references and also evaluates.
 * Several tests therefore clear the probe after loading, so that they see just the emissions they
 * cause themselves.
 */
#include "duvezezorizido/src/actions/Expression.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

bool HasSlot(DeclarativeUI::Slots& slots, const std::string& name)
{
    // The entry just receives the lookup's output; the return value alone answers the question.
    DeclarativeUI::SignalSlotEntry entry;
    return slots.GetSlot(name, entry);
}

using testsupport::SourceNameOf;
using testsupport::ThrownMessage;
using testsupport::ThrownSource;

// An action that receives results through its slots and sends values
// through its signals.
struct Probe : Signals, Slots, ISmartComponentListener
{
    // The slot lambdas capture this and the signals are registered by address, so a probe has to
    // stay at the address where it was built.
    explicit Probe(const std::string& name) : ISmartComponentListener(name)
    {
        // One slot per signature, because a connection is checked against the slot's type: an int
        // result can reach Int, but naming Text for it makes creation fail. Values are appended
        // rather than overwritten, so tests can check the number and order of emissions as well as
        // the last one.
        RegisterSlot<void(int)>("Int", [this](int value) { ints.push_back(value); });
        RegisterSlot<void(double)>("Double", [this](double value) { doubles.push_back(value); });
        RegisterSlot<void(const std::string&)>("Text", [this](const std::string& value) { texts.push_back(value); });
        // Takes two arguments so that a one-value result can reach it only through an adapter text
        // that supplies the other.
        RegisterSlot<void(int, int)>("Pair", [this](int first, int second) { pairs.emplace_back(first, second); });
        RegisterSignal("SendInt", &sendInt);
        RegisterSignal("SendText", &sendText);
    }
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> pairs;
    Signal<void(int)> sendInt;
    Signal<void(const std::string&)> sendText;
};

// One parameter seen from the expressions.
struct FakeParameter : DeclarativeUI::IParameterController
{
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool IsDataParameter() const override { return isData; }
    const char* GetData(size_t& size) const override
    {
        // The size is written in either case; a parameter that holds no data is told apart by the
        // null pointer.
        size = data.size();
        return isData ? data.data() : nullptr;
    }
    // Narrows the stored double to float. The tests that read it use 0.25 and 0.5, which a float
    // holds exactly, so their results can be compared for equality.
    float GetValue() const override { return normalized; }
    bool SetValue(float value, bool /*update*/) override
    {
        normalized = value;
        return true;
    }
    // The fraction is cut off: with three items, 0.7 * 3 = 2.1 gives index 2. Without items the
    // result is 0.
    int32_t GetItemIndex() const override { return static_cast<int32_t>(normalized * items.size()); }
    double GetPlainValue() const override { return normalized * 100.0; }
    std::string GetValueText() const override { return "text of " + std::to_string(normalized); }

    std::vector<std::string> items;
    bool isData = false;
    std::string data;
    // Tests write this directly, which notifies nobody; an expression sees the new value when it
    // loads or when UpdateViewFromModel is called with the parameter's id.
    double normalized = 0.0;
};

// Parameters "Cutoff" (id 7), "Mode" (8, three items) and "Path" (9, data),
// whose controllers read the shared records below.
struct Parameters : DeclarativeUI::IParameterControllerGenerator
{
    // A controller is handed over as a unique_ptr and dies with its owner, while the values must
    // stay within the tests' reach. The view therefore holds a reference to the shared record and
    // forwards each read, so a later change of the record shows through a controller created
    // earlier.
    struct View : DeclarativeUI::IParameterController
    {
        explicit View(const FakeParameter& p) : parameter(p) {}
        const std::vector<std::string>& GetTextArray() const override { return parameter.GetTextArray(); }
        bool IsDataParameter() const override { return parameter.IsDataParameter(); }
        const char* GetData(size_t& size) const override { return parameter.GetData(size); }
        float GetValue() const override { return parameter.GetValue(); }
        // Accepts the call but drops the value, since the record is reached through a const
        // reference.
        bool SetValue(float /*value*/, bool /*update*/) override { return true; }
        int32_t GetItemIndex() const override { return parameter.GetItemIndex(); }
        double GetPlainValue() const override { return parameter.GetPlainValue(); }
        std::string GetValueText() const override { return parameter.GetValueText(); }
        const FakeParameter& parameter;
    };
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent* /*component*/, IViewControlled* /*view*/) override
    {
        // All three operands are lvalues of the same type, so the conditional yields the record
        // itself and not a copy that would be gone after the call. An id other than 7 or 8 falls
        // through to path; unknown names never get this far because getParamId's answer for them
        // is refused first.
        return std::make_unique<View>(id == 7 ? cutoff : id == 8 ? mode : path);
    }
    Parameters()
    {
        mode.items = {"a", "b", "c"};
        path.isData = true;
        path.data = "/presets/x";
    }
    FakeParameter cutoff;
    FakeParameter mode;
    FakeParameter path;
};

// Shared set-up: a context that knows one probe, three parameters and the expressions a test
// makes. The context holds plain pointers to the probe and the generator, which are members
// declared before it and so outlive it.
class ExpressionTest : public testing::Test
{
protected:
    ExpressionTest()
    {
        context.actions["probe"] = &probe;
        context.parameterControllerGenerator = &parameters;
        // The last value is the answer for an unknown name; the normVal(Nothing) row of
        // BuildErrors relies on it to provoke the unknown parameter error.
        context.getParamId = [](const std::string&, const std::string& name, bool&) -> uint32_t {
            return name == "Cutoff" ? 7u : name == "Mode" ? 8u : name == "Path" ? 9u : 0xFFFFFFFFu;
        };
    }
    ~ExpressionTest() override
    {
        // Runs before the members are destroyed, so the context has no entry left for these
        // expressions by the time they are deleted.
        for (auto& expression : expressions)
            context.actions.erase(expression->GetListenerName());
    }

    // Creates the expression of the element text and registers it by its title.
    Expression& Make(const std::string& element)
    {
        // The document is kept in the fixture because node and title point into it.
        documents.push_back(xml_tools::CreateDocumentFromString(element, false));
        const xml_tools::Node* node = documents.back()->root;
        const xml_tools::Attribute* title = xml_tools::FindAttribute(node, "title");
        // Create may throw. The push_back then does not happen and the next line is not reached,
        // so a failed element leaves neither an expression nor a registration behind, which lets
        // MakeError be called repeatedly in one test.
        expressions.push_back(Expression::Create(node, std::string(title->value(), title->value_size()), context));
        // Registration comes after creation, and loading is left to the test, so expressions can
        // refer to others that are made later.
        context.actions[expressions.back()->GetListenerName()] = expressions.back().get();
        // The reference survives further calls of Make, since a growing vector moves the
        // unique_ptrs and not the expressions. It ends when expressions is cleared.
        return *expressions.back();
    }
    std::string MakeError(const std::string& element)
    {
        return ThrownMessage([&] { Make(element); });
    }
    // Signature is named by the caller because the arguments alone do not fix the slot's type. The
    // function returns void, as ASSERT_TRUE requires; a missing slot ends this call with a failure
    // but lets the calling test go on.
    template <typename Signature, typename... Args>
    void Call(Expression& expression, const std::string& slot, Args... args)
    {
        const auto function = expression.GetSlotAs<Signature>(slot);
        ASSERT_TRUE(function.has_value()) << slot;
        (*function)(args...);
    }

    Parameters parameters;
    Probe probe{"probe"};
    DeclarativeUI::SShared context;
    std::vector<std::unique_ptr<xml_tools::XmlDocument>> documents;
    // Declared last so that it is destroyed first, while the context, the probe and the parameters
    // still exist.
    std::vector<std::unique_ptr<Expression>> expressions;
};

// The return value is what decides on re-evaluation, so a false here means that an expression
// stays silent.
TEST(ExpressionVariables, SettersReportChanges)
{
    ExpressionVariables numbers(false);
    EXPECT_FALSE(numbers.SetInt("a", 0)); // created as 0: unchanged
    EXPECT_TRUE(numbers.SetDouble("a", 0.5));
    EXPECT_FALSE(numbers.SetDouble("a", 0.5));
    // NaN compares unequal even to itself, so a plain comparison would report a change each time.
    // The stored 0.5 is also left in place, as the next check shows.
    EXPECT_FALSE(numbers.SetDouble("a", std::nan("")));
    EXPECT_EQ(numbers.numbers.at("a"), 0.5);

    ExpressionVariables texts(true);
    EXPECT_TRUE(texts.SetInt("v", 3));
    EXPECT_EQ(texts.texts.at("v"), "3");
    EXPECT_TRUE(texts.SetDouble("v", 0.5));
    EXPECT_EQ(texts.texts.at("v"), "0.500000");
    // Equal to the text SetDouble has just stored: in string mode the texts are compared,
    // whichever setter wrote them.
    EXPECT_FALSE(texts.SetString("v", "0.500000"));
    EXPECT_FALSE(texts.SetString("w", ""));

    EXPECT_EQ(ExpressionTypeFromName("double"), kExpressionDouble);
    EXPECT_EQ(ThrownMessage([] { ExpressionTypeFromName("float"); }), "[Expression] Invalid type float");
}

// The emitted bool and the number handed to dependents are derived separately from one result. For
// 0.5 the signal carries 1, because the result is not zero, while the dependent takes the value
// cut toward zero, which is 0. B's own emission comes before that of its dependent, which fixes
// the order in the expected vectors.
TEST_F(ExpressionTest, BoolResultsAndTheirDependentsSeeTheTruncatedValue)
{
    Expression& source =
        Make(R"x(<expression title="B" type="bool" evaluate="x - 2" x="0" dest="probe" slot="Int"/>)x");
    Make(R"x(<expression title="D" type="int" evaluate="b * 10" b="exprVal(B)" dest="probe" slot="Int"/>)x");
    for (auto& expression : expressions)
        expression->onAllGUILoaded();
    // Loading has already evaluated both expressions; those emissions are dropped here.
    probe.ints.clear();

    Call<void(double)>(source, "SetDouble_x", 2.5);
    // B emits 1; its dependent receives trunc(0.5) = 0 (it held trunc(-2)) and emits 0.
    EXPECT_EQ(probe.ints, (std::vector<int>{1, 0}));
    // 0 from B; the dependent's value is unchanged, so it stays silent.
    Call<void(double)>(source, "SetDouble_x", 2.0);
    EXPECT_EQ(probe.ints, (std::vector<int>{1, 0, 0}));
    // 3.7 - 2 = 1.7: B emits 1, the dependent takes 1, which differs from its 0, and emits 1 * 10
    // = 10.
    Call<void(double)>(source, "SetDouble_x", 3.7);
    EXPECT_EQ(probe.ints, (std::vector<int>{1, 0, 0, 1, 10}));
}

// Toward zero and not down: -2.7 gives -2, where rounding down would give -3.
TEST_F(ExpressionTest, IntResultsAreTruncatedTowardZero)
{
    Expression& expression = Make(R"x(<expression title="E" type="int" evaluate="-2.7" dest="probe" slot="Int"/>)x");
    expression.Evaluate();
    EXPECT_EQ(probe.ints, (std::vector<int>{-2}));
}

// An int result that no int holds is an evaluation error, not a cast.
TEST_F(ExpressionTest, IntResultsThatNoIntHoldsEmitNothing)
{
    Expression& expression = Make(R"x(<expression title="E" type="int" evaluate="x" x="0" dest="probe" slot="Int"/>)x");
    // Each value differs from the one before it, so each call really evaluates; a repeated value
    // would leave the probe empty for the wrong reason.
    for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               1e10, -3e9}) {
        SCOPED_TRACE(value);
        Call<void(double)>(expression, "SetDouble_x", value);
        EXPECT_TRUE(probe.ints.empty());
    }
    // Above the largest int by a fraction but still valid, because truncation brings it to
    // 2147483647. The limit thus applies to the truncated result, not to the raw one.
    Call<void(double)>(expression, "SetDouble_x", 2147483647.5);
    EXPECT_EQ(probe.ints, (std::vector<int>{2147483647}));
}

// "Result" reaches a slot through the connector, so an adapter text places it
// among the slot's arguments.
TEST_F(ExpressionTest, TheResultConnectsThroughAnAdapterSlotText)
{
    Expression& expression =
        Make(R"x(<expression title="E" type="int" evaluate="x * 2" x="1" dest="probe" slot="Pair(7, $1)"/>)x");
    // The result 4 * 2 = 8 takes the place of $1, and the literal 7 fills the first argument.
    Call<void(int)>(expression, "SetInt_x", 4);
    ASSERT_FALSE(probe.pairs.empty());
    EXPECT_EQ(probe.pairs.back(), std::make_pair(7, 8));
}

TEST_F(ExpressionTest, AnUnchangedValueDoesNotReEvaluate)
{
    Expression& expression =
        Make(R"x(<expression title="E" type="double" evaluate="x * 2" x="1" dest="probe" slot="Double"/>)x");
    // x already holds 1 from its attribute, so nothing is emitted. The empty vector also shows
    // that creation alone does not evaluate.
    Call<void(int)>(expression, "SetInt_x", 1);
    EXPECT_TRUE(probe.doubles.empty());
    Call<void(int)>(expression, "SetInt_x", 4);
    EXPECT_EQ(probe.doubles, (std::vector<double>{8.0}));
    // A numeric expression offers no text setter; a string expression offers all three, as the
    // next test checks.
    EXPECT_FALSE(HasSlot(expression, "SetString_x"));
}

TEST_F(ExpressionTest, StringExpressionsSubstituteTheirVariables)
{
    Expression& expression =
        Make(R"x(<expression title="S" type="string" evaluate="Level: ${v}" v="" dest="probe" slot="Text"/>)x");
    for (const char* slot : {"SetInt_v", "SetDouble_v", "SetString_v"})
        EXPECT_TRUE(HasSlot(expression, slot)) << slot;
    // The formula is not calculated in string mode: the stored text replaces ${v}, so the int
    // appears as 3 and the double with six decimals.
    Call<void(int)>(expression, "SetInt_v", 3);
    Call<void(double)>(expression, "SetDouble_v", 0.5);
    EXPECT_EQ(probe.texts, (std::vector<std::string>{"Level: 3", "Level: 0.500000"}));
}

TEST_F(ExpressionTest, ParameterVariablesFollowTheirParameters)
{
    Expression& expression = Make(R"x(<expression title="P" type="double" evaluate="c + m" c="1+normVal(Cutoff)")x"
                                  R"x( m="mappedVal(Mode)" dest="probe" slot="Double"/>)x");
    EXPECT_EQ(expression.GetBoundParameterIds().size(), 2u);
    // Changed after creation without any notice, so the expected result also proves that loading
    // reads the parameters again before it evaluates.
    parameters.cutoff.normalized = 0.25;
    parameters.mode.normalized = 0.7; // item 2 of 3
    expression.onAllGUILoaded();
    // 0.25 from Cutoff plus item index 2 from Mode. The 1+ written before normVal adds nothing to
    // the variable. The exact vector also shows that loading emits once.
    EXPECT_EQ(probe.doubles, (std::vector<double>{2.25}));
    parameters.cutoff.normalized = 0.5;
    // 7 is Cutoff's id. Only c changes, from 0.25 to 0.5, and 0.5 + 2 = 2.5.
    expression.UpdateViewFromModel(7);
    EXPECT_EQ(probe.doubles.back(), 2.5);

    Expression& text = Make(R"x(<expression title="T" type="string" evaluate="${p} ${c}" p="dataVal(Path)")x"
                            R"x( c="mappedVal(Cutoff)" dest="probe" slot="Text"/>)x");
    text.onAllGUILoaded();
    // In string mode mappedVal yields the parameter's display text instead of a number, and
    // dataVal yields its data. Cutoff still holds 0.5 from the step above.
    EXPECT_EQ(probe.texts.back(), "/presets/x text of 0.500000");
}

TEST_F(ExpressionTest, EvaluationErrorsAreLoggedAndEmitNothing)
{
    testsupport::LogCapture log("gui error\n");
    Expression& expression =
        Make(R"x(<expression title="E" type="double" evaluate="missing + 1" dest="probe" slot="Double"/>)x");
    // The undefined variable does not disturb creation; it is found when the formula is evaluated,
    // and the error goes to the log instead of being thrown to the caller.
    expression.Evaluate();
    EXPECT_TRUE(probe.doubles.empty());
    // The log line is checked only while this channel and level are active; the check above, that
    // nothing is emitted, holds either way.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "[Expression]EFailed to evaluate expression missing + 1. Error returned: ").size(),
                  1u);
    }
}

TEST_F(ExpressionTest, WithoutEvaluateOnChangeOnlyTheEvaluateSlotEvaluates)
{
    Expression& expression = Make(R"x(<expression title="E" type="int" evaluate="x" x="0" evaluate-on-change="false")x"
                                  R"x( dest="probe" slot="Int"/>)x");
    // With the option off, loading does not evaluate either. The setter still stores its 5, which
    // the explicit Evaluate then emits.
    expression.onAllGUILoaded();
    Call<void(int)>(expression, "SetInt_x", 5);
    EXPECT_TRUE(probe.ints.empty());
    Call<void()>(expression, "Evaluate");
    EXPECT_EQ(probe.ints, (std::vector<int>{5}));
}

TEST_F(ExpressionTest, SourcesDeclaredLaterAreConnectedOnceTheGuiIsLoaded)
{
    // The source of n does not exist yet, so its connection is postponed; the source of t does and
    // is connected at once.
    Expression& expression = Make(R"x(<expression title="E" type="int" evaluate="n + 1" dest="probe" slot="Int">)x"
                                  R"x(<n src="late" signal="SendInt"/><t type="int" src="probe" signal="SendInt"/>)x"
                                  R"x(</expression>)x");
    Probe late("late");
    context.actions["late"] = &late;
    expression.onAllGUILoaded();
    // Drops what loading emitted, so that the 5 below can come only from 4 + 1 sent through the
    // late connection.
    probe.ints.clear();
    late.sendInt(4);
    EXPECT_EQ(probe.ints, (std::vector<int>{5}));
    // The probe is local to the test and dies before the fixture, so the context must not keep its
    // pointer.
    context.actions.erase("late");

    // An unknown source is accepted at creation, since it might still appear, and refused at load.
    Expression& orphan = Make(R"x(<expression title="O" type="int" evaluate="n"><n src="nowhere" signal="S"/>)x"
                              R"x(</expression>)x");
    EXPECT_EQ(ThrownMessage([&] { orphan.onAllGUILoaded(); }),
              "[Expression] no component nor action found under the name nowhere");
}

// Sources connect through the connector: a refusal says why, and a connection
// is recorded in the source's table.
TEST_F(ExpressionTest, SourcesConnectThroughTheConnector)
{
    {
        // The inner block limits the capture to the refused connection. The source exists, so the
        // refusal comes from Make itself; the exception names the two ends, and the reason is in
        // the log.
        testsupport::LogCapture log("description error\n");
        EXPECT_EQ(MakeError(R"x(<expression title="M" type="int" evaluate="n"><n src="probe" signal="SendText"/>)x"
                            R"x(</expression>)x"),
                  "[Expression] Cannot connect signal SendText from source probe");
        if (testsupport::LogCapture::Active("description", 4)) {
            EXPECT_EQ(
                log.Matching(4, "The signal type e_void_string is not compatible with the slot type e_void_int").size(),
                1u);
        }
    }

    Expression& expression = Make(R"x(<expression title="E" type="int" evaluate="n + 1" dest="probe" slot="Int">)x"
                                  R"x(<n src="probe" signal="SendInt"/></expression>)x");
    // The key consists of the source, its signal, the destination and the slot. The slot name is
    // SetInt_ followed by the variable's name, and SetInt is used because a value variable without
    // a type is an int.
    const DeclarativeUI::ConnectionKey key{&probe, "SendInt", &expression, "SetInt_n"};
    const auto& table = probe.GetConnections();
    const auto recorded = table.find(key);
    // Has to be an ASSERT: the next line dereferences the iterator.
    ASSERT_NE(recorded, table.end());
    EXPECT_TRUE(recorded->second.connected());
    probe.sendInt(4);
    EXPECT_EQ(probe.ints, (std::vector<int>{5}));
}

TEST_F(ExpressionTest, BuildErrors)
{
    // A null message means that any non-empty error will do. The checks after the loop pick rows 0
    // and 2 by index, so a new row belongs at the end.
    const struct
    {
        const char* element;
        const char* message;
    } rows[] = {
        {R"x(<expression title="E" type="int"/>)x", "Attribute (evaluate) required not defined"},
        {R"x(<expression title="E" evaluate="1"/>)x", "Attribute (type) required not defined"},
        {R"x(<expression title="E" type="long" evaluate="1"/>)x", "[Expression] Invalid type long"},
        {R"x(<expression title="E" type="int" evaluate="1" p="normVal(Nothing)"/>)x",
         "[Expression] Unknown parameter in attributenormVal(Nothing)"},
        {R"x(<expression title="E" type="int" evaluate="1" x="1"><x/></expression>)x",
         "Argument x is already defined. Remove it from the standard value attributes"},
        {R"x(<expression title="E" type="string" evaluate="1" p="dataVal(Cutoff)"/>)x",
         "[Expression] Parameter p has been defined as a data but is not actually a data."},
        {R"x(<expression title="E" type="double" evaluate="1" p="normVal(Path)"/>)x",
         "[Expression] Parameter p has been not defined as a data but is actually a data."},
        {R"x(<expression title="E" type="int" evaluate="1" dest="probe" slot="Text"/>)x",
         "Cannot connect expression (E) to slot Text for component (probe)"},
        {R"x(<expression title="E" type="int" evaluate="1"><n src="probe" signal="SendText"/></expression>)x",
         "[Expression] Cannot connect signal SendText from source probe"},
        {R"x(<expression title="E" type="int" evaluate="1" evaluate-on-change="sometimes"/>)x", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        const std::string message = MakeError(row.element);
        if (row.message != nullptr)
            EXPECT_EQ(message, row.message);
        else
            EXPECT_FALSE(message.empty());
    }
    // The expression's own refusals name its source; a missing formula names
    // the XML readers'.
    EXPECT_EQ(SourceNameOf(ThrownSource([&] { Make(rows[2].element); })), "duvezezorizido/src/actions/Expression");
    EXPECT_EQ(SourceNameOf(ThrownSource([&] { Make(rows[0].element); })), "duvezezorizido/src/Utils/XMLUtils");
}

TEST_F(ExpressionTest, ReferencesMustNameExpressions)
{
    // References are resolved at load, so both elements can be made. The probe is found in the
    // context but is no expression, while Gone is not found at all: two different errors.
    Expression& expression = Make(R"x(<expression title="E" type="int" evaluate="r" r="exprVal(probe)"/>)x");
    EXPECT_EQ(ThrownMessage([&] { expression.onAllGUILoaded(); }),
              "[Expression] ISmartComponentListener probe is not an expression");
    Expression& missing = Make(R"x(<expression title="F" type="int" evaluate="r" r="exprVal(Gone)"/>)x");
    EXPECT_EQ(ThrownMessage([&] { missing.onAllGUILoaded(); }), "[Expression] Expression Gone not found");
}

// Expressions that depend on each other in a cycle are refused when the GUI
// is loaded (they used to recurse until the stack overflowed).
TEST_F(ExpressionTest, CyclesAreRefusedAtLoad)
{
    struct Row
    {
        // Made and loaded in this order. Loading links an expression to the ones it refers to, so
        // a cycle shows up only when its last member loads; the error names that member and the
        // reference that closes the ring. The last row reaches A by two paths without a ring and
        // must load.
        std::vector<const char*> definitions;
        const char* message; // of the last expression's load, null: loads
    };
    const Row rows[] = {
        {{R"x(<expression title="A" type="int" evaluate="a + 1" a="exprVal(A)"/>)x"},
         "[Expression] Expression A depends on itself through A"},
        {{R"x(<expression title="A" type="int" evaluate="b + 1" b="exprVal(B)"/>)x",
          R"x(<expression title="B" type="int" evaluate="a + 1" a="exprVal(A)"/>)x"},
         "[Expression] Expression B depends on itself through A"},
        {{R"x(<expression title="A" type="int" evaluate="c + 1" c="exprVal(C)"/>)x",
          R"x(<expression title="B" type="int" evaluate="a + 1" a="exprVal(A)"/>)x",
          R"x(<expression title="C" type="int" evaluate="b + 1" b="exprVal(B)"/>)x"},
         "[Expression] Expression C depends on itself through B"},
        {{R"x(<expression title="A" type="int" evaluate="1"/>)x",
          R"x(<expression title="B" type="int" evaluate="a + 1" a="exprVal(A)"/>)x",
          R"x(<expression title="C" type="int" evaluate="a + b" a="exprVal(A)" b="exprVal(B)"/>)x"},
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.definitions.size());
        expressions.clear();
        for (const char* definition : row.definitions)
            Make(definition);
        // Leaves out the last expression, whose load is judged below. Writing i + 1 on the left
        // avoids subtracting from an unsigned size.
        for (size_t i = 0; i + 1 < expressions.size(); ++i)
            EXPECT_NO_THROW(expressions[i]->onAllGUILoaded());
        if (row.message == nullptr)
            EXPECT_NO_THROW(expressions.back()->onAllGUILoaded());
        else
            EXPECT_EQ(ThrownMessage([&] { expressions.back()->onAllGUILoaded(); }), row.message);
    }
}

// A cycle made after loading (it cannot be declared) still stops at a
// bounded evaluation depth.
TEST_F(ExpressionTest, CyclesMadeAfterLoadingStopAtABoundedDepth)
{
    testsupport::LogCapture log("gui error\n");
    Expression& a = Make(R"x(<expression title="A" type="int" evaluate="b + 1" b="exprVal(B)"/>)x");
    Expression& b = Make(R"x(<expression title="B" type="int" evaluate="x + 1" x="0"/>)x");
    a.onAllGUILoaded();
    b.onAllGUILoaded();
    // B's result now feeds A, and A's "Result" is connected back into B.
    ASSERT_TRUE(a.ConnectResult(b, "SetInt_x"));
    // The rule that unchanged values do not re-evaluate cannot end this cycle, because each round
    // raises x by 2: x = 0 gives B = 1 and A = 2, which becomes the new x and gives B = 3 and A =
    // 4. Only the limit on nested evaluations stops it, and the test passes by returning from this
    // call.
    b.Evaluate(); // would recurse for ever without the bound
    SUCCEED();
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
