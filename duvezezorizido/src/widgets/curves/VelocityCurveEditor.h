#pragma once

#include "duvezezorizido/src/widgets/curves/BasicCurveEditor.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The current velocity-curve editor ("velocitycurveeditor" wherever the older
// editor of a part slot is not chosen): the basic curve editor, binding no
// parameter yet. Message thread.
class VelocityCurveEditor : public BasicCurveEditor
{
public:
    using BasicCurveEditor::BasicCurveEditor;

    // The basic curve editor's attributes.
    static std::unique_ptr<VelocityCurveEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
};

} // namespace Vellmar::DuveZezorizIdo
