#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The line or shape between the items of a multi-column browser's columns
// ("mcbseparator"). Declared as a browser's child it is a template: the
// browser gives each column it names a copy, and the column places further
// copies after its rows. It only draws its drawable set. Message thread.
class MCBSeparator : public SmartComponent
{
public:
    MCBSeparator(const std::string& name, DeclarativeUI::SShared& shared);
    ~MCBSeparator() override;

    static std::unique_ptr<MCBSeparator> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // "list-names" (';', node then style; empty is logged and accepted) and
    // "is-vertical" ("0", "false", "1", "true", else CException).
    void ReadAttributes(const xml_tools::Node* node);

    // A copy named "tmp" with the template's look and orientation, no column
    // names and index 0; it scales as the template does.
    std::unique_ptr<MCBSeparator> Clone() const;
    // Takes over the template's look and orientation, takes the template's
    // name ("<name>_<index>" for an index other than -1) and places itself.
    void CopyFrom(const MCBSeparator& source, std::int64_t index, float itemHeight, float itemWidth,
                  int itemsPerRow);
    // Bounds from the template's, scaled, after row mIndex of a column of
    // itemsPerRow items (-1 or 0: the scaled template bounds).
    void PlaceInColumn(const MCBSeparator& source, float itemHeight, float itemWidth, int itemsPerRow);

    std::vector<std::string> mListNames;
    std::uint64_t mIndex = 0;  // the row a placed copy follows
    bool mIsVertical = false;  // between the items of a grid row, else between rows

private:
    DeclarativeUI::SShared* mShared;  // not owned, kept for copies
};

}  // namespace Vellmar::DuveZezorizIdo
