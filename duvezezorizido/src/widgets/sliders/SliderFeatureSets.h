/*
 * Turns a view class and an XML type name into a finished slider. CreateWithFeatureSet scans the
 * view's table for the name and calls the function pointer of the matching row; that pointer is a
 * CreateComposed instantiation, which records the name on the composed class and then builds the
 * slider. A new type needs an alias and a row, and every view that uses the table then offers it.
 * The order inside an alias is behaviour, not style: MagneticModulationHighlight consults the
 * magnets first, its discretized counterpart consults them last, so sorting the lists would change
 * which feature answers first.
 */
#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/WithAutoFade.h"
#include "duvezezorizido/src/widgets/sliders/features/WithAutoFoldFader.h"
#include "duvezezorizido/src/widgets/sliders/features/WithCustomResetValue.h"
#include "duvezezorizido/src/widgets/sliders/features/WithDiscretization.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFaderRandom.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFeedback.h"
#include "duvezezorizido/src/widgets/sliders/features/WithGhost.h"
#include "duvezezorizido/src/widgets/sliders/features/WithHideOnDefaultValue.h"
#include "duvezezorizido/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMagnetism.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMappedSensitivity.h"
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMouseDownParam.h"
#include "duvezezorizido/src/widgets/sliders/features/WithNotifyOnMouseUp.h"
#include "duvezezorizido/src/widgets/sliders/features/WithParamConstrainer.h"
#include "duvezezorizido/src/widgets/sliders/features/WithParamSum.h"
#include "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam.h"
#include "duvezezorizido/src/widgets/sliders/features/WithSwitch.h"
#include "duvezezorizido/src/widgets/sliders/features/WithVaryingColor.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

// The feature sets a slider's "type" attribute names. One alias per set
// (its features in the order the composed slider consults them) and one row
// per set in FeatureSetRows. A type without a row gives the unknown-slider
// error.

namespace Vellmar::DuveZezorizIdo {

using WithFaderRandom = WithFaderRandomOn<WithFader>;
using WithFaderRandomAndTooltip = WithFaderRandomAndTooltipOn<WithFader>;

using NoFeature = FeatureSet<WithNoFeature>;
using AutoFade = FeatureSet<WithAutoFade>;
using AutoFold = FeatureSet<WithAutoFoldFader>;
using Constrained = FeatureSet<WithParamConstrainer>;
using ConstrainedFader = FeatureSet<WithParamConstrainer, WithFader>;
using CustomReset = FeatureSet<WithCustomResetValue>;
using CustomResetFader = FeatureSet<WithCustomResetValue, WithFader>;
using Discretized = FeatureSet<WithDiscretization>;
using DiscretizedMappedSensitivity = FeatureSet<WithDiscretization, WithMappedSensitivity>;
using Double = FeatureSet<WithSecondaryParam>;
using DoubleAndModulation = FeatureSet<WithModulationDisplay, WithSecondaryParam>;
using DoubleMagnetic = FeatureSet<WithSecondaryParam, WithMagnetism>;
using DoubleModulationFader = FeatureSet<WithModulationDisplay, WithFader, WithSecondaryParam>;
using Fader = FeatureSet<WithFader>;
using FaderFeedback = FeatureSet<WithFeedback, WithFader>;
using Feedback = FeatureSet<WithFeedback>;
using Ghost = FeatureSet<WithGhost>;
using GhostFader = FeatureSet<WithGhost, WithFader, WithDiscretization>;
using HiddenAndVarying = FeatureSet<WithHideOnDefaultValue, WithVaryingColor>;
using Highlight = FeatureSet<WithHighlightedRegion>;
using Magnetic = FeatureSet<WithMagnetism>;
using MagneticConstrainedFader = FeatureSet<WithMagnetism, WithParamConstrainer, WithFader>;
using MagneticDiscretized = FeatureSet<WithMagnetism, WithDiscretization>;
using MagneticFader = FeatureSet<WithMagnetism, WithFader>;
using MagneticFaderSwitch = FeatureSet<WithMagnetism, WithFader, WithSwitch>;
using MagneticFeedback = FeatureSet<WithMagnetism, WithFeedback>;
using MagneticHiddenAndVarying = FeatureSet<WithMagnetism, WithHideOnDefaultValue, WithVaryingColor>;
using MagneticHiddenAndVaryingFeedback =
    FeatureSet<WithMagnetism, WithHideOnDefaultValue, WithVaryingColor, WithFeedback>;
using MagneticModFader = FeatureSet<WithMagnetism, WithModulationDisplay, WithFader>;
using MagneticModulation = FeatureSet<WithMagnetism, WithModulationDisplay>;
using MagneticModulationHighlight = FeatureSet<WithMagnetism, WithModulationDisplay, WithHighlightedRegion>;
using MagneticModulationHighlightDiscretized =
    FeatureSet<WithModulationDisplay, WithHighlightedRegion, WithDiscretization, WithMagnetism>;
using MagneticRandomFader = FeatureSet<WithMagnetism, WithFaderRandom>;
using MagneticSwitch = FeatureSet<WithMagnetism, WithSwitch>;
using MappedSensitivity = FeatureSet<WithMappedSensitivity>;
using ModulationFader = FeatureSet<WithModulationDisplay, WithFader>;
using Modulation = FeatureSet<WithModulationDisplay>;
using ModulationDiscretized = FeatureSet<WithModulationDisplay, WithDiscretization>;
using ModulationHighlight = FeatureSet<WithModulationDisplay, WithHighlightedRegion>;
using ModulationHighlightDiscretized = FeatureSet<WithModulationDisplay, WithHighlightedRegion, WithDiscretization>;
using MouseDownParam = FeatureSet<WithMouseDownParam>;
using MouseUpNotifier = FeatureSet<WithNotifyOnMouseUp>;
using ParameterSum = FeatureSet<WithParamSum>;
using RandomFaderAndTooltip = FeatureSet<WithFaderRandomAndTooltip>;
using RandomFader = FeatureSet<WithFaderRandom>;
using Switch = FeatureSet<WithSwitch>;

// One feature set of one view: its XML type name and the composed class's
// create function.
struct SliderTypeRow
{
    // Borrowed, not owned: the rows point to string literals, which live as long as the program. A
    // name put together at run time would have to outlive the table. The name need not follow the
    // alias, as "modfader" selects ModulationFader and "doubleandmod" selects DoubleAndModulation,
    // so renaming an alias leaves the XML names as they are.
    const char* typeName;
    // A plain function pointer with one signature for all sets, which lets rows for unrelated
    // composed classes share one array. It can carry no state of its own, so whatever a slider
    // needs has to arrive through context or typeName. The caller owns the slider it returns.
    std::unique_ptr<ISlider> (*create)(const SliderBuildContext& context, const std::string& typeName);
};

// The set exists only as a template argument; the return type hides it behind ISlider, so callers
// need not know the composed class. Taking this function's address in a row is what instantiates
// SliderComposer for that view and set, so each added row costs compile time and code size once
// per view.
template <typename View, typename Set>
std::unique_ptr<ISlider> CreateComposed(const SliderBuildContext& context, const std::string& typeName)
{
    // Reached without a slider object, so the name belongs to the class side and not to one
    // slider. It is written before Create so that it is already in place while the slider is being
    // built. Each creation writes it again, which is harmless as long as a set has a single row:
    // the text is then the same each time. Two rows sharing one set would overwrite each other's
    // name, also for sliders built earlier. The plain set stores the empty name.
    SliderComposer<View, Set>::ClassTypeName() = typeName;
    // Nothing is caught here, so an error thrown while building passes through
    // CreateWithFeatureSet to its caller.
    return SliderComposer<View, Set>::Create(context, typeName);
}

// The rows of every feature set for one view, in the order they are
// compared: the plain set first (reached only without a type), then "fader"
// and the others. The XML type names are exact and case-sensitive.
// Instantiated once per view, in that view's source file.
template <typename View>
std::span<const SliderTypeRow> FeatureSetRows()
{
    // Static because the returned span points into this array; a plain local would leave it
    // dangling. The first equal name wins, so names must be unique: a repeated name further down
    // would never be reached.
    static const SliderTypeRow rows[] = {
        {"", &CreateComposed<View, NoFeature>},
        {"fader", &CreateComposed<View, Fader>},
        {"double", &CreateComposed<View, Double>},
        {"modulation", &CreateComposed<View, Modulation>},
        {"feedback", &CreateComposed<View, Feedback>},
        {"faderfeedback", &CreateComposed<View, FaderFeedback>},
        {"ghost", &CreateComposed<View, Ghost>},
        {"ghostfader", &CreateComposed<View, GhostFader>},
        {"magnetic", &CreateComposed<View, Magnetic>},
        {"doublemagnetic", &CreateComposed<View, DoubleMagnetic>},
        {"magneticfader", &CreateComposed<View, MagneticFader>},
        {"magneticmodulation", &CreateComposed<View, MagneticModulation>},
        {"magneticmodfader", &CreateComposed<View, MagneticModFader>},
        {"hiddenandvarying", &CreateComposed<View, HiddenAndVarying>},
        {"magnetichiddenandvarying", &CreateComposed<View, MagneticHiddenAndVarying>},
        {"mapped_sensitivity", &CreateComposed<View, MappedSensitivity>},
        {"doubleandmod", &CreateComposed<View, DoubleAndModulation>},
        {"modfader", &CreateComposed<View, ModulationFader>},
        {"doublemodfader", &CreateComposed<View, DoubleModulationFader>},
        {"constrained", &CreateComposed<View, Constrained>},
        {"customreset", &CreateComposed<View, CustomReset>},
        {"customresetfader", &CreateComposed<View, CustomResetFader>},
        {"switch", &CreateComposed<View, Switch>},
        {"discretized", &CreateComposed<View, Discretized>},
        {"discretizedmappedsensitivity", &CreateComposed<View, DiscretizedMappedSensitivity>},
        {"highlight", &CreateComposed<View, Highlight>},
        {"modulationhighlight", &CreateComposed<View, ModulationHighlight>},
        {"modulationhighlightdiscretized", &CreateComposed<View, ModulationHighlightDiscretized>},
        {"magneticmodulationhighlightdiscretized", &CreateComposed<View, MagneticModulationHighlightDiscretized>},
        {"magneticmodulationhighlight", &CreateComposed<View, MagneticModulationHighlight>},
        {"mouseupnotifier", &CreateComposed<View, MouseUpNotifier>},
        {"magneticswitch", &CreateComposed<View, MagneticSwitch>},
        {"magneticfaderswitch", &CreateComposed<View, MagneticFaderSwitch>},
        {"modulationdiscretized", &CreateComposed<View, ModulationDiscretized>},
        {"mousedownparam", &CreateComposed<View, MouseDownParam>},
        {"randomfader", &CreateComposed<View, RandomFader>},
        {"magneticrandomfader", &CreateComposed<View, MagneticRandomFader>},
        {"radomfaderandtooltip", &CreateComposed<View, RandomFaderAndTooltip>},
        {"parametersum", &CreateComposed<View, ParameterSum>},
        {"magneticdiscretized", &CreateComposed<View, MagneticDiscretized>},
        {"magneticfeedback", &CreateComposed<View, MagneticFeedback>},
        {"magnetichiddenandvaryingfeedback", &CreateComposed<View, MagneticHiddenAndVaryingFeedback>},
        {"constrainedfader", &CreateComposed<View, ConstrainedFader>},
        {"magneticconstrainedfader", &CreateComposed<View, MagneticConstrainedFader>},
        {"autofade", &CreateComposed<View, AutoFade>},
        {"autofold", &CreateComposed<View, AutoFold>},
    };
    // The span takes its length from the array type, so adding a row needs no count to be updated.
    // It stays valid after the call and can be kept.
    return rows;
}

// The composed slider of the view and the type row named typeName (the
// plain one for the empty name); null when no row has that name.
template <typename View>
std::unique_ptr<ISlider> CreateWithFeatureSet(const SliderBuildContext& context, const std::string& typeName)
{
    // Whole strings are compared by content, so a longer name is not caught by a row holding its
    // beginning: "magneticmodulationhighlight" passes the "magneticmodulation" row and stops at
    // its own. The empty name stops at the first row and gives the plain set, "autofold" is found
    // only at the last one, and "AutoFold" or "autofold " match none.
    for (const SliderTypeRow& row : FeatureSetRows<View>())
        if (typeName == row.typeName)
            return row.create(context, typeName);
    // No exception is thrown here for an unknown name, so the caller has to test the pointer
    // before using it and report the error itself, where the view's name is known too.
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
