#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/WithAutoFade.h"
#include "duvezezorizido/src/widgets/sliders/features/WithAutoFoldFader.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFeedback.h"
#include "duvezezorizido/src/widgets/sliders/features/WithGhost.h"
#include "duvezezorizido/src/widgets/sliders/features/WithHideOnDefaultValue.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMagnetism.h"
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"
#include "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam.h"
#include "duvezezorizido/src/widgets/sliders/features/WithVaryingColor.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

// The feature sets a slider's "type" attribute names. One alias per set
// (its features in the order the composed slider consults them) and one row
// per set in FeatureSetRows. A row that waits for a feature not built yet
// stays commented out: its type then gives the unknown-slider error.
// Include a feature's header here when its first row is enabled.

namespace Vellmar::DuveZezorizIdo {

using NoFeature = FeatureSet<WithNoFeature>;
using AutoFade = FeatureSet<WithAutoFade>;
using AutoFold = FeatureSet<WithAutoFoldFader>;
// using Constrained = FeatureSet<WithParamConstrainer>;
// using ConstrainedFader = FeatureSet<WithParamConstrainer, WithFader>;
// using CustomReset = FeatureSet<WithCustomResetValue>;
// using CustomResetFader = FeatureSet<WithCustomResetValue, WithFader>;
// using Discretized = FeatureSet<WithDiscretization>;
// using DiscretizedMappedSensitivity = FeatureSet<WithDiscretization, WithMappedSensitivity>;
using Double = FeatureSet<WithSecondaryParam>;
using DoubleAndModulation = FeatureSet<WithModulationDisplay, WithSecondaryParam>;
using DoubleMagnetic = FeatureSet<WithSecondaryParam, WithMagnetism>;
using DoubleModulationFader = FeatureSet<WithModulationDisplay, WithFader, WithSecondaryParam>;
using Fader = FeatureSet<WithFader>;
using FaderFeedback = FeatureSet<WithFeedback, WithFader>;
using Feedback = FeatureSet<WithFeedback>;
using Ghost = FeatureSet<WithGhost>;
// using GhostFader = FeatureSet<WithGhost, WithFader, WithDiscretization>;
using HiddenAndVarying = FeatureSet<WithHideOnDefaultValue, WithVaryingColor>;
// using Highlight = FeatureSet<WithHighlightedRegion>;
using Magnetic = FeatureSet<WithMagnetism>;
// using MagneticConstrainedFader = FeatureSet<WithMagnetism, WithParamConstrainer, WithFader>;
// using MagneticDiscretized = FeatureSet<WithMagnetism, WithDiscretization>;
using MagneticFader = FeatureSet<WithMagnetism, WithFader>;
// using MagneticFaderSwitch = FeatureSet<WithMagnetism, WithFader, WithSwitch>;
using MagneticFeedback = FeatureSet<WithMagnetism, WithFeedback>;
using MagneticHiddenAndVarying = FeatureSet<WithMagnetism, WithHideOnDefaultValue, WithVaryingColor>;
using MagneticHiddenAndVaryingFeedback =
    FeatureSet<WithMagnetism, WithHideOnDefaultValue, WithVaryingColor, WithFeedback>;
using MagneticModFader = FeatureSet<WithMagnetism, WithModulationDisplay, WithFader>;
using MagneticModulation = FeatureSet<WithMagnetism, WithModulationDisplay>;
// using MagneticModulationHighlight = FeatureSet<WithMagnetism, WithModulationDisplay, WithHighlightedRegion>;
// using MagneticModulationHighlightDiscretized =
//     FeatureSet<WithModulationDisplay, WithHighlightedRegion, WithDiscretization, WithMagnetism>;
// using MagneticRandomFader = FeatureSet<WithMagnetism, WithFaderRandom>;
// using MagneticSwitch = FeatureSet<WithMagnetism, WithSwitch>;
// using MappedSensitivity = FeatureSet<WithMappedSensitivity>;
using ModulationFader = FeatureSet<WithModulationDisplay, WithFader>;
using Modulation = FeatureSet<WithModulationDisplay>;
// using ModulationDiscretized = FeatureSet<WithModulationDisplay, WithDiscretization>;
// using ModulationHighlight = FeatureSet<WithModulationDisplay, WithHighlightedRegion>;
// using ModulationHighlightDiscretized = FeatureSet<WithModulationDisplay, WithHighlightedRegion, WithDiscretization>;
// using MouseDownParam = FeatureSet<WithMouseDownParam>;
// using MouseUpNotifier = FeatureSet<WithNotifyOnMouseUp>;
// using ParameterSum = FeatureSet<WithParamSum>;
// using RandomFaderAndTooltip = FeatureSet<WithFaderRandomAndTooltip>;
// using RandomFader = FeatureSet<WithFaderRandom>;
// using Switch = FeatureSet<WithSwitch>;

// One feature set of one view: its XML type name and the composed class's
// create function.
struct SliderTypeRow
{
    const char* typeName;
    std::unique_ptr<ISlider> (*create)(const SliderBuildContext& context, const std::string& typeName);
};

template <typename View, typename Set>
std::unique_ptr<ISlider> CreateComposed(const SliderBuildContext& context, const std::string& typeName)
{
    return SliderComposer<View, Set>::Create(context, typeName);
}

// The rows of every feature set for one view; the XML type names are exact
// and case-sensitive. Instantiated once per view, in that view's source file.
template <typename View>
std::span<const SliderTypeRow> FeatureSetRows()
{
    static const SliderTypeRow rows[] = {
        {"", &CreateComposed<View, NoFeature>},
        {"autofade", &CreateComposed<View, AutoFade>},
        {"autofold", &CreateComposed<View, AutoFold>},
        // {"constrained", &CreateComposed<View, Constrained>}, // waits for WithParamConstrainer
        // {"constrainedfader", &CreateComposed<View, ConstrainedFader>}, // waits for WithParamConstrainer, WithFader
        // {"customreset", &CreateComposed<View, CustomReset>}, // waits for WithCustomResetValue
        // {"customresetfader", &CreateComposed<View, CustomResetFader>}, // waits for WithCustomResetValue, WithFader
        // {"discretized", &CreateComposed<View, Discretized>}, // waits for WithDiscretization
        // {"discretizedmappedsensitivity", &CreateComposed<View, DiscretizedMappedSensitivity>}, // waits for WithDiscretization, WithMappedSensitivity
        {"double", &CreateComposed<View, Double>},
        {"doubleandmod", &CreateComposed<View, DoubleAndModulation>},
        {"doublemagnetic", &CreateComposed<View, DoubleMagnetic>},
        {"doublemodfader", &CreateComposed<View, DoubleModulationFader>},
        {"fader", &CreateComposed<View, Fader>},
        {"faderfeedback", &CreateComposed<View, FaderFeedback>},
        {"feedback", &CreateComposed<View, Feedback>},
        {"ghost", &CreateComposed<View, Ghost>},
        // {"ghostfader", &CreateComposed<View, GhostFader>}, // waits for WithGhost, WithFader, WithDiscretization
        {"hiddenandvarying", &CreateComposed<View, HiddenAndVarying>},
        // {"highlight", &CreateComposed<View, Highlight>}, // waits for WithHighlightedRegion
        {"magnetic", &CreateComposed<View, Magnetic>},
        // {"magneticconstrainedfader", &CreateComposed<View, MagneticConstrainedFader>}, // waits for WithMagnetism, WithParamConstrainer, WithFader
        // {"magneticdiscretized", &CreateComposed<View, MagneticDiscretized>}, // waits for WithMagnetism, WithDiscretization
        {"magneticfader", &CreateComposed<View, MagneticFader>},
        // {"magneticfaderswitch", &CreateComposed<View, MagneticFaderSwitch>}, // waits for WithMagnetism, WithFader, WithSwitch
        {"magneticfeedback", &CreateComposed<View, MagneticFeedback>},
        {"magnetichiddenandvarying", &CreateComposed<View, MagneticHiddenAndVarying>},
        {"magnetichiddenandvaryingfeedback", &CreateComposed<View, MagneticHiddenAndVaryingFeedback>},
        {"magneticmodfader", &CreateComposed<View, MagneticModFader>},
        {"magneticmodulation", &CreateComposed<View, MagneticModulation>},
        // {"magneticmodulationhighlight", &CreateComposed<View, MagneticModulationHighlight>}, // waits for WithMagnetism, WithModulationDisplay, WithHighlightedRegion
        // {"magneticmodulationhighlightdiscretized", &CreateComposed<View, MagneticModulationHighlightDiscretized>}, // waits for WithModulationDisplay, WithHighlightedRegion, WithDiscretization, WithMagnetism
        // {"magneticrandomfader", &CreateComposed<View, MagneticRandomFader>}, // waits for WithMagnetism, WithFaderRandom
        // {"magneticswitch", &CreateComposed<View, MagneticSwitch>}, // waits for WithMagnetism, WithSwitch
        // {"mapped_sensitivity", &CreateComposed<View, MappedSensitivity>}, // waits for WithMappedSensitivity
        {"modfader", &CreateComposed<View, ModulationFader>},
        {"modulation", &CreateComposed<View, Modulation>},
        // {"modulationdiscretized", &CreateComposed<View, ModulationDiscretized>}, // waits for WithModulationDisplay, WithDiscretization
        // {"modulationhighlight", &CreateComposed<View, ModulationHighlight>}, // waits for WithModulationDisplay, WithHighlightedRegion
        // {"modulationhighlightdiscretized", &CreateComposed<View, ModulationHighlightDiscretized>}, // waits for WithModulationDisplay, WithHighlightedRegion, WithDiscretization
        // {"mousedownparam", &CreateComposed<View, MouseDownParam>}, // waits for WithMouseDownParam
        // {"mouseupnotifier", &CreateComposed<View, MouseUpNotifier>}, // waits for WithNotifyOnMouseUp
        // {"parametersum", &CreateComposed<View, ParameterSum>}, // waits for WithParamSum
        // {"radomfaderandtooltip", &CreateComposed<View, RandomFaderAndTooltip>}, // waits for WithFaderRandomAndTooltip
        // {"randomfader", &CreateComposed<View, RandomFader>}, // waits for WithFaderRandom
        // {"switch", &CreateComposed<View, Switch>}, // waits for WithSwitch
    };
    return rows;
}

// The composed slider of the view and the type row named typeName; null
// when no row has that name.
template <typename View>
std::unique_ptr<ISlider> CreateWithFeatureSet(const SliderBuildContext& context, const std::string& typeName)
{
    for (const SliderTypeRow& row : FeatureSetRows<View>())
        if (typeName == row.typeName)
            return row.create(context, typeName);
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
