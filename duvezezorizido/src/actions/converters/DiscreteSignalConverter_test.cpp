/*
 * Tests the three converters by building them from markup through the real action factory, not by
 * calling their constructors. A probe action stands at both ends: its signals feed the converter
 * and its slots write what arrives into a journal as prefixed text. DiscreteConverterBuild sets up
 * the fake parameter and the probe, runs the factory and keeps either the converter or the error
 * text. Tests then fire signals or call slots by name and compare journals.
 */
#include "duvezezorizido/src/actions/converters/DiscreteConstantConverter.h"
#include "duvezezorizido/src/actions/converters/DiscreteParamConverter.h"
#include "duvezezorizido/src/actions/converters/DiscreteSignalConverter.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using DiscreteConverterJournal = std::vector<std::string>;

// An action with the input signals "Index" (int), "Tick" () and "Ratio"
// (double) and one journalling slot per output signature.
class DiscreteConverterProbe : public DeclarativeUI::Signals,
                               public DeclarativeUI::Slots,
                               public ISmartComponentListener
{
public:
    // The prefix written by each slot tells which signature received the value, so "i:4" and "s:4"
    // cannot be confused in a journal.
    DiscreteConverterProbe() : ISmartComponentListener("Probe")
    {
        // Registered by address; the signals are members, so they last as long as the probe that
        // registers them.
        RegisterSignal("Index", &index);
        RegisterSignal("Tick", &tick);
        RegisterSignal("Ratio", &ratio);
        RegisterSlot<void(const std::string&)>("Text", [this](const std::string& s) { Add("s:" + s); });
        RegisterSlot<void(const std::string&, int)>(
            "TextInt", [this](const std::string& s, int i) { Add("si:" + s + "," + std::to_string(i)); });
        RegisterSlot<void(int)>("Int", [this](int i) { Add("i:" + std::to_string(i)); });
        RegisterSlot<void(int, int)>(
            "IntInt", [this](int a, int b) { Add("ii:" + std::to_string(a) + "," + std::to_string(b)); });
        RegisterSlot<void(int, int, int)>("IntIntInt", [this](int a, int b, int c) {
            Add("iii:" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
        });
        RegisterSlot<void(double)>("Double", [this](double d) { Add("d:" + Number(d)); });
        RegisterSlot<void(double, double)>("DoubleDouble",
                                           [this](double a, double b) { Add("dd:" + Number(a) + "," + Number(b)); });
    }
    // The %g form drops trailing zeros, so 2.0 is journalled as "2" and 0.25 as "0.25".
    static std::string Number(double value)
    {
        // With its default six digits %g needs far fewer than 32 characters, even with a sign and
        // an exponent.
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    void Add(const std::string& entry) { journal.push_back(entry); }

    DeclarativeUI::Signal<void(int)> index;
    DeclarativeUI::Signal<void()> tick;
    DeclarativeUI::Signal<void(double)> ratio;
    DiscreteConverterJournal journal;
};

// One converter made by the builder's action factory from an element, with
// the probe registered as the action "Probe" and parameter 7 of 5 items.
struct DiscreteConverterBuild
{
    // Does the whole build in the constructor, so a test can look at the converter or the error as
    // soon as the object exists.
    explicit DiscreteConverterBuild(const std::string& tag, const std::string& element, int32_t items = 5)
        : tree(""), document(xml_tools::CreateDocumentFromString(element, false))
    {
        // Set before the build, because the parameter converter reads the item count in its
        // constructor.
        generator.model.params[7].items = items;
        tree.builder.shared.parameterControllerGenerator = &generator;
        // The name is what src="Probe" and dest="Probe" in the markup refer to, so the probe has
        // to be entered before the factory runs.
        tree.builder.shared.actions["Probe"] = &probe;
        try {
            // The tested element sits inside an <x> wrapper, hence the first child of the root.
            action = tree.builder.CreateAction(document->root->first_node(), tag, "Conv");
        } catch (const CException& error) {
            // The caught exception has the same name as the member, so this-> is needed to reach
            // the member.
            this->error = testsupport::MessageOf(error);
        }
        // Casting a null action gives null, so after a failed build the converter stays null and
        // the error text tells why.
        converter = dynamic_cast<DiscreteSignalConverter*>(action.get());
    }
    // Dereferences without checking: the build must have succeeded and the slot must exist with
    // this signature, so tests assert on the converter first.
    void Call(const std::string& slot, int value) { (*converter->GetSlotAs<void(int)>(slot))(value); }
    void Call(const std::string& slot) { (*converter->GetSlotAs<void()>(slot))(); }

    // The generator and the probe are handed out by address. Being declared before the tree and
    // the action, they are destroyed after them.
    widgettest::FakeGenerator generator;
    DiscreteConverterProbe probe;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    DiscreteSignalConverter* converter = nullptr;
    std::string error;
};

} // namespace

// Runs one build per type and sends its whole table, so the expected journal also fixes the order
// of the rows.
TEST(DiscreteSignalConverter, EachTypeSendsItsRowsOnItsSignal)
{
    struct Row
    {
        const char* type;
        const char* slot;
        const char* children;
        DiscreteConverterJournal expected;
    };
    // The second colour has no alpha and gains FF; the second int works out to 8.9 and is cut to
    // 8. The gradient row expects nothing here because the loop checks it in its own way.
    const Row rows[] = {
        {"string", "Text", R"(<child string="a"/><child string="b c"/>)", {"s:a", "s:b c"}},
        {"color", "Text", R"(<child color="ff00aa11"/><child color="#80ff00"/>)", {"s:FF00AA11", "s:FF80FF00"}},
        {"int", "Int", R"(<child int="3"/><child int="2*4+0.9"/>)", {"i:3", "i:8"}},
        {"double", "Double", R"(<child double="0.25"/><child double="-1.5"/>)", {"d:0.25", "d:-1.5"}},
        {"string_int", "TextInt", R"(<child string="x" int="4"/>)", {"si:x,4"}},
        {"int_int", "IntInt", R"(<child int1="1" int2="-2"/>)", {"ii:1,-2"}},
        {"int_int_int", "IntIntInt", R"(<child int1="1" int2="2" int3="3"/>)", {"iii:1,2,3"}},
        {"double_double", "DoubleDouble", R"(<child double1="0.5" double2="2"/>)", {"dd:0.5,2"}},
        {"gradient", "Text", R"(<child gradient="ff000000"/>)", {}},
    };
    for (const Row& row : rows) {
        // Adds the type to a failure message, which would otherwise not show which row failed.
        SCOPED_TRACE(row.type);
        // A throwaway converter without a destination supplies the type code. It lives until the
        // end of this statement, which is enough because the name is returned by value.
        const std::string signal = DiscreteSignalConverter::GetSignalName(
            DiscreteConverterBuild("discrete_signal_converter",
                                   std::string(R"(<x><discrete_signal_converter type=")") + row.type + R"("/></x>)")
                .converter->GetType());
        DiscreteConverterBuild built("discrete_signal_converter",
                                     std::string(R"(<x><discrete_signal_converter type=")") + row.type
                                         + R"(" dest="Probe" slot=")" + row.slot + R"(">)" + row.children
                                         + "</discrete_signal_converter></x>");
        ASSERT_NE(built.converter, nullptr) << built.error;
        built.Call("ConvertVoid");
        // The exact text belongs to Gradient, so for this type the test checks that one entry
        // arrived and that the signal name is right.
        if (std::string(row.type) == "gradient") {
            ASSERT_EQ(built.probe.journal.size(), 1u);
            EXPECT_EQ(signal, "GradientChanged");
            continue;
        }
        EXPECT_EQ(built.probe.journal, row.expected);
    }
}

// Covers the ways in which Convert stays silent, on a table of 10, an ignored row and 30.
TEST(DiscreteSignalConverter, IndexesOutsideTheTableIgnoredRowsAndDisablingSendNothing)
{
    DiscreteConverterBuild built("discrete_signal_converter",
                                 R"(<x><discrete_signal_converter type="int" src="Probe" signal="Index" dest="Probe" )"
                                 R"(slot="Int"><child int="10"/><child ignore="1"/><child int="30"/>)"
                                 R"(</discrete_signal_converter></x>)");
    ASSERT_NE(built.converter, nullptr) << built.error;
    // Below the table, one past its end, and the ignored row.
    for (int index : {-1, 3, 1})
        built.probe.index(index);
    EXPECT_TRUE(built.probe.journal.empty());
    // The ignored middle row is passed over while the rows around it are still sent.
    built.Call("ConvertVoid");
    EXPECT_EQ(built.probe.journal, (DiscreteConverterJournal{"i:10", "i:30"}));
    built.probe.journal.clear();
    built.Call("SetDisabled", 1);
    built.probe.index(0);
    EXPECT_TRUE(built.probe.journal.empty());
    // A negative number enables as zero does, because the flag is set by disabled <= 0.
    built.Call("SetDisabled", -3);
    built.probe.index(2);
    EXPECT_EQ(built.probe.journal, DiscreteConverterJournal{"i:30"});
    // The table changes at run time; an index outside it is ignored.
    built.probe.journal.clear();
    (*built.converter->GetSlotAs<void(int, int)>("ChangeChildValue"))(77, 0);
    (*built.converter->GetSlotAs<void(int, int)>("ChangeChildValue"))(1, 9);
    // Sends 77, which shows that the first change reached row 0 and that the one for index 9 left
    // it alone.
    built.probe.index(0);
    EXPECT_EQ(built.probe.journal, DiscreteConverterJournal{"i:77"});
}

TEST(DiscreteSignalConverter, AnEmptyStringTableSendsTheIndexAsText)
{
    DiscreteConverterBuild built("discrete_signal_converter",
                                 R"(<x><discrete_signal_converter type="string" dest="Probe" slot="Text"/></x>)");
    ASSERT_NE(built.converter, nullptr) << built.error;
    // Disabled first on purpose: the branch for an empty string table runs before the enabled
    // check, so the index is still sent.
    built.Call("SetDisabled", 1);
    built.Call("Convert", 3);
    EXPECT_EQ(built.probe.journal, DiscreteConverterJournal{"s:3"});
    // Only the type's own changer exists.
    EXPECT_TRUE(built.converter->GetSlotAs<void(const std::string&, int)>("ChangeChildValue").has_value());
    // Looking up the same slot name with the int signature finds nothing on a string converter.
    EXPECT_FALSE(built.converter->GetSlotAs<void(int, int)>("ChangeChildValue").has_value());
}

TEST(DiscreteSignalConverter, AVoidInputConvertsEveryRowAndAnOutputSignalExistsOnRequest)
{
    DiscreteConverterBuild built("discrete_signal_converter",
                                 R"(<x><discrete_signal_converter type="string" src="Probe" signal="Tick" )"
                                 R"(dest="Probe" slot="Text"><child string="a"/><child string="b"/>)"
                                 R"(</discrete_signal_converter></x>)");
    ASSERT_NE(built.converter, nullptr) << built.error;
    // Tick carries no index, so the input was joined to ConvertVoid and one call delivers both
    // rows.
    built.probe.tick();
    EXPECT_EQ(built.probe.journal, (DiscreteConverterJournal{"s:a", "s:b"}));
    // Another type's signal may be asked for; it is never emitted.
    auto* ints = built.converter->GetSignalAs<void(int)>("IntChanged");
    // The lookup by name is enough to have the signal created, although this converter has the
    // string type.
    ASSERT_NE(ints, nullptr);
    int sent = 0;
    ints->connect([&sent](int) { ++sent; });
    // Row 0 goes out on the string signal, so the counter on the int signal stays at zero.
    built.Call("Convert", 0);
    EXPECT_EQ(sent, 0);
    // CreateSignal refuses the name, and the lookup gives null.
    EXPECT_EQ(built.converter->GetSignalAs<void(int)>("NoSuchChanged"), nullptr);
}

// Compares the full message for each faulty declaration, so a change to any of these texts has to
// be made here as well.
TEST(DiscreteSignalConverter, DeclarationErrorsStopTheBuildWithTheirText)
{
    struct Row
    {
        const char* tag;
        const char* element;
        const char* error;
    };
    // Two input failures look alike but differ: Ratio exists with a signature that fits neither
    // slot, so the connection is refused, while Nothing is not registered and throws earlier. In
    // the last row, parameter 7 has the default five items against three children.
    const Row rows[] = {
        {"discrete_signal_converter", R"(<discrete_signal_converter/>)", "Attribute (type) required not defined"},
        {"discrete_signal_converter", R"(<discrete_signal_converter type="Int"/>)",
         "[discrete_signal_converter] Unknown type Int"},
        {"discrete_param_converter", R"(<discrete_param_converter param="7" type="float"/>)",
         "[discrete_param_converter] Unknown type float"},
        {"discrete_signal_converter",
         R"(<discrete_signal_converter type="int"><child ignore="true" int="1"/></discrete_signal_converter>)",
         "[discrete_signal_converter] ignored child can't have a value."},
        {"discrete_signal_converter",
         R"(<discrete_signal_converter type="int_int"><child int1="1"/></discrete_signal_converter>)",
         "Attribute (int2) required not defined"},
        {"discrete_signal_converter",
         R"(<discrete_signal_converter type="int" src="Probe" signal="Ratio"><child int="1"/>)"
         R"(</discrete_signal_converter>)",
         "Cannot connect signal Ratio from component (Probe) to discrete converter (Conv)"},
        {"discrete_signal_converter",
         R"(<discrete_signal_converter type="int" src="Probe" signal="Nothing"/>)",
         "this signal is not registered: Nothing"},
        {"discrete_signal_converter", R"(<discrete_signal_converter type="int" dest="Probe" slot="Text"/>)",
         "Cannot connect discrete converter (Conv) to slot Text for component (Probe)"},
        {"discrete_constant_converter",
         R"(<discrete_constant_converter type="int" constant="-1"><child int="1"/></discrete_constant_converter>)",
         "Conv: attribute constant must be positive."},
        {"discrete_constant_converter", R"(<discrete_constant_converter type="int"/>)",
         "Conv: Attribute (constant) required not defined"},
        {"discrete_param_converter",
         R"(<discrete_param_converter type="int" param="7"><child int="1"/><child int="2"/>)"
         R"(<child int="3"/></discrete_param_converter>)",
         "IViewControlled - The parameter P7(attached to None) have 5 discrete values but this not match to the "
         "component nb values (3)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        DiscreteConverterBuild built(row.tag, std::string("<x>") + row.element + "</x>");
        // The exception left the factory before it returned an action, so there is nothing to
        // cast.
        EXPECT_EQ(built.converter, nullptr);
        EXPECT_EQ(built.error, row.error);
    }
}

TEST(DiscreteConstantConverter, SendsItsRowOnceWhenItsOutputIsConnected)
{
    DiscreteConverterBuild built("discrete_constant_converter",
                                 R"(<x><discrete_constant_converter type="string" constant="1" dest="Probe" )"
                                 R"(slot="Text">)"
                                 R"(<child string="a"/><child string="b"/></discrete_constant_converter></x>)");
    ASSERT_NE(built.converter, nullptr) << built.error;
    // The test has called no slot, so the entry can only come from the connection made during the
    // build.
    EXPECT_EQ(built.probe.journal, DiscreteConverterJournal{"s:b"});
    // The row count is accepted and sends nothing.
    DiscreteConverterBuild past("discrete_constant_converter",
                                R"(<x><discrete_constant_converter type="string" constant="2" dest="Probe" )"
                                R"(slot="Text">)"
                                R"(<child string="a"/><child string="b"/></discrete_constant_converter></x>)");
    // Here constant equals the two rows: it is within the limit in Create, and Convert finds no
    // row at index 2.
    ASSERT_NE(past.converter, nullptr) << past.error;
    EXPECT_TRUE(past.probe.journal.empty());
}

TEST(DiscreteParamConverter, FollowsAndWritesItsDiscreteParameter)
{
    DiscreteConverterBuild built("discrete_param_converter",
                                 R"(<x><discrete_param_converter type="int" param="7" dest="Probe" slot="Int"/></x>)");
    ASSERT_NE(built.converter, nullptr) << built.error;
    // The element has no children, so the rows 0 to 4 were generated from the five items.
    EXPECT_EQ(built.converter->GetChildren().size(), 5u);
    // 0.99 * 5 is 4.95, which is cut to row 4; the change is sent without any slot being called.
    built.generator.model.Set(7, 0.99f);
    EXPECT_EQ(built.probe.journal, DiscreteConverterJournal{"i:4"});
    built.generator.model.journal.clear();
    built.Call("SetParamValue", 4);
    built.Call("SetParamValue", 5);
    built.Call("SetParamValue", -1);
    built.Call("SetParamValue_1");
    // Index 4 of 5 is written as 4 / 4 = 1 and index 1 as 1 / 4 = 0.25; 5 and -1 are out of range
    // and leave no entry.
    EXPECT_EQ(built.generator.model.journal, (DiscreteConverterJournal{"7=1", "7=0.25"}));
    // Told that the GUI is loaded, it sends the current row.
    built.probe.journal.clear();
    // The parameter still holds 0.25, and 0.25 * 5 = 1.25 selects row 1.
    built.action->onAllGUILoaded();
    EXPECT_EQ(built.probe.journal, DiscreteConverterJournal{"i:1"});
}

// Uses three items and a generated string table, with following the parameter switched off.
TEST(DiscreteParamConverter, WithoutSignalOnChangeOnlyAskedConversionsSend)
{
    DiscreteConverterBuild built("discrete_param_converter",
                                 R"(<x><discrete_param_converter type="string" param="7" dest="Probe" slot="Text" )"
                                 R"(signal_on_param_changed="0"/></x>)",
                                 3);
    ASSERT_NE(built.converter, nullptr) << built.error;
    // 0.5 * 3 is 1.5, so row 1 becomes current, but the flag holds the signal back.
    built.generator.model.Set(7, 0.5f);
    EXPECT_TRUE(built.probe.journal.empty());
    // Calls Convert directly without consulting the flag, so the item's text arrives.
    built.Call("ConvertAndSignalParam");
    EXPECT_EQ(built.probe.journal, DiscreteConverterJournal{"s:item1"});
    // A parameter without items is refused.
    DiscreteConverterBuild continuous("discrete_param_converter",
                                      R"(<x><discrete_param_converter type="int" param="7"/></x>)", 0);
    // Looks for a fragment of the message and prints the whole text if it is not found.
    EXPECT_NE(continuous.error.find("should be discrete but isn't"), std::string::npos) << continuous.error;
}

} // namespace Vellmar::DuveZezorizIdo
