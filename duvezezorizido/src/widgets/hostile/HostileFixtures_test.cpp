#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

namespace Vellmar::DuveZezorizIdo::hostiletest {

FixtureFamily WidgetFixtureFamilies()
{
    FixtureFamily all;
    for (const FixtureFamily* family : {&EditorFixtures(), &ViewFixtures(), &BrowserFixtures()}) {
        all.fixtures.insert(family->fixtures.begin(), family->fixtures.end());
        all.leftOut.insert(family->leftOut.begin(), family->leftOut.end());
    }
    return all;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
