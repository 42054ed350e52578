#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"

#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The slider the node declares: the view is the element name, or the
// "view" attribute of a "slider" element; the "type" attribute names the
// feature set ("" and "slider": none). Owned by the caller. Throws
// CException "ISlider: view unknown:'<view>'" or "ISlider: slider unknown.
// view:'<view>', type='<type>'", and what the readers throw.
std::unique_ptr<ISlider> CreateSlider(const xml_tools::Node* node, const std::string& name,
                                      IMidiAssignmentLookup* manager, DeclarativeUI::SShared& shared);

// The composed slider of the view without features (typeName empty), or of
// the view and the feature set named typeName (not empty); null when no
// composed class matches.
std::unique_ptr<ISlider> CreateSliderWithoutFeature(const std::string& viewName, const std::string& typeName,
                                                    const xml_tools::Node* node, const std::string& name,
                                                    IMidiAssignmentLookup* manager, DeclarativeUI::SShared& shared);
std::unique_ptr<ISlider> CreateSliderWithFeature(const std::string& viewName, const std::string& typeName,
                                                 const xml_tools::Node* node, const std::string& name,
                                                 IMidiAssignmentLookup* manager,
                                                 DeclarativeUI::SShared& shared);

// Whether the tag is one the builder routes to CreateSlider.
bool IsSliderView(const std::string& tag);

} // namespace Vellmar::DuveZezorizIdo
