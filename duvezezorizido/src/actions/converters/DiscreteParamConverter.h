#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/actions/converters/DiscreteSignalConverter.h"

namespace Vellmar::DuveZezorizIdo {

// "discrete_param_converter": a converter driven by one discrete parameter
// too (its row is sent on every change while signal-on-param-changed is set,
// and once the GUI is loaded), which can also write that parameter. An empty
// "int" or "string" table gets one row per item. Message thread.
class DiscreteParamConverter : public IViewControlled, public DiscreteSignalConverter
{
public:
    // Throws CException when the parameter is not discrete or its item count
    // differs from the row count.
    DiscreteParamConverter(const std::string& name, int32_t type, std::vector<DiscreteConverterChild> children,
                           DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                           bool signalOnParamChanged);

    static std::unique_ptr<DiscreteParamConverter> Create(const xml_tools::Node* node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    bool CreateSignal(const std::string& name) override { return DiscreteSignalConverter::CreateSignal(name); }
    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;

    // Writes index / (n - 1) with notification; an index outside 0 .. n - 1
    // writes nothing.
    void SetParamIndex(int index);
    void ConvertAndSignalParam();
    bool GetSignalOnParamChanged() const { return signalOnParamChanged; }

private:
    int CurrentIndex();

    int32_t paramId;
    int32_t itemCount = 0;
    bool signalOnParamChanged = true;
};

} // namespace Vellmar::DuveZezorizIdo
