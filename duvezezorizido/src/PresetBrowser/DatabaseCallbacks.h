#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Row callbacks for Database::Execute (SQLite exec signature). They run on
// the thread of the statement and return 0 to go on.

// argument: std::string*. A one-column row's text is assigned (SQL NULL gives
// the empty text); the last such row wins; other rows are ignored.
int SingleTextCallback(void* argument, int count, char** values, char** names);
// argument: uint32_t** . A one-column row's text read by std::stoul (base 10);
// a text that is not a number throws, which Execute reports as a failure.
int SingleUIntCallback(void* argument, int count, char** values, char** names);
// argument: RowValues*. A negative count takes the row's column count first;
// then the non-NULL values of the first count columns are appended in order.
using RowValues = std::pair<std::vector<std::string>, int32_t*>;
int RowValuesCallback(void* argument, int count, char** values, char** names);
// argument: std::vector<std::string>*. The first column of every row.
int NameListCallback(void* argument, int count, char** values, char** names);

} // namespace Vellmar::DuveZezorizIdo
