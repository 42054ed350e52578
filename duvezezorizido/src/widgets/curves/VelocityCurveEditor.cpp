#include "duvezezorizido/src/widgets/curves/VelocityCurveEditor.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<VelocityCurveEditor> VelocityCurveEditor::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    auto editor = std::make_unique<VelocityCurveEditor>(name);
    editor->ReadCurveAttributes(node, shared);
    return editor;
}

} // namespace Vellmar::DuveZezorizIdo
