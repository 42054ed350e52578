/*
 * Reads a separator's columns and orientation from XML and makes the copies that stand between
 * items. A declared separator serves as template: Clone makes a bare copy, the caller sets its
 * mIndex, and CopyFrom then gives it look, name and place. The geometry itself comes from
 * PlaceSeparator.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparator.h"

#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparatorPlacement.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

// `shared` is kept as a pointer and handed on to clones, so it must outlive the separator.
MCBSeparator::MCBSeparator(const std::string& name, DeclarativeUI::SShared& shared)
    : SmartComponent(name), mShared(&shared)
{
}

MCBSeparator::~MCBSeparator() = default;

std::unique_ptr<MCBSeparator> MCBSeparator::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    auto separator = std::make_unique<MCBSeparator>(name, shared);
    separator->ReadAttributes(node);
    return separator;
}

void MCBSeparator::ReadAttributes(const xml_tools::Node* node)
{
    const xml_tools::Node* style = mShared->GetStyleNode(node);
    mListNames = mShared->GetAttributeList("list-names", node, style, ";");
    if (mListNames.empty())
        CLog::Log("GUI", 0, "Mandatory attribute ", "list-names", " not found or is empty for component : ",
                  GetComponentName());
    // Read from the node alone: a style does not turn a separator.
    mIsVertical = GetNodeAttributeAsBool("is-vertical", node, nullptr, false, mShared->numericConstants);
}

std::unique_ptr<MCBSeparator> MCBSeparator::Clone() const
{
    // The column names and mIndex are not copied: the copy names no columns and stands at index 0
    // until the caller sets it.
    auto copy = std::make_unique<MCBSeparator>("tmp", *mShared);
    copy->SetRenderContext(GetRenderContext());
    copy->CopyAttributesFrom(*this);
    copy->mIsVertical = mIsVertical;
    return copy;
}

void MCBSeparator::CopyFrom(const MCBSeparator& source, std::int64_t index, float itemHeight, float itemWidth,
                            int itemsPerRow)
{
    mIsVertical = source.mIsVertical;
    // Sets only what differs, each change repainting.
    CopyAttributesFrom(source);
    // `index` goes into the name only; the position comes from mIndex, so a caller sets both to
    // the same row. The orientation is taken over above because PlaceInColumn reads it.
    SetComponentName(SeparatorCopyName(source.GetComponentName(), index));
    PlaceInColumn(source, itemHeight, itemWidth, itemsPerRow);
}

void MCBSeparator::PlaceInColumn(const MCBSeparator& source, float itemHeight, float itemWidth, int itemsPerRow)
{
    // The source's bounds must be unscaled, as the scale is applied here; a copy already placed
    // would be scaled twice.
    setBounds(PlaceSeparator(source.getBounds().toFloat(), GetScale(), mIndex, itemHeight, itemWidth, itemsPerRow,
                             mIsVertical));
    // setBounds does nothing for an unchanged rectangle, so the repaint is asked for separately.
    repaint();
}

}  // namespace Vellmar::DuveZezorizIdo
