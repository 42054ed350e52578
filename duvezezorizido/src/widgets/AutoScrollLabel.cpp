/*
 * Builds the label from its name alone; the XML node and the shared state are accepted but not
 * read.
 */
#include "duvezezorizido/src/widgets/AutoScrollLabel.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<AutoScrollLabel> AutoScrollLabel::Create(const xml_tools::Node*, const std::string& name,
                                                         DeclarativeUI::SShared&)
{
    return std::make_unique<AutoScrollLabel>(name);
}

} // namespace Vellmar::DuveZezorizIdo
