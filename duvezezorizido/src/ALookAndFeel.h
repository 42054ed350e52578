#pragma once

#include "duvezezorizido/src/BaseLookAndFeel.h"

#include "basictools/CSingleton.h"

namespace Vellmar::DuveZezorizIdo {

// The process-wide default look-and-feel (empty name). Its "colour" nodes
// change the named colour table, whose ten customisable colours it then
// pushes to its colour identifiers. Deleting it also drops the named colour
// table and the font manager. Message thread; creation and deletion are
// guarded.
class ALookAndFeel : public BaseLookAndFeel, public CSingleton<ALookAndFeel>
{
public:
    ~ALookAndFeel() override;

    bool InitFromXML(const xml_tools::Node* node, DeclarativeUI::BasicShared& context) override;
    using BaseLookAndFeel::InitFromXML;

protected:
    friend class CSingleton<ALookAndFeel>;
    ALookAndFeel();
};

} // namespace Vellmar::DuveZezorizIdo
