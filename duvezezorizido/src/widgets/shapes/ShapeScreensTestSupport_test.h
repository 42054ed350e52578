#pragma once

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <string>

namespace Vellmar::DuveZezorizIdo::shapetest {

// A screen of the tag, 106 x 100 at the root's origin (usable width 100 at
// scale 1), its env-type on parameter 1 (nine items), env-param on 2 and
// env-param-cont on 3 unless the declarations are given.
struct ShapeTree : widgettest::BoundTree
{
    static std::string Declarations()
    {
        return R"(<multiple_params title="env-type" param="1"/><multiple_params title="env-param" param="2"/>)"
               R"(<multiple_params title="env-param-cont" param="3"/>)";
    }
    ShapeTree(const std::string& tag, const std::string& attributes, const std::string& declarations = Declarations())
        : widgettest::BoundTree("<" + tag + R"( title="Shape" x="0" y="0" w="106" h="100" bg-color="FFFF0000" )"
                                + attributes + ">" + declarations + "</" + tag + ">")
    {
        parameters.params[1].items = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    }
    widgettest::FakeParameter& Param(int id) { return parameters.params[id]; }
    // The env-type item (of nine) and the amount, passed to the screen.
    template <typename Screen>
    void Select(Screen& screen, int item, float amount)
    {
        Param(1).value = static_cast<float>(item) / 8.0f;
        Param(2).value = amount;
        screen.UpdateViewFromModel(1);
        screen.UpdateViewFromModel(2);
    }
};

} // namespace Vellmar::DuveZezorizIdo::shapetest
