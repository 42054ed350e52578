#pragma once

#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The XML attributes of the filter lists, read once per element and copied
// into the widget. Colours are ARGB; kFilledUnsetColour means not set.
struct FilledComponentAttributes
{
    static constexpr uint32_t kFilledUnsetColour = 0x00FFFFFFu;

    // What the lists do with items that do not match the other filters.
    enum NotMatching : int32_t
    {
        kShow = 0,
        kObscure = 1,
        kHide = 2,
    };

    int32_t elemByRow = 0; // 0 or less: flowing layout
    int32_t maxRows = 0;   // above 0: paging
    int32_t padding = 0;   // pixels before zoom
    bool bottomPadding = false;
    int32_t itemRoundedCornersSize = 0;
    int32_t itemBorderThickness = 0;
    uint32_t itemActiveColor = kFilledUnsetColour;
    uint32_t textColorHover = kFilledUnsetColour;
    uint32_t textColorActive = kFilledUnsetColour;
    uint32_t borderColorActive = kFilledUnsetColour;
    uint32_t borderHoverColor = kFilledUnsetColour;
    uint32_t itemHoverColor = kFilledUnsetColour;
    uint32_t hoverActiveColor = kFilledUnsetColour;
    uint32_t itemBgColor = kFilledUnsetColour;
    uint32_t itemDisableColor = kFilledUnsetColour;
    uint32_t itemBgDisableColor = kFilledUnsetColour;
    uint32_t itemBorderDisableColor = kFilledUnsetColour;
    uint32_t titleTextColor = kFilledUnsetColour;
    uint32_t titleTextSelectedColor = kFilledUnsetColour;
    std::string itemBgImgOn;
    std::string itemBgImgOff;
    std::string itemBgImgOnHover;
    std::string itemBgImgOffHover;
    std::string itemBgImgDisable;
    std::string defaultSelected;
    bool lastElement = false;
    std::string lastElementName;
    int32_t notMatching = kObscure;
    ButtonIconAttributes icon;
    int32_t itemH = 0; // pixels before zoom; required in XML
    bool multipleSelection = true;
    bool multipleSelectionUsingCommand = true;
    bool enableIcon = false;
    int32_t nbCharBeforeEllipsize = 0;
    bool dynamicWidth = false;
    bool displayTitleOutOfElement = false;
    std::string titleBounds; // "x,y,w,h" in pixels before zoom
    float titleFontsizeRatio = 1.0f;
    int32_t titleJustification = 36;
    bool elementResize = false;
    std::string elementBounds; // "x,y,w,h" in pixels before zoom
    std::string imagePath;
    std::string imageType = "png";
    bool separator = false;
    bool cross = false;
    uint32_t separatorColor = kFilledUnsetColour;
    float highlightAlpha = 0.6f; // 0 to 1
    bool previewPanel = false;
    bool closeOnClick = true;
    bool isTitleButton = false;
    bool adaptToChildrenWidth = false;
    // The build the element was read in (not owned; null for lists made in
    // code): the loaded list takes the editor's popups from its components.
    DeclarativeUI::SShared* buildContext = nullptr;
};

} // namespace Vellmar::DuveZezorizIdo
