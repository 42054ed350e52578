/*
 * Draws a phaser's magnitude curve from the cutoff and an even stage count. Create reads the
 * parameter ids and titles, constructs the screen and only then reads the node's attributes. The
 * stage count arrives through OnOtherParamChanged when "Order" is declared, or through the
 * "SetOrder" slot when it isn't, and both mark the curve dirty only on a real change.
 * ComputeResponse turns the stored count into decibels.
 */
#include "duvezezorizido/src/widgets/filterScreen/PhaserFilterScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

PhaserFilterScreen::PhaserFilterScreen(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : IFilterScreen(name, generator, {"Order"}, paramIds, titles)
{
}

std::unique_ptr<PhaserFilterScreen> PhaserFilterScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<PhaserFilterScreen>(name, shared.parameterControllerGenerator,
                                                       parameters.paramIds, parameters.paramTitles);
    screen->ReadAttributes(node, shared);
    return screen;
}

bool PhaserFilterScreen::CreateSlot(const std::string& name)
{
    // RoleId gives -1 for an undeclared role, so the slot exists only where no parameter could
    // overwrite its value. It takes the stage count itself, not an index: 6 means six stages.
    if (name == "SetOrder" && RoleId(kOrder) == -1) {
        RegisterSlot<void(int)>(name, [this](int newOrder) {
            if (newOrder == order)
                return;
            order = newOrder;
            dirty = true;
            RequestRepaint();
        });
        return true;
    }
    return IFilterScreen::CreateSlot(name);
}

void PhaserFilterScreen::ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out)
{
    const double fc = cutoff;
    for (size_t i = 0; i < std::min(frequencyList.size(), out.size()); ++i) {
        const double f = frequencyList[i];
        // phi falls from pi at 0 Hz through pi / 2 at the cutoff to 0 far above it. atan2 keeps it
        // in that range and copes with the zero second argument at the cutoff, where a plain
        // division would fail.
        const double phi = std::atan2(2.0 * fc * f, f * f - fc * fc);
        // The sum is 2 at a peak, 3.0103 - 2.9897 = 0.02 dB, and 0 at a notch, which gives
        // -infinity. An order of n has n / 2 notches. The initial order of 0 makes the cosine 1
        // everywhere, a flat line.
        out[i] = static_cast<float>(10.0 * std::log10(std::cos(order * phi) + 1.0) - 2.9896998);
    }
}

void PhaserFilterScreen::OnOtherParamChanged(int32_t paramId, bool& isDirty)
{
    if (paramId != RoleId(kOrder))
        return;
    const int value = 2 * GetParameterController(paramId).GetItemIndex() + 2;
    if (value != order) {
        order = value;
        isDirty = true;
    }
}

} // namespace Vellmar::DuveZezorizIdo
