#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Tutorials/TutoDescription.h"
#include "duvezezorizido/src/Tutorials/TutoTextFormat.h"

#include "basictools/xml/xml_tools.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "tuto_text_display": the running step's text items one below the other,
// each in the format of its style, images ("image" style) at the display's
// width. Its height follows its content. Message thread.
class TutoTextDisplay : public SmartComponent
{
public:
    // Default formats, then those of the node's style children; throws the
    // shared reader's CException for a format missing a required attribute.
    static std::unique_ptr<TutoTextDisplay> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);
    explicit TutoTextDisplay(const std::string& name);
    ~TutoTextDisplay() override;

    // Rebuilds the children from mTexts; an empty mTexts keeps the previous ones.
    void BuildTexts();
    void UpdateChildrenBounds() override { BuildTexts(); }

    std::vector<TutoText> mTexts; // set by the runner
    std::array<TutoDisplayTextFormat, kTutoTextStyleCount> mFormats;
    // Of every text: horizontally justified.
    static constexpr int kHorizontallyJustified = 64;

private:
    bool mBuilding = false; // the height change of a rebuild does not rebuild again
};

} // namespace Vellmar::DuveZezorizIdo
