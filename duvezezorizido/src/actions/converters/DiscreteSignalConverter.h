#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// One row of a converter's table; members the type does not use stay empty or 0.
struct DiscreteConverterChild
{
    std::string text;
    std::string text2; // colour ("AARRGGBB", upper case) or gradient text
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    double d1 = 0.0;
    double d2 = 0.0;
    bool ignored = false;
};

// "discrete_signal_converter": turns an index into the value of that row of
// its table and sends it on the output signal of its type. The output
// signals exist once a connection asks for them by name. Message thread.
class DiscreteSignalConverter : public DeclarativeUI::Signals,
                                public DeclarativeUI::Slots,
                                public ISmartComponentListener
{
public:
    // The codes of the "type" values.
    enum Type : int32_t
    {
        kString = 0,
        kColor = 1,
        kInt = 2,
        kDouble = 3,
        kStringInt = 4,
        kIntInt = 5,
        kIntIntInt = 6,
        kDoubleDouble = 7,
        kGradient = 8,
    };

    DiscreteSignalConverter(const std::string& name, int32_t type, std::vector<DiscreteConverterChild> children);
    ~DiscreteSignalConverter() override;

    // Made and connected as the builder does for the tag: the node's input
    // ("signal", "src") and output ("dest", "slot"). Throws CException.
    static std::unique_ptr<DiscreteSignalConverter> Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared);

    // Reads "type" and the "child" rows. paramTag chooses the tag named in
    // messages ("discrete_param_converter" rather than the signal one).
    // Throws CException.
    static void GetTypeAndChildrenInfo(const xml_tools::Node* node, DeclarativeUI::SShared& shared, int32_t& type,
                                       std::vector<DiscreteConverterChild>& children, bool paramTag);
    // The output signal of a type code; empty for an unknown code.
    static std::string GetSignalName(int32_t type);

    // Makes one of the nine output signals on request.
    bool CreateSignal(const std::string& name) override;
    // A void() signal drives "ConvertVoid", any other "Convert". Throws
    // "this signal is not registered: <name>" for an unknown signal.
    virtual bool ConnectInput(DeclarativeUI::Signals* source, const std::string& signalName);
    // Connects the output signal of the type to the slot.
    virtual bool ConnectOutput(DeclarativeUI::Slots* destination, const std::string& slotName);

    // Sends row index; out-of-range, ignored rows and a disabled converter
    // send nothing. An empty "string" table sends the index as text.
    void Convert(int index);
    void ConvertAll();
    void SetDisabled(int disabled) { enabled = disabled <= 0; }

    int32_t GetType() const { return type; }
    bool IsEnabled() const { return enabled; }
    const std::vector<DiscreteConverterChild>& GetChildren() const { return children; }

protected:
    // The node's input and output connections, with the builder's failure texts.
    static void ConnectFromNode(DiscreteSignalConverter& converter, const xml_tools::Node* node,
                                const std::string& name, DeclarativeUI::SShared& shared);
    void SetChildren(std::vector<DiscreteConverterChild> rows) { children = std::move(rows); }

private:
    int32_t type;
    std::vector<DiscreteConverterChild> children;
    bool enabled = true;

    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> stringChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> colorChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> intChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(double)>> doubleChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&, int)>> stringIntChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(int, int)>> intIntChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(int, int, int)>> intIntIntChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(double, double)>> doubleDoubleChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> gradientChanged;
};

} // namespace Vellmar::DuveZezorizIdo
