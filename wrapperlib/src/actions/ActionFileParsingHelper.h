#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <string>

namespace Vellmar::WrapperLib {

// The constants section of an actions file.
class ActionFileParsingHelper
{
public:
    // Reads the first "constants" child of root into the context: "double"
    // (an expression over the doubles defined so far), "string" (verbatim) and
    // "xmlfile" (another file's constants, resolved against baseFolder). True
    // when there is no section or all of it was read; false after an entry of
    // another kind (logged in "gui"; the rest of the section is skipped).
    // Throws CException for the section's errors.
    static bool ParseActionConstants(const xml_tools::Node* root, ActionsContext& context, const std::string& baseFolder);
};

} // namespace Vellmar::WrapperLib
