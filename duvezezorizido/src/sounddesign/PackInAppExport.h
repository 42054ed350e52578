#pragma once

#include <ctime>
#include <string>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The work folder of an in-app export started at that local time:
// "YYYYMMDD_HHhMM", for example "20241105_09h07".
std::string InAppWorkFolderName(const std::tm& localTime);

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
