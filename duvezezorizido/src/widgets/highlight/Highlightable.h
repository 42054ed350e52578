#pragma once

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// A widget whose highlighted range a highlight container drives: it names
// the data parameter that stores the range and adds or removes the range.
// Message thread.
class Highlightable
{
public:
    virtual ~Highlightable() = default;

    // The id of the parameter holding the range.
    virtual int32_t GetHighlightParamId() = 0;
    // Creates a default range at the widget's value when there is none.
    virtual void CreateDefaultHighlight() = 0;
    virtual void RemoveHighlight() = 0;

    // CreateDefaultHighlight under its other name.
    void AddDefaultHighlight() { CreateDefaultHighlight(); }
};

} // namespace Vellmar::DuveZezorizIdo
