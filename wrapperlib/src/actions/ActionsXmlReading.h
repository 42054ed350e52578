#pragma once

// Reading helpers shared by the behaviours' factories; not a public interface.

#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include "basictools/CException.h"
#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::WrapperLib::ActionsXml {

using Node = xml_tools::Node;

// Throws a CException citing the behaviour's source (or function) as location.
#define ACTIONS_THROW(location, message) throw ::Vellmar::CException((message), (location), __LINE__)

inline std::string_view NameOf(const Node* node) { return {node->name(), node->name_size()}; }

// The attribute's raw text, or nullopt when absent.
std::optional<std::string> Raw(const Node* node, std::string_view name);
// The attribute with string constants substituted, or nullopt when absent.
std::optional<std::string> Text(const Node* node, std::string_view name, const ActionsContext& context);
// As Text; absent throws "[<prefix>: ]Attribute (<name>) required not defined".
std::string RequiredText(const Node* node, std::string_view name, const ActionsContext& context,
                         std::string_view prefix = {}, const char* location = "wrapperlib/src/actions");
// The attribute evaluated as an arithmetic expression over the double constants.
std::optional<double> Expression(const Node* node, std::string_view name, const ActionsContext& context);
// The attribute as an unsigned expression, truncated; nullopt when absent. A
// result that is not finite or not within 0..4294967295 throws
// "[<prefix>: ]Attribute (<name>) is not an unsigned integer: <text>".
std::optional<uint32_t> UnsignedExpression(const Node* node, std::string_view name, const ActionsContext& context,
                                           const char* location, std::string_view prefix = {});
// A boolean that may be "${NAME}" of a double constant; default when absent.
bool OptionalBool(const Node* node, std::string_view name, const ActionsContext& context, bool defaultValue);
// A plain boolean ("0", "false", "1", "true"); default when absent.
bool OptionalPlainBool(const Node* node, std::string_view name, bool defaultValue);
// The leading decimal number as the C library reads it; 0 without one.
double Decimal(const std::string& text);

// A descriptor counts as discrete when it names items.
inline bool IsDiscrete(const ParamDescriptor& descriptor) { return descriptor.GetNbItems() > 0; }
// Item of a normalized value among n items: trunc(n x v) clamped to 0..n-1; 0 when n <= 0.
// Computed in single precision like the parameter values themselves.
int32_t ItemIndex(int64_t n, float value);
// Normalized value of item i among n items: i / (n - 1), 0 when n <= 1.
float ItemNormalized(int64_t i, int64_t n);

// The ids of the "multiple_params" children's "param" names; a name of no
// parameter throws "<className>: unknown param ".
std::vector<uint32_t> ReadMultipleParams(const Node* element, const ParamNameResolver& resolver, ActionsContext& context,
                                         const char* source, const std::string& className);

} // namespace Vellmar::WrapperLib::ActionsXml
