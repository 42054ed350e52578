#pragma once

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;
namespace DeclarativeUI {
class SShared;
}

// Where a pop-up or drop-down panel goes relative to another widget of the
// GUI, its reference: on a side of it, inside or outside, with a padding
// (the alignment code), or at explicit coordinates. After the first placement
// x and y are fractions of the parent's size. Message thread.
class ReferencePosition
{
public:
    // Alignment codes: a vertical part (code & 7) ORed with a horizontal part
    // (code & 56); any other value of a part centres along that axis.
    enum Alignment : int32_t
    {
        kAbove = 1,             // "TO": bottom edge at the reference's top
        kInsideBottom = 2,      // "T?": bottom edges aligned
        kBelow = 3,             // "BO": top edge at the reference's bottom
        kInsideTop = 4,         // "B?": top edges aligned
        kLeftOf = 8,            // "LO": right edge at the reference's left
        kInsideRight = 16,      // "L?": right edges aligned
        kInsideLeft = 24,       // "R?": left edges aligned
        kRightOf = 32,          // "RO": left edge at the reference's right
        kCentred = 0,           // "C"
        kNoAlignment = 128,     // "0"
        kVerticalMask = 7,
        kHorizontalMask = 56,
    };

    ReferencePosition() = default;
    virtual ~ReferencePosition() = default;
    ReferencePosition(const ReferencePosition&) = default;
    ReferencePosition& operator=(const ReferencePosition&) = default;

    // Reads the "rf-" attributes (and their older names, each use logged) of
    // the node or its style. The owner fills referenceNames from
    // "rf-container-ref" first and calls this only when it is not empty.
    // Throws CException for a bad alignment, an alignment given together
    // with coordinates and the readers' own errors.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode, const std::string& componentName,
                     DeclarativeUI::SShared& shared);
    // Finds every named reference among root's descendants, in list order;
    // the last one is in force afterwards. Throws for a missing one (the
    // names before it are kept).
    void ResolveReferences(const SmartComponent& root);
    // First placement of the component (which must have a parent): aligned,
    // explicit, or just above the reference with left edges aligned. Throws
    // CException when the result leaves the parent (x and y then stay in
    // pixels); otherwise leaves x and y as fractions of the parent's size.
    void InitRefPosition(const SmartComponent& component);
    // x and y in the parent's pixels from the alignment and the reference's
    // current bounds, kept inside the parent. Nothing without a reference in
    // force or a parent.
    void ApplyAlignment(const SmartComponent& component);

    // Throws CException "bad alignment syntax for reference position: "
    // followed by the quoted text (or pair).
    static int32_t ParseAlignment(const std::string& text);
    static int32_t ParseAlignmentPart(char letter, char modifier);

    bool changePosition = true;
    std::unordered_map<std::string, SmartComponent*> references; // non-owning
    std::string currentReference;
    int32_t alignment = kNoAlignment;
    int32_t paddingX = 0; // unscaled pixels
    int32_t paddingY = 0;
    float x = -1.0f; // -1: not given
    float y = -1.0f;
    // "rf-x" and "rf-y" as read (-1: not given): every placement starts from
    // them, x and y holding the fractions of the last one.
    float configuredX = -1.0f;
    float configuredY = -1.0f;
    std::vector<std::string> referenceNames;
    bool explicitPosition = false;

private:
    // The reference in force; null when none is.
    const SmartComponent* CurrentReference() const;
};

// The base of widgets that place themselves, or their pop-up, with a
// reference position.
class ReferencePositionHandler
{
public:
    virtual ~ReferencePositionHandler() = default;

    ReferencePosition position;
};

} // namespace Vellmar::DuveZezorizIdo
