/*
 * Maps a (source, destination) pair to a parameter id and turns changes of one flag parameter into
 * a hook call. Both work on the list built from the role names, whose order has to match the Entry
 * enum, since entries are looked up by those constants.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationMatrixParamController.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

const std::vector<std::string>& ModulationMatrixParamController::RoleNames()
{
    static const std::vector<std::string> names = {
        "first-amount",    "first-activated", "first-curve",  "first-source-activated",    "first-min-range",
        "first-max-range", "dest-names",      "preset-loading", "__internal-param-getter__"};
    return names;
}

ModulationMatrixParamController::ModulationMatrixParamController(
    DeclarativeUI::IParameterControllerGenerator* generator, SmartComponent* editor,
    const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, uint32_t nbDestIn, uint32_t nbSrcIn)
    : IViewControlledWithParamList(generator, editor, RoleNames(), paramIds, titles), nbDest(nbDestIn), nbSrc(nbSrcIn)
{
}

ModulationMatrixParamController::~ModulationMatrixParamController() = default;

int32_t ModulationMatrixParamController::GetParamIndex(int32_t base, int64_t source, int64_t destination) const
{
    // Tested before the ranges, so an undefined block gives -1 without a log entry.
    if (base == -1)
        return -1;
    if (source < 0 || static_cast<uint64_t>(source) >= nbSrc) {
        CLog::Log("param", 4, "ModulationMatrixParamController: out of range src index.");
        return -1;
    }
    if (destination < 0 || static_cast<uint64_t>(destination) >= nbDest) {
        CLog::Log("param", 4, "ModulationMatrixParamController: out of range dest index.");
        return -1;
    }
    // Sources vary fastest: with base 100 and 4 sources, destination 0 takes 100 to 103, and
    // source 2 of destination 3 is 100 + 4 x 3 + 2 = 114.
    return static_cast<int32_t>(static_cast<int64_t>(base) + static_cast<int64_t>(nbSrc) * destination + source);
}

void ModulationMatrixParamController::UpdateViewFromModel(int32_t paramId)
{
    // An undeclared flag is -1 and has to be ruled out first, or a paramId of -1 would match it.
    const int32_t flag = paramList[kPresetLoading];
    if (flag == -1 || paramId != flag)
        return;
    const ParamEntry& entry = GetEntries()[kPresetLoading];
    // A value of exactly 0.5 counts as not loading.
    if (entry.controller)
        OnPresetLoading(entry.controller->GetValue() > 0.5f);
}

} // namespace Vellmar::DuveZezorizIdo
