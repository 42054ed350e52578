/*
 * Looks up the value of a constant in a list, using the current item of a discrete parameter as
 * the index. The numeric form takes the text found by the string form and evaluates it as an
 * expression.
 */
#include "duvezezorizido/src/DeclarativeUI/ParamIndexedConstants.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"

#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

std::string GetParamIndexedString(const xml_tools::Node* element, const std::string& constantName, SShared& context)
{
    if (context.parameterControllerGenerator == nullptr)
        THROW_CEXCEPTION("Constant " + constantName + ": values indexed by a parameter need the editor's parameters");
    // The constant's name stands in for the component name in the lookup and in its error
    // messages.
    const ParametersAttributes parameter(element, constantName, context, "param");
    const std::unique_ptr<IParameterController> controller =
        context.parameterControllerGenerator->CreateParameterController(parameter.paramId);
    if (!controller)
        THROW_CEXCEPTION("Constant " + constantName + ": no parameter " + parameter.paramName);
    std::vector<std::string> values;
    for (const xml_tools::Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
        values.push_back(xml_tools::GetRequiredAttribute(child, "val"));
    const int32_t items = controller->GetNbValues();
    // Every child counts, whatever its name, so a stray element also causes a mismatch.
    if (static_cast<int64_t>(values.size()) != items)
        THROW_CEXCEPTION("Number of values node of constant " + constantName
                         + " doesn't match with nb of discrete values of param " + parameter.paramName + " : "
                         + std::to_string(values.size()) + " vs " + std::to_string(items) + " ");
    const int32_t index = controller->GetItemIndex();
    // With the values 10, 20 and 30 and item index 1, the result is "20". An index outside the
    // list makes at() throw std::out_of_range.
    return values.at(static_cast<size_t>(index));
}

double GetParamIndexedDouble(const xml_tools::Node* element, const std::string& constantName, SShared& context)
{
    return ArithmeticExpression::Evaluate(GetParamIndexedString(element, constantName, context),
                                          context.numericConstants);
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
