#pragma once

#include <string_view>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// Every tag UIBuilder::CreateAction knows, in the order of its table.
std::vector<std::string_view> ActionTags();

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
