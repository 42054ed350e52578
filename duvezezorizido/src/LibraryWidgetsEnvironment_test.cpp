// The library's widgets registered before any test, as the product does
// before it builds a GUI: the builder's tests find every widget tag. A file
// without tests of its own, so that every test tree keeps it.

#include "duvezezorizido/src/LibraryWidgets.h"

#include <gtest/gtest.h>

namespace {

class LibraryWidgetsEnvironment : public testing::Environment
{
public:
    void SetUp() override { Vellmar::DuveZezorizIdo::RegisterLibraryWidgets(); }
};

[[maybe_unused]] testing::Environment* const kLibraryWidgets =
    testing::AddGlobalTestEnvironment(new LibraryWidgetsEnvironment);

} // namespace
