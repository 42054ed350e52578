/*
 * Follows an adapter connection from its text to the slot call: splitting the argument list,
 * reading literals and "$n" references, invoking an AdapterCall, then connecting and emitting
 * through SignalConnector. Most tests walk tables of rows, with a trace naming the row that fails.
 * Reports captures the log and Board supplies signals and slots, with a journal of what the slots
 * received. Log texts are compared under a check that capturing is active, while results and
 * values are checked regardless. The last test generates its own texts to cover the pairs of
 * signatures.
 */
#include "duvezezorizido/src/DeclarativeUI/SignalAdapter.h"
#include "duvezezorizido/src/DeclarativeUI/SignalsTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

using signaltest::ArgValue;
using signaltest::Board;
using signaltest::Reports;
using signaltest::Show;
using Journal = std::vector<std::string>;

// ---- Argument lists

TEST(AdapterArgumentList, TokensAndReports)
{
    struct Row
    {
        std::string text;
        bool ok;
        Journal tokens; // read before the end or the fault
        // The text view as the tokenizer leaves it. Blanks after the last argument are cut, yet a
        // text of blanks alone keeps its length.
        std::string shortened;
        std::string report; // after "Bad argument list: Slot("
    };
    // A tab is not trimmed like a space: "a\t,b" yields a token that still ends in the tab. For
    // "'abc," the report is about the comma although the quote is open too, so the trailing comma
    // takes precedence.
    const Row rows[] = {
        {"", true, {}, "", ""},
        {"   ", true, {}, "   ", ""},
        {"f(1)", true, {"f(1)"}, "f(1)", ""},
        {" $1 ,  'a b' , 3  ", true, {"$1", "'a b'", "3"}, " $1 ,  'a b' , 3", ""},
        {"'it`s'", true, {"'it`s'"}, "'it`s'", ""},
        {"`it's`", true, {"`it's`"}, "`it's`", ""},
        {"a'b", true, {"a'b"}, "a'b", ""},
        {"''", true, {"''"}, "''", ""},
        {"'a,b', `c d`", true, {"'a,b'", "`c d`"}, "'a,b', `c d`", ""},
        {"a\t,b", true, {"a\t", "b"}, "a\t,b", ""},
        {"a,,b", false, {"a"}, "a,,b", "a,,b): missing argument before comma."},
        {",a", false, {}, ",a", ",a): missing argument before comma."},
        {"a ,  ", false, {}, "a ,", "a ,): missing argument after last comma"},
        {"'abc,", false, {}, "'abc,", "'abc,): missing argument after last comma"},
        {"'abc", false, {}, "'abc", "'abc): mismatched ' quote."},
        {"`", false, {}, "`", "`): mismatched ` quote."},
        {"a b", false, {"a"}, "a b", "a b): missing comma after a"},
        {"'x'y", false, {"'x'"}, "'x'y", "'x'y): missing comma after 'x'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("[" + row.text + "]");
        Reports reports;
        std::string_view text = row.text;
        std::vector<std::string_view> tokens;
        // Both text and tokens are changed by the call, on refusal as well: "a b" fails but leaves
        // "a" in the list, which the row's tokens field expects.
        EXPECT_EQ(SignalConnector::TokenizeAdapterArgs(text, tokens, "Slot"), row.ok);
        EXPECT_EQ(Journal(tokens.begin(), tokens.end()), row.tokens);
        EXPECT_EQ(text, row.shortened);
        // Pointers are compared because equal characters would not reveal a copy. The views stay
        // valid as long as the row's string does.
        for (const std::string_view token : tokens)
            EXPECT_TRUE(token.data() >= row.text.data() && token.data() < row.text.data() + row.text.size())
                << "tokens are views of the text";
        if (Reports::Active()) {
            const Journal expected = row.ok ? Journal{} : Journal{"Bad argument list: Slot(" + row.report};
            EXPECT_EQ(reports.Errors(), expected);
            if (!row.ok) {
                EXPECT_NE(reports.Of("description", 4).front().find(" [TokenizeAdapterArgs] "), std::string::npos);
            }
        }
    }
}

// ---- Literal readers

template <typename T>
struct LiteralRow
{
    // Goes straight to ReadAdapterArg without the tokenizer, so blanks around a token reach the
    // reader.
    const char* token;
    bool ok;
    T value;
    std::string report; // without its location
};

template <typename T>
void CheckLiterals(const std::vector<LiteralRow<T>>& rows)
{
    // The signal signature is void(), which has no arguments to refer to, so a successful row must
    // have been read as a literal.
    for (const LiteralRow<T>& row : rows) {
        SCOPED_TRACE(std::string("[") + row.token + "] as " + std::string(AdapterArgTypeName<T>()));
        Reports reports;
        T value{};
        // A refused int row expects -99, which proves that nothing was written. The other types
        // start from zero or the empty string, and their refused rows expect that same start
        // value.
        if constexpr (std::is_same_v<T, int>)
            value = -99;
        // Starts at a value no row expects, so the zero checked below must have been written by
        // the call, on refusal too.
        int32_t index = 5;
        EXPECT_EQ((ReadAdapterArg<void(), T>(row.token, value, index, 2, "Sig", "Slot")), row.ok);
        EXPECT_EQ(index, 0);
        if constexpr (std::is_floating_point_v<T>) {
            // NaN compares unequal to itself, so EXPECT_EQ would fail even for a correct result.
            if (std::isnan(row.value)) {
                EXPECT_TRUE(std::isnan(value));
            } else {
                EXPECT_EQ(value, row.value);
            }
        } else {
            EXPECT_EQ(value, row.value) << "a refusal leaves the value unchanged";
        }
        if (Reports::Active()) {
            EXPECT_EQ(reports.Errors(), row.ok ? Journal{} : Journal{row.report});
        }
    }
}

std::string BadNumber(const std::string& token, const char* type, const char* failure)
{
    // Argument 2 and the name Slot are fixed here because CheckLiterals passes exactly these to
    // the reader.
    return "Bad value '" + token + "' for argument 2 of slot Slot. Expected a " + type + ".\n(exception: " + failure +
           ")";
}

const std::string kQuotes =
    " for argument 2 of slot Slot: Strings need to be between single quotes ' or back quotes `.";

TEST(AdapterLiteralReader, Integers)
{
    // "0x1A" gives 0 because a base-10 conversion stops at the x. "$0", "$4" and "$10" are not
    // references, which are two characters long and run from $1 to $3, so they go to stoi and fail
    // there. " $1" fails the same way because of its leading blank.
    CheckLiterals<int>({
        {" 12 ", true, 12, ""},
        {"12abc", true, 12, ""},
        {"1e3", true, 1, ""},
        {"0x1A", true, 0, ""},
        {"-7", true, -7, ""},
        {"+2147483647", true, 2147483647, ""},
        {"-2147483648", true, -2147483647 - 1, ""},
        {"2147483648", false, -99, BadNumber("2147483648", "int", "stoi argument out of range")},
        {"-2147483649", false, -99, BadNumber("-2147483649", "int", "stoi argument out of range")},
        {"abc", false, -99, BadNumber("abc", "int", "invalid stoi argument")},
        {"", false, -99, BadNumber("", "int", "invalid stoi argument")},
        {"$0", false, -99, BadNumber("$0", "int", "invalid stoi argument")},
        {"$4", false, -99, BadNumber("$4", "int", "invalid stoi argument")},
        {"$10", false, -99, BadNumber("$10", "int", "invalid stoi argument")},
        {"$", false, -99, BadNumber("$", "int", "invalid stoi argument")},
        {" $1", false, -99, BadNumber(" $1", "int", "invalid stoi argument")},
    });
}

TEST(AdapterLiteralReader, FloatsAndDoubles)
{
    // "1e3" is 1000 here, while the int reader stops at the e and gives 1. 1e60 is a valid number
    // but lies beyond the largest float, about 3.4e38.
    CheckLiterals<float>({
        {"1e3", true, 1000.0f, ""},
        {"0.5", true, 0.5f, ""},
        {"-2.5x", true, -2.5f, ""},
        {"inf", true, INFINITY, ""},
        {"nan", true, NAN, ""},
        {"abc", false, 0.0f, BadNumber("abc", "float", "invalid stof argument")},
        {"1e60", false, 0.0f, BadNumber("1e60", "float", "stof argument out of range")},
    });
    // Doubles reach about 1.8e308, so it takes 1e400 to go out of range. Hexadecimal is understood
    // here: "0x10" is 16.
    CheckLiterals<double>({
        {"1e3", true, 1000.0, ""},
        {" 0.25", true, 0.25, ""},
        {"0x10", true, 16.0, ""},
        {"abc", false, 0.0, BadNumber("abc", "double", "invalid stod argument")},
        {"1e400", false, 0.0, BadNumber("1e400", "double", "stod argument out of range")},
    });
}

TEST(AdapterLiteralReader, TrailingTextOfAnIntegerIsIgnored)
{
    // The value is what the conversion reads; the rest of the token is
    // ignored without a report.
    struct Row
    {
        const char* token;
        int value;
    };
    const Row rows[] = {{"12abc", 12}, {"1e3", 1}, {"0x1A", 0}, {"-7", -7}, {" 12 ", 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.token);
        Reports reports;
        int value = -99;
        int32_t index = 5;
        EXPECT_TRUE((ReadAdapterArg<void(), int>(row.token, value, index, 2, "Sig", "Slot")));
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(index, 0);
        // Level 3 is examined besides the errors, so a note about the ignored text at that level
        // would fail the test as well.
        if (testsupport::LogCapture::Active("description", 3)) {
            EXPECT_TRUE(reports.Of("description", 3).empty());
            EXPECT_TRUE(reports.Errors().empty());
        }
    }
}

TEST(AdapterLiteralReader, FailureTextsAreTheReadersOwn)
{
    // The library's exceptions carry only the function's name ("stoi"); the
    // reports give the reader's texts whatever the library says.
    struct Row
    {
        const char* token;
        int32_t type; // 1 int, 2 float, 3 double
        const char* failure;
    };
    // Each out-of-range token suits its type: 1e99 is too large for a float but fits a double,
    // which therefore gets 1e999.
    const Row rows[] = {
        {"x", 1, "invalid stoi argument"},        {"99999999999", 1, "stoi argument out of range"},
        {"x", 2, "invalid stof argument"},        {"1e99", 2, "stof argument out of range"},
        {"x", 3, "invalid stod argument"},        {"1e999", 3, "stod argument out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.token) + " " + std::to_string(row.type));
        Reports reports;
        int32_t index = 0;
        int i = 0;
        float f = 0.0f;
        double d = 0.0;
        // The conditional chain runs one reader per row. The three variables exist because the
        // parameter type of ReadAdapterArg is deduced at compile time and cannot come from
        // row.type.
        const bool ok = row.type == 1   ? ReadAdapterArg<void(), int>(row.token, i, index, 1, "Sig", "Slot")
                        : row.type == 2 ? ReadAdapterArg<void(), float>(row.token, f, index, 1, "Sig", "Slot")
                                        : ReadAdapterArg<void(), double>(row.token, d, index, 1, "Sig", "Slot");
        EXPECT_FALSE(ok);
        if (Reports::Active()) {
            const Journal errors = reports.Errors();
            // An assertion rather than an expectation, since front() on an empty list is
            // undefined.
            ASSERT_EQ(errors.size(), 1u);
            const std::string& report = errors.front();
            // Compares from "(exception: " to the end, so the token and type named earlier in the
            // report do not matter here.
            EXPECT_EQ(report.substr(report.find("(exception: ")), std::string("(exception: ") + row.failure + ")");
        }
    }
}

TEST(AdapterLiteralReader, Strings)
{
    // The closing quote must be the same character as the opening one, so "'abc`" is refused. "
    // 'abc'" is refused too: the string reader does not skip blanks as the number conversions do.
    // "$1" is caught as a reference before the quotes are looked at, hence its different report.
    CheckLiterals<std::string>({
        {"'abc'", true, "abc", ""},
        {"`abc`", true, "abc", ""},
        {"''", true, "", ""},
        {"`it's`", true, "it's", ""},
        {"'a`b'c'", true, "a`b'c", ""},
        {"'abc", false, "", "Bad value 'abc" + kQuotes},
        {"'abc`", false, "", "Bad value 'abc`" + kQuotes},
        {"'", false, "", "Bad value '" + kQuotes},
        {"abc", false, "", "Bad value abc" + kQuotes},
        {" 'abc'", false, "", "Bad value  'abc'" + kQuotes},
        {"", false, "", "Bad value " + kQuotes},
        {"$1", false, "",
         "Can't connect argument $1 of signal Sig to argument 2 of slot Slot: signal has 0 arguments."},
    });
}

// Names the slot parameter type at run time, so a table row can hold it.
enum class Kind
{
    Int,
    Float,
    Double,
    String
};

// ReadAdapterArg of the signal signature numbered signal for a parameter of the kind.
bool ReadReference(int32_t signal, Kind kind, const std::string& token, int32_t& index)
{
    // Two run-time choices become template arguments here: CallWithSignature turns the number into
    // S, and the switch turns the kind into T. The values read are dropped, as callers look at the
    // answer and the index.
    return SignalConnector::CallWithSignature(signal, [&](auto tag) {
        using S = typename decltype(tag)::type;
        int i = 0;
        float f = 0.0f;
        double d = 0.0;
        std::string s;
        switch (kind) {
        case Kind::Int: return ReadAdapterArg<S, int>(token, i, index, 1, "Sig", "Slot");
        case Kind::Float: return ReadAdapterArg<S, float>(token, f, index, 1, "Sig", "Slot");
        case Kind::Double: return ReadAdapterArg<S, double>(token, d, index, 1, "Sig", "Slot");
        case Kind::String: return ReadAdapterArg<S, std::string>(token, s, index, 1, "Sig", "Slot");
        }
        // Reached for a kind outside the enumeration. It also gives the lambda a result on that
        // path.
        return false;
    });
}

TEST(AdapterLiteralReader, SignalArgumentReferences)
{
    const std::string head = "Can't connect argument ";
    struct Row
    {
        int32_t signal;
        Kind kind;
        const char* token;
        int32_t index; // 0: refused
        std::string ending;
    };
    // Types must match exactly, with no widening: an int argument is refused for a double
    // parameter, and so is a float. The count is tested before the type, so "$2" of a signal with
    // one argument reports the count.
    const Row rows[] = {
        {e_void_int_float, Kind::Int, "$1", 1, ""},
        {e_void_int_float, Kind::Float, "$2", 2, ""},
        {e_void_int_float, Kind::Int, "$2", 0, ": not the same type"},
        {e_void_int_float, Kind::Double, "$2", 0, ": not the same type"},
        {e_void_int, Kind::Double, "$1", 0, ": not the same type"},
        {e_void_int, Kind::Int, "$2", 0, ": signal has 1 arguments."},
        {e_void_void, Kind::Int, "$1", 0, ": signal has 0 arguments."},
        {e_void_void, Kind::String, "$3", 0, ": signal has 0 arguments."},
        {e_void_string_int_int, Kind::Int, "$3", 3, ""},
        {e_void_string_int_int, Kind::String, "$1", 1, ""},
        {e_void_string_int_int, Kind::String, "$2", 0, ": not the same type"},
        {e_void_int_int, Kind::Int, "$3", 0, ": signal has 2 arguments."},
        {e_void_int_int_int, Kind::Int, "$3", 3, ""},
        {e_void_double_int, Kind::Double, "$1", 1, ""},
        {e_void_double_int, Kind::Int, "$1", 0, ": not the same type"},
        {e_void_string_double, Kind::Double, "$2", 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(SignalTypeNames[row.signal]) + " " + row.token);
        Reports reports;
        // Refused rows expect 0, not this -1, because ReadAdapterArg clears the index before it
        // checks anything.
        int32_t index = -1;
        EXPECT_EQ(ReadReference(row.signal, row.kind, row.token, index), row.index != 0);
        EXPECT_EQ(index, row.index);
        if (Reports::Active()) {
            const Journal expected =
                row.index != 0 ? Journal{}
                               : Journal{head + row.token + " of signal Sig to argument 1 of slot Slot" + row.ending};
            EXPECT_EQ(reports.Errors(), expected);
        }
    }
}

// ---- Invocation

TEST(AdapterInvocation, ParametersTakeSignalArgumentsOfTheirTypeOrTheLiteral)
{
    Journal journal;
    const auto record = [&journal](const std::string& text) { journal.push_back(text); };

    // Index 2 picks the second signal argument, giving "2". After the change to 0 no position
    // matches and the stored 42 is used.
    AdapterCall<void(int, int), void(int)> second{[&](int v) { record(std::to_string(v)); }, {42}, {2}};
    second(1, 2);
    second.argIndices = {0};
    second(1, 2);
    // One signal argument may feed several parameters: both indices are 1, so 9 arrives twice.
    AdapterCall<void(int), void(int, int)> twice{[&](int a, int b) { record(Show(a) + "," + Show(b)); }, {}, {1, 1}};
    twice(9);
    AdapterCall<void(const std::string&, double), void(double)> pickDouble{[&](double v) { record(Show(v)); }, {}, {2}};
    pickDouble("ignored", 0.75);
    // Index 1 names a string, but the parameter is an int. Pick passes over positions of another
    // type, so the literal 5 is delivered and the 3 at position 2 is not tried as a substitute.
    AdapterCall<void(const std::string&, int), void(int)> wrongType{[&](int v) { record(Show(v)); }, {5}, {1}};
    wrongType("x", 3);
    // Neither the int nor the float is converted for a double parameter, so both indices end at
    // the literal 0.5.
    AdapterCall<void(int, float), void(double)> noConversion{[&](double v) { record(Show(v)); }, {0.5}, {1}};
    noConversion(1, 2.0f);
    noConversion.argIndices = {2};
    noConversion(1, 2.0f);
    // Indices outside the signal, here -1 and later 3, match no position and fall back to the
    // literal 8. No range check is needed, as the index is compared and not used to address the
    // tuple.
    AdapterCall<void(int), void(int)> outOfRange{[&](int v) { record(Show(v)); }, {8}, {-1}};
    outOfRange(1);
    outOfRange.argIndices = {3};
    outOfRange(1);
    // With no slot parameters the literals and indices are empty, and the signal's three arguments
    // are dropped.
    AdapterCall<void(const std::string&, int, int), void()> noArguments{[&] { record("void"); }, {}, {}};
    noArguments("a", 1, 2);
    // Called twice to show that a call does not use up the stored literals.
    AdapterCall<void(), void(const std::string&, int)> literalsOnly{
        [&](const std::string& s, int v) { record(s + Show(v)); }, {"lit", 4}, {0, 0}};
    literalsOnly();
    literalsOnly();
    EXPECT_EQ(journal, (Journal{"2", "42", "9,9", "0.75", "5", "0.5", "0.5", "8", "8", "void", "lit4", "lit4"}));
}

TEST(AdapterInvocation, StringsArePassedByReference)
{
    // Holds the address of the string the slot was given. Comparing addresses tells a reference
    // from a copy with equal text.
    const std::string* seen = nullptr;
    AdapterCall<void(const std::string&), void(const std::string&)> call{
        [&seen](const std::string& s) { seen = &s; }, {"stored"}, {1}};
    const std::string emitted = "emitted";
    call(emitted);
    EXPECT_EQ(seen, &emitted);
    call.argIndices = {0};
    call(emitted);
    // The address is kept from one call and compared after the next, so a temporary made from the
    // literal at each call would not satisfy the test by design.
    const std::string* literal = seen;
    EXPECT_EQ(*literal, "stored");
    call(emitted);
    EXPECT_EQ(seen, literal) << "the same stored literal at every call";
}

TEST(AdapterInvocation, EmptySlotsThrowAndCopiesStandAlone)
{
    // The literal is valid and the index is 0, so the missing function is the sole cause of the
    // throw. The second call shows that the first one changed nothing.
    AdapterCall<void(int), void(int)> empty{{}, {1}, {0}};
    EXPECT_THROW(empty(1), std::bad_function_call);
    EXPECT_THROW(empty(1), std::bad_function_call);

    Journal journal;
    // Held by pointer so that the original can be destroyed before the copy is called. The copy
    // must then live on its own function and literals.
    auto original = std::make_unique<AdapterCall<void(), void(const std::string&, int, int)>>(
        AdapterCall<void(), void(const std::string&, int, int)>{
            [&journal](const std::string& s, int a, int b) { journal.push_back(s + Show(a) + Show(b)); },
            {"copy", 1, 2},
            {0, 0, 0}});
    const auto copy = *original;
    original.reset();
    copy();
    EXPECT_EQ(journal, (Journal{"copy12"}));
}

// ---- Construction and connection

struct AdapterRow
{
    int32_t signal;
    std::string slotText;
    bool ok;
    // Stays empty for a refused row, which is emitted as well to show that nothing was half
    // connected.
    Journal received; // after one emission
    Journal errors;   // without their locations
};

void CheckAdapterRows(const std::vector<AdapterRow>& rows)
{
    for (const AdapterRow& row : rows) {
        SCOPED_TRACE("S" + std::to_string(row.signal) + " -> " + row.slotText);
        Reports reports;
        // New boards for each row, so connections and journal entries cannot carry over from an
        // earlier one.
        Board source;
        Board destination;
        const std::string signalName = "S" + std::to_string(row.signal);
        // Uses the public Connect with the whole slot text, so splitting off the name and the
        // parentheses is tested along with the arguments.
        EXPECT_EQ(SignalConnector(&source, &destination).Connect(signalName, row.slotText), row.ok);
        EXPECT_EQ(source.GetConnections().size(), row.ok ? 1u : 0u);
        source.Emit(row.signal);
        EXPECT_EQ(destination.journal, row.received);
        if (Reports::Active()) {
            EXPECT_EQ(reports.Errors(), row.errors);
        }
    }
}

TEST(AdapterConnection, ArgumentListsPickSignalArgumentsAndLiterals)
{
    // In these emissions an int argument is 10 plus its position, so "P2($2, $1)" receives 12,11.
    // The slot is looked up before its list is read: "Absent(1 2)" reports the name, not the
    // missing comma. The name is everything before the first parenthesis, blanks included, so "P1
    // (1)" finds no slot. Inner parentheses stay in the token, as "f(1)" shows.
    CheckAdapterRows({
        {e_void_int, "P0()", true, {"P0()"}, {}},
        {e_void_int, "P0(   )", true, {"P0()"}, {}},
        {e_void_int, "P0(1)", false, {}, {"Bad number of arguments for slot P0. Expected 0, got 1."}},
        {e_void_void, "P1(3)", true, {"P1(3)"}, {}},
        {e_void_void,
         "P1($1)",
         false,
         {},
         {"Can't connect argument $1 of signal S0 to argument 1 of slot P1: signal has 0 arguments."}},
        {e_void_int,
         "P9($1)",
         false,
         {},
         {"Can't connect argument $1 of signal S1 to argument 1 of slot P9: not the same type"}},
        {e_void_int, "P9(0.5)", true, {"P9(0.5)"}, {}},
        {e_void_int_int, "P2($2, $1)", true, {"P2(12,11)"}, {}},
        {e_void_int_int, "P2($1,$1)", true, {"P2(11,11)"}, {}},
        {e_void_int_int, "P2(3, $2)", true, {"P2(3,12)"}, {}},
        {e_void_string_int, "P1($2)", true, {"P1(12)"}, {}},
        {e_void_string_int_int, "P8($1, $3)", false, {}, {"Bad number of arguments for slot P8. Expected 3, got 2."}},
        {e_void_string_int_int, "P8(`x y`, $3, -4)", true, {"P8(x y,13,-4)"}, {}},
        {e_void_int_int,
         "P2(abc, $1)",
         false,
         {},
         {"Bad value 'abc' for argument 1 of slot P2. Expected a int.\n(exception: invalid stoi argument)"}},
        {e_void_int, "P2(1 2)", false, {}, {"Bad argument list: P2(1 2): missing comma after 1"}},
        {e_void_int,
         "P1(f(1))",
         false,
         {},
         {"Bad value 'f(1)' for argument 1 of slot P1. Expected a int.\n(exception: invalid stoi argument)"}},
        {e_void_int, "Absent(1 2)", false, {}, {"The slot Absent does not exist in this component"}},
        {e_void_int, "P1 (1)", false, {}, {"The slot P1  does not exist in this component"}},
        {e_void_int, "(1)", false, {}, {"The slot  does not exist in this component"}},
        {e_void_int_float, "P4($1, $2)", true, {"P4(11,2.5)"}, {}},
        {e_void_string_double, "P12($1, $2)", true, {"P12(s1,2.25)"}, {}},
        {e_void_string_double, "P11($2, 6)", true, {"P11(2.25,6)"}, {}},
    });
}

TEST(AdapterConnection, AnEmptySlotFunctionIsRefusedWhenConnecting)
{
    // Formerly the adapter connected and raised std::bad_function_call at
    // every emission of the signal.
    Reports reports;
    Board source;
    Slots slots;
    // The registry takes an empty function without complaint, so the refusal has to come from
    // connecting.
    slots.RegisterSlot<void(int)>("Empty", std::function<void(int)>());
    slots.RegisterSlot<void()>("EmptyVoid", std::function<void()>());
    // Both argument lists fit their slots, which leaves the empty function as the reason for the
    // refusal.
    EXPECT_FALSE(SignalConnector(&source, &slots).Connect("S1", "Empty($1)"));
    EXPECT_FALSE(SignalConnector(&source, &slots).Connect("S5", "EmptyVoid()"));
    EXPECT_TRUE(source.GetConnections().empty());
    // The emission would throw if an adapter around the empty function had been connected.
    EXPECT_NO_THROW(source.Emit(1));
    if (Reports::Active()) {
        const std::string report = "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ";
        EXPECT_EQ(reports.Of("internal", 4), (Journal{report, report}));
        // The refusals are reported under "internal", and Errors() does not include them.
        EXPECT_TRUE(reports.Errors().empty());
    }
}

TEST(AdapterConnection, EntriesOfTheWrongKindAreReportedNotThrown)
{
    // Entries that break the registries' invariant, as only hand-made ones can.
    Reports reports;
    Signal<void(int)> signal;
    Signals source;
    Slots destination;
    // A signal entry holds a pointer to the signal, while a slot entry holds the function by
    // value. The bad entries below keep a valid type number but store something else, so the
    // mismatch shows up at the cast.
    const SignalSlotEntry signalEntry{"Sig", e_void_int, boost::any(&signal)};
    const SignalSlotEntry goodSlot{"Good", e_void_int, boost::any(std::function<void(int)>([](int) {}))};
    const SignalSlotEntry badSlot{"Bad", e_void_int, boost::any(42)};
    const SignalSlotEntry badSignal{"Sig", e_void_int, boost::any(std::string("no signal"))};

    bool ok = true;
    EXPECT_NO_THROW(ok = SignalConnector::ConnectTyped<void(int)>(&source, &destination, signalEntry, badSlot));
    EXPECT_FALSE(ok);
    EXPECT_NO_THROW(ok = SignalConnector::ConnectTyped<void(int)>(&source, &destination, badSignal, goodSlot));
    EXPECT_FALSE(ok);
    // "$1" would be a valid list for this pair, so the call gets past the tokenizer and fails on
    // the slot's value.
    EXPECT_NO_THROW(ok = (SignalAdapter<void(int)>::ParseAdapterArgs<void(int)>(&source, &destination, signalEntry,
                                                                               badSlot, "$1")));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(source.GetConnections().empty());
    // Asks the signal itself, besides the source's list, so a connection made without being
    // recorded would be noticed.
    EXPECT_EQ(signal.num_slots(), 0u);
    if (Reports::Active()) {
        const Journal reported = reports.Of("internal", 4);
        ASSERT_EQ(reported.size(), 3u) << "one report per request";
        for (const std::string& message : reported)
            EXPECT_NE(message.find("does not hold the value of its signal type"), std::string::npos) << message;
    }
}

TEST(AdapterConnection, ASecondAdapterOfThePairIsRefusedAndTheFirstStays)
{
    Reports reports;
    Board source;
    Board destination;
    SignalConnector connector(&source, &destination);
    // A connection is identified by its signal and slot, not by its arguments. The next two
    // requests therefore fail although their lists are valid and differ from this one.
    EXPECT_TRUE(connector.Connect("S2", "P1($2)"));
    EXPECT_FALSE(connector.Connect("S2", "P1($1)"));
    EXPECT_FALSE(connector.Connect("S2", "P1(5)"));
    source.Emit(2);
    // The 12 is the signal's second argument, so the first adapter is still in place and neither
    // later request replaced its arguments.
    EXPECT_EQ(destination.journal, (Journal{"P1(12)"}));
    // Disconnecting goes by the slot's name: the text in the parentheses is no valid int literal,
    // and the request still succeeds.
    EXPECT_TRUE(connector.Disconnect("S2", "P1(anything)"));
    source.Emit(2);
    EXPECT_EQ(destination.journal.size(), 1u);
    if (Reports::Active()) {
        // Two equal reports, one for each refused request.
        EXPECT_EQ(reports.Of("internal", 4), Journal(2, "[SignalConnector::Connect] connection already exists S2"));
    }
}

TEST(AdapterConnection, TheAdapterKeepsItsCopyOfTheSlot)
{
    Board source;
    Journal journal;
    // Captured by the slot's lambda, so the use count rises with every copy of that function.
    const auto token = std::make_shared<int>(0);
    {
        Slots destination;
        destination.RegisterSlot<void(const std::string&, int)>(
            "Set", [&journal, token](const std::string& s, int v) { journal.push_back(s + "=" + Show(v)); });
        // Taken after registration, so it already includes the registry's copy. A higher count
        // after Connect must come from the adapter.
        const long registered = token.use_count();
        EXPECT_TRUE(SignalConnector(&source, &destination).Connect("S1", "Set('level', $1)"));
        EXPECT_GT(token.use_count(), registered) << "the adapter holds a copy of its own";
        source.Emit(1);
    }
    // The destination's end disconnects the adapter (formerly its copy kept being called).
    source.Emit(1);
    // One entry from two emissions: the second came after the destination's scope had ended and
    // reached nothing.
    EXPECT_EQ(journal, (Journal{"level=11"}));
}

// The literal and the expected received text of slot parameter j (from 1) of type T.
template <typename T>
std::pair<std::string, std::string> LiteralFor(std::size_t j)
{
    // Adding 100 keeps int literals apart from the signal's own values, so parameter 2 gets 102
    // where an emitted argument would read 12. The fractions are exact in binary and print the
    // same as they are written.
    if constexpr (std::is_same_v<T, int>)
        return {std::to_string(100 + j), std::to_string(100 + j)};
    else if constexpr (std::is_same_v<T, float>)
        return {"-1.5", "-1.5"};
    else if constexpr (std::is_same_v<T, double>)
        return {"6.125", "6.125"};
    else
        return {"'lit " + std::to_string(j) + "'", "lit " + std::to_string(j)};
}

// Slot parameter j of type T takes the first signal position of its type, if
// any (taken by "$k"), else a literal.
template <typename SignalSignature, typename T>
std::pair<std::string, std::string> ArgumentFor(std::size_t j)
{
    using Params = SignatureArgs<SignalSignature>;
    // Positions count from 1, as in "$1". For a signal of a string and an int, an int parameter
    // skips position 1 and takes "$2", expecting 12. Several parameters of one type all get the
    // same first position.
    for (std::size_t k = 1; k <= Params::arity; ++k)
        if (Params::template IsOfType<T>(k))
            return {"$" + std::to_string(k), Show(ArgValue<T>(k))};
    return LiteralFor<T>(j);
}

// Builds the text to connect and the journal entry it should produce side by side, so the two
// cannot drift apart. The unnamed pointer serves to deduce the slot's parameter types and is not
// read.
template <typename SignalSignature, typename... SlotArgs>
std::pair<std::string, std::string> SlotTextFor(int32_t slotType, void (*)(SlotArgs...))
{
    std::string text = "P" + std::to_string(slotType) + "(";
    std::string received = "P" + std::to_string(slotType) + "(";
    // Counts parameters from 1. A slot without parameters expands the fold below to nothing, which
    // leaves the variable unused.
    [[maybe_unused]] std::size_t j = 0;
    (([&] {
         // The comma fold runs its operands from left to right, so ++j numbers the parameters in
         // their order.
         const auto [token, value] = ArgumentFor<SignalSignature, std::decay_t<SlotArgs>>(++j);
         text += (j > 1 ? ", " : "") + token;
         // The journal separates values with a bare comma, while the slot text above also has a
         // blank, which the tokenizer trims.
         received += (j > 1 ? "," : "") + value;
     }()),
     ...);
    return {text + ")", received + ")"};
}

TEST(AdapterConnection, EveryPairOfSignaturesConnects)
{
    // Crosses each signature with each other and with itself. Signal void(int) and slot void(int,
    // int), for example, give "P2($1, $1)" and expect "P2(11,11)".
    for (int32_t signal = 0; signal < kSignatureCount; ++signal)
        for (int32_t slot = 0; slot < kSignatureCount; ++slot) {
            SCOPED_TRACE(std::string(SignalTypeNames[signal]) + " -> " + std::string(SignalTypeNames[slot]));
            std::pair<std::string, std::string> expected;
            // The nested calls turn both numbers into types, as ConnectWithAdapter does, but here
            // merely to work out the expected texts.
            SignalConnector::CallWithSignature(signal, [&](auto signalTag) {
                return SignalConnector::CallWithSignature(slot, [&](auto slotTag) {
                    using SlotSignature = typename decltype(slotTag)::type;
                    // A null pointer of the slot's function type carries the parameter list into
                    // SlotTextFor.
                    expected =
                        SlotTextFor<typename decltype(signalTag)::type>(slot, static_cast<SlotSignature*>(nullptr));
                    return true;
                });
            });
            Board source;
            Board destination;
            // Stops the test at the first pair that does not connect, since the journal comparison
            // would fail for the same reason.
            ASSERT_TRUE(SignalConnector(&source, &destination).Connect("S" + std::to_string(signal), expected.first))
                << expected.first;
            source.Emit(signal);
            EXPECT_EQ(destination.journal, Journal{expected.second}) << expected.first;
        }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
