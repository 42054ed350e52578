/*
 * Turns an XML node into a slider: CreateSlider resolves the view and type names from the node and
 * its style node, then the table from SliderViewRows leads to the create function of that view.
 * The two public helpers divide the work by whether the type name is empty and return null when
 * nothing matches, which CreateSlider turns into an exception. Used components are recorded only
 * after a slider exists, so a failed lookup records nothing here.
 */
#include "duvezezorizido/src/widgets/sliders/Sliders.h"

#include "duvezezorizido/src/widgets/sliders/SliderViews.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <array>

namespace Vellmar::DuveZezorizIdo {
namespace {
// Reported with a fixed number as the place of a throw; the tests compare both as text, so a
// change here has to be made there too.
constexpr const char* kSlidersSource = "duvezezorizido/src/widgets/sliders/Sliders";


// Compares by content and case, so "SoftBar" does not find "softbar"; null means no such view.
SliderViewCreate FindView(const std::string& viewName)
{
    for (const SliderViewRow& row : SliderViewRows())
        if (viewName == row.viewName)
            return row.create;
    return nullptr;
}

std::unique_ptr<ISlider> CreateComposedSlider(const std::string& viewName, const std::string& typeName,
                                              const xml_tools::Node* node, const std::string& name,
                                              IMidiAssignmentLookup* manager,
                                              DeclarativeUI::SShared& shared)
{
    const SliderViewCreate create = FindView(viewName);
    if (!create)
        return nullptr;
    const SliderBuildContext context{node, name, manager, &shared};
    return create(context, typeName);
}

} // namespace

std::unique_ptr<ISlider> CreateSliderWithoutFeature(const std::string& viewName, const std::string& typeName,
                                                    const xml_tools::Node* node, const std::string& name,
                                                    IMidiAssignmentLookup* manager, DeclarativeUI::SShared& shared)
{
    // Only the plain feature set, whose type name is empty.
    if (!typeName.empty())
        return nullptr;
    return CreateComposedSlider(viewName, typeName, node, name, manager, shared);
}

std::unique_ptr<ISlider> CreateSliderWithFeature(const std::string& viewName, const std::string& typeName,
                                                 const xml_tools::Node* node, const std::string& name,
                                                 IMidiAssignmentLookup* manager,
                                                 DeclarativeUI::SShared& shared)
{
    // The plain feature set is reached only without a type.
    if (typeName.empty())
        return nullptr;
    return CreateComposedSlider(viewName, typeName, node, name, manager, shared);
}

std::unique_ptr<ISlider> CreateSlider(const xml_tools::Node* node, const std::string& name,
                                      IMidiAssignmentLookup* manager, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const xml_tools::Attribute* type = GetNodeAttribute("type", node, styleNode);
    // The size is passed along, so the copy does not rely on a terminating zero.
    std::string viewName(node->name(), node->name_size());
    // Other elements ignore "view". An empty "view" still replaces the name and then fails the
    // lookup.
    if (viewName == "slider")
        if (const xml_tools::Attribute* view = GetNodeAttribute("view", node, styleNode))
            viewName = shared.ExpandConstants(std::string(view->value(), view->value_size()));
    const std::string typeName = type ? shared.ExpandConstants(std::string(type->value(), type->value_size())) : "";

    std::unique_ptr<ISlider> slider;
    // An unknown view that comes with a type takes the other branch, so its error reads "slider
    // unknown".
    if (typeName.empty() || typeName == "slider") {
        slider = CreateSliderWithoutFeature(viewName, "", node, name, manager, shared);
        if (!slider)
            THROW_CEXCEPTION_AT("ISlider: view unknown:'" + viewName + "'", kSlidersSource, 372);
    } else {
        slider = CreateSliderWithFeature(viewName, typeName, node, name, manager, shared);
        if (!slider)
            THROW_CEXCEPTION_AT("ISlider: slider unknown. view:'" + viewName + "', type='" + typeName + "'",
                                kSlidersSource, 379);
    }
    if (shared.recordUsedComponents) {
        shared.usedComponents.insert("ISlider");
        // Type "slider" builds no features but stays in the key: "slider_softbar", against
        // "softbar" without a type.
        shared.usedComponents.insert(typeName.empty() ? viewName : typeName + "_" + viewName);
    }
    return slider;
}

bool IsSliderView(const std::string& tag)
{
    // Keep these names equal to those of SliderViewRows: an untyped tag found only here would end
    // in the "view unknown" error.
    static const std::array<const char*, 9> kTags = {"slider",      "softbar",    "softknob",
                                                     "softimageknob", "slidingknob", "imageslider",
                                                     "textslider",  "imagetextslider", "curveslopeslider"};
    for (const char* known : kTags)
        if (tag == known)
            return true;
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
