/*
 * Parses a typed table of rows from markup and, given an index, sends that row on the signal that
 * belongs to the type. One static table ties the type's text, code and signal name together for
 * both parsing and connecting. Create parses, constructs and then lets ConnectFromNode join the
 * input before the output; the output signal is made on demand by CreateSignal, and Convert skips
 * a signal that was not made. The rows and the enabled flag are the state that the slots change at
 * run time.
 */
#include "duvezezorizido/src/actions/converters/DiscreteSignalConverter.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/graphics/Gradient.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace ActionNames;

// Links the text written in markup to the code kept by the converter and to the name of the signal
// that carries its rows.
struct DiscreteSignalConverterTypeRow
{
    const char* text;
    int32_t code;
    const char* signal;
};

// A new type needs an entry here and also a case in DiscreteSignalConverterReadRow, CreateSignal
// and Convert; without those it would parse but deliver nothing.
const DiscreteSignalConverterTypeRow kDiscreteSignalConverterTypes[] = {
    {kTypeString, DiscreteSignalConverter::kString, kStringChanged},
    {kTypeColor, DiscreteSignalConverter::kColor, kColorChanged},
    {kTypeInt, DiscreteSignalConverter::kInt, kIntChanged},
    {kTypeDouble, DiscreteSignalConverter::kDouble, kDoubleChanged},
    {kTypeStringInt, DiscreteSignalConverter::kStringInt, kStringIntChanged},
    {kTypeIntInt, DiscreteSignalConverter::kIntInt, kIntIntChanged},
    {kTypeIntIntInt, DiscreteSignalConverter::kIntIntInt, kIntIntIntChanged},
    {kTypeDoubleDouble, DiscreteSignalConverter::kDoubleDouble, kDoubleDoubleChanged},
    {kTypeGradient, DiscreteSignalConverter::kGradient, kGradientChanged},
};

// Values may be expressions and lose their fraction: "2*4+0.9" is read as 8. The limit is the
// largest int32_t, so it excludes no value that the type can hold.
int32_t DiscreteSignalConverterInt(const xml_tools::Node* child, DeclarativeUI::SShared& shared, const char* name)
{
    return XMLUtils::GetRequiredAttributeWithMax<int32_t>(name, child, nullptr, shared.numericConstants, "",
                                                          INT32_MAX);
}

// DBL_MAX leaves the upper end open, and negative values such as -1.5 are accepted.
double DiscreteSignalConverterDouble(const xml_tools::Node* child, DeclarativeUI::SShared& shared, const char* name)
{
    return GetNodeAttributeInRange(name, child, nullptr, shared.numericConstants, "", DBL_MAX);
}

// Fills the members that the type uses and leaves the rest at their defaults, so Convert has to
// read the same members for the same type.
DiscreteConverterChild DiscreteSignalConverterReadRow(const xml_tools::Node* child, DeclarativeUI::SShared& shared,
                                                      int32_t type)
{
    DiscreteConverterChild row;
    switch (type) {
    // The qualified name is the type code, while the bare kString in the call below is the
    // attribute name from ActionNames. The two meet here because this function lies outside the
    // class.
    case DiscreteSignalConverter::kString:
        row.text = XMLUtils::GetRequiredAttribute(shared, kString, child, nullptr, "");
        break;
    case DiscreteSignalConverter::kColor: {
        // The colour reader takes the attribute itself rather than its text, so the attribute is
        // looked up and required by hand.
        const xml_tools::Attribute* colour = xml_tools::FindAttribute(child, kColor);
        XMLUtils::RequireAttribute(colour, __FILE__, __LINE__, kColor, "");
        // Kept as text with alpha, in one form whatever the markup used: "ff00aa11" becomes
        // "FF00AA11" and "#80ff00" becomes the opaque "FF80FF00".
        row.text2 = AColour::ReadColourAttribute(colour, shared).toDisplayString(true).toStdString();
        break;
    }
    case DiscreteSignalConverter::kInt:
        row.int1 = DiscreteSignalConverterInt(child, shared, kInt);
        break;
    case DiscreteSignalConverter::kDouble:
        row.d1 = DiscreteSignalConverterDouble(child, shared, kDouble);
        break;
    case DiscreteSignalConverter::kStringInt:
        row.text = XMLUtils::GetRequiredAttribute(shared, kString, child, nullptr, "");
        row.int1 = DiscreteSignalConverterInt(child, shared, kInt);
        break;
    case DiscreteSignalConverter::kIntInt:
        row.int1 = DiscreteSignalConverterInt(child, shared, kInt1);
        row.int2 = DiscreteSignalConverterInt(child, shared, kInt2);
        break;
    case DiscreteSignalConverter::kIntIntInt:
        row.int1 = DiscreteSignalConverterInt(child, shared, kInt1);
        row.int2 = DiscreteSignalConverterInt(child, shared, kInt2);
        row.int3 = DiscreteSignalConverterInt(child, shared, kInt3);
        break;
    case DiscreteSignalConverter::kDoubleDouble:
        row.d1 = DiscreteSignalConverterDouble(child, shared, kDouble1);
        row.d2 = DiscreteSignalConverterDouble(child, shared, kDouble2);
        break;
    case DiscreteSignalConverter::kGradient: {
        // The text is parsed and written out again, so the row holds the form produced by Gradient
        // and not the wording of the markup.
        Gradient gradient;
        gradient.stops =
            Gradient::ParseColours(XMLUtils::GetRequiredAttribute(shared, kGradient, child, nullptr, ""), &shared);
        row.text2 = gradient.ColoursToText();
        break;
    }
    // Not reached from GetTypeAndChildrenInfo, which has already refused a type text that is not
    // in the table.
    default:
        break;
    }
    return row;
}

} // namespace

DiscreteSignalConverter::DiscreteSignalConverter(const std::string& name, int32_t typeCode,
                                                 std::vector<DiscreteConverterChild> rows)
    : ISmartComponentListener(name), type(typeCode), children(std::move(rows))
{
    // The slots capture this and look at the table when called, so a table replaced through
    // SetChildren after construction is the one they use.
    RegisterSlot<void(int)>(kConvert, [this](int index) { Convert(index); });
    RegisterSlot<void()>(kConvertVoid, [this] { ConvertAll(); });
    // The signature of the change slot follows the type: text and index for string and colour,
    // number and index for int. The remaining types register no such slot.
    if (type == kString || type == kColor)
        RegisterSlot<void(const std::string&, int)>(kChangeChildValue, [this](const std::string& value, int index) {
            // An index outside the table is ignored. Otherwise the text is stored as given,
            // without the conversion that parsing applies to colours, and nothing is sent until
            // the next Convert.
            if (index < 0 || index >= static_cast<int>(children.size()))
                return;
            (type == kString ? children[static_cast<size_t>(index)].text : children[static_cast<size_t>(index)].text2) =
                value;
        });
    else if (type == kInt)
        RegisterSlot<void(int, int)>(kChangeChildValue, [this](int value, int index) {
            // The table never grows here: with three rows, index 9 changes nothing.
            if (index >= 0 && index < static_cast<int>(children.size()))
                children[static_cast<size_t>(index)].int1 = value;
        });
    // A number rather than a bool: values above zero disable, and zero or a negative value enables
    // again.
    RegisterSlot<void(int)>(kSetDisabled, [this](int disabled) { SetDisabled(disabled); });
}

DiscreteSignalConverter::~DiscreteSignalConverter() = default;

std::unique_ptr<DiscreteSignalConverter> DiscreteSignalConverter::Create(const xml_tools::Node* node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared)
{
    int32_t type = kString;
    std::vector<DiscreteConverterChild> rows;
    // Parsing comes before construction and connection, so a faulty table throws before anything
    // is joined to this converter.
    GetTypeAndChildrenInfo(node, shared, type, rows, false);
    auto converter = std::make_unique<DiscreteSignalConverter>(name, type, std::move(rows));
    ConnectFromNode(*converter, node, name, shared);
    return converter;
}

void DiscreteSignalConverter::GetTypeAndChildrenInfo(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                                     int32_t& type, std::vector<DiscreteConverterChild>& children,
                                                     bool paramTag)
{
    // Rows left in the caller's vector would otherwise shift the index of each row read below.
    children.clear();
    // The text has two forms, so the constant converter, which passes false, reports its table
    // errors under the signal converter's tag.
    const std::string tag = std::string("[") + (paramTag ? kDiscreteParamConverter : kDiscreteSignalConverter) + "] ";
    const xml_tools::Attribute* typeAttribute = xml_tools::FindAttribute(node, kType);
    XMLUtils::RequireAttribute(typeAttribute, __FILE__, __LINE__, kType, "");
    const std::string typeText = xml_tools::ValueOf(typeAttribute);
    bool known = false;
    // The comparison is exact, including case: "int" is found, "Int" is unknown.
    for (const DiscreteSignalConverterTypeRow& row : kDiscreteSignalConverterTypes)
        if (typeText == row.text) {
            type = row.code;
            known = true;
        }
    if (!known)
        THROW_CEXCEPTION(tag + "Unknown type " + typeText);

    // A row's index is its position among the child elements, ignored ones included.
    DeclarativeUI::ForEachChildNode(
        node, shared, kChild,
        [&](const xml_tools::Node* child) {
            const xml_tools::Attribute* ignore = xml_tools::FindAttribute(child, kIgnore);
            // An ignore attribute that evaluates to false has no effect, and the child is read as
            // an ordinary row.
            if (ignore && xml_tools::GetBoolAttribute(ignore, xml_tools::NameOf(child), shared.numericConstants)) {
                // The names are qualified because, inside the class, bare kString, kInt and kColor
                // are the enumerators and not the attribute names.
                if (xml_tools::FindAttribute(child, ActionNames::kString)
                    || xml_tools::FindAttribute(child, ActionNames::kInt)
                    || xml_tools::FindAttribute(child, ActionNames::kColor))
                    THROW_CEXCEPTION(tag + "ignored child can't have a value.");
                // An ignored child still takes a place in the table, so later rows keep their
                // numbers: with 10, ignored, 30, the value 30 stays at index 2.
                DiscreteConverterChild row;
                row.ignored = true;
                children.push_back(row);
                return;
            }
            children.push_back(DiscreteSignalConverterReadRow(child, shared, type));
        },
        0);
}

std::string DiscreteSignalConverter::GetSignalName(int32_t typeCode)
{
    for (const DiscreteSignalConverterTypeRow& row : kDiscreteSignalConverterTypes)
        if (row.code == typeCode)
            return row.signal;
    return {};
}

bool DiscreteSignalConverter::CreateSignal(const std::string& name)
{
    // One generic body serves the nine members; the signal's type is deduced from the unique_ptr
    // passed in, so each name creates the right signature.
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        // A second request keeps the existing object. Replacing it would destroy connections
        // already made and leave the registered pointer dangling.
        if (!member)
            member = std::make_unique<SignalType>();
        // Registration hands over a raw pointer; the member remains the owner, so the signal lives
        // as long as the converter keeps it.
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == kStringChanged)
        return make(stringChanged);
    if (name == kColorChanged)
        return make(colorChanged);
    if (name == kIntChanged)
        return make(intChanged);
    if (name == kDoubleChanged)
        return make(doubleChanged);
    if (name == kStringIntChanged)
        return make(stringIntChanged);
    if (name == kIntIntChanged)
        return make(intIntChanged);
    if (name == kIntIntIntChanged)
        return make(intIntIntChanged);
    if (name == kDoubleDoubleChanged)
        return make(doubleDoubleChanged);
    // String, colour and gradient signals share a signature but are separate objects, so a
    // listener on one hears nothing from the others.
    if (name == kGradientChanged)
        return make(gradientChanged);
    // Reports a name that is not one of the output signals, and nothing is created for it.
    return false;
}

bool DiscreteSignalConverter::ConnectInput(DeclarativeUI::Signals* source, const std::string& signalName)
{
    DeclarativeUI::SignalSlotEntry entry;
    // Looked up before connecting because the signal's signature decides which slot is used. An
    // unregistered name throws here, whereas a signature that does not fit makes Connect return
    // false.
    if (!source || !source->GetSignal(signalName, entry))
        THROW_CEXCEPTION("this signal is not registered: " + signalName);
    DeclarativeUI::SignalConnector connector(source, this);
    // A signal without arguments carries no index, so it sends the whole table. A signal with a
    // double, for example, is tried against Convert and refused, since that slot takes an int.
    return connector.Connect(signalName, entry.type == DeclarativeUI::e_void_void ? kConvertVoid : kConvert);
}

bool DiscreteSignalConverter::ConnectOutput(DeclarativeUI::Slots* destination, const std::string& slotName)
{
    if (!destination)
        return false;
    // The converter is the source here and the destination in ConnectInput, which is why it
    // derives from both Signals and Slots.
    DeclarativeUI::SignalConnector connector(this, destination);
    // The signal follows from the type and not from the caller, so a slot with another signature
    // fails: an int converter cannot feed a slot that takes text.
    return connector.Connect(GetSignalName(type), slotName);
}

void DiscreteSignalConverter::ConnectFromNode(DiscreteSignalConverter& converter, const xml_tools::Node* node,
                                              const std::string& name, DeclarativeUI::SShared& shared)
{
    std::string signal;
    std::string source;
    // Both ends are optional; a null result means that there is nothing to connect on that side.
    if (DeclarativeUI::Signals* signals = shared.GetConnectorSource(node, signal, source))
        if (!converter.ConnectInput(signals, signal))
            THROW_CEXCEPTION("Cannot connect signal " + signal + " from component (" + source
                             + ") to discrete converter (" + name + ")");
    std::string slot;
    std::string destination;
    if (DeclarativeUI::Slots* slots = shared.GetConnectorDestination(node, slot, destination))
        if (!converter.ConnectOutput(slots, slot))
            THROW_CEXCEPTION("Cannot connect discrete converter (" + name + ") to slot " + slot + " for component ("
                             + destination + ")");
}

void DiscreteSignalConverter::Convert(int index)
{
    // Stands before the range and enabled checks, so an empty string table sends the text of any
    // index, negative ones included, even while disabled. The range check then returns, so nothing
    // is sent twice.
    if (children.empty() && type == kString && stringChanged)
        (*stringChanged)(std::to_string(index));
    if (index < 0 || index >= static_cast<int>(children.size()))
        return;
    const DiscreteConverterChild& row = children[static_cast<size_t>(index)];
    // An ignored row and a disabled converter both end here without a signal; the row itself is
    // kept for later calls.
    if (row.ignored || !enabled)
        return;
    // Each case emits on the signal of its own type, which is null until a connection or lookup
    // has asked for it. Without one the row is dropped silently.
    switch (type) {
    case kString:
        if (stringChanged)
            (*stringChanged)(row.text);
        break;
    // Colours travel as the text kept in text2, not as a colour object.
    case kColor:
        if (colorChanged)
            (*colorChanged)(row.text2);
        break;
    case kInt:
        if (intChanged)
            (*intChanged)(row.int1);
        break;
    case kDouble:
        if (doubleChanged)
            (*doubleChanged)(row.d1);
        break;
    case kStringInt:
        if (stringIntChanged)
            (*stringIntChanged)(row.text, row.int1);
        break;
    case kIntInt:
        if (intIntChanged)
            (*intIntChanged)(row.int1, row.int2);
        break;
    case kIntIntInt:
        if (intIntIntChanged)
            (*intIntIntChanged)(row.int1, row.int2, row.int3);
        break;
    case kDoubleDouble:
        if (doubleDoubleChanged)
            (*doubleDoubleChanged)(row.d1, row.d2);
        break;
    // Like a colour, a gradient is sent as text from text2, on a signal of its own.
    case kGradient:
        if (gradientChanged)
            (*gradientChanged)(row.text2);
        break;
    default:
        break;
    }
}

void DiscreteSignalConverter::ConvertAll()
{
    // Goes up from index 0 and leaves the skipping of ignored rows to Convert. An empty table
    // makes no pass, so even the string type sends nothing here.
    for (size_t i = 0; i < children.size(); ++i)
        Convert(static_cast<int>(i));
}

} // namespace Vellmar::DuveZezorizIdo
