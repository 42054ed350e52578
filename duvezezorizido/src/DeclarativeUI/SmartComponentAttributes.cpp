#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

SmartComponent& Widget(AttributesHolder& holder)
{
    return static_cast<SmartComponent&>(holder);
}

const SmartComponent& Widget(const AttributesHolder& holder)
{
    return static_cast<const SmartComponent&>(holder);
}

// An entry over a plain field of the widget: a write that changes the value
// stores it and repaints the widget.
template <typename Field>
AttributeEntry FieldEntry(int32_t kind, const AttributeValue& defaultValue, Field SmartComponent::*field)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = defaultValue;
    entry.getter = [field](const AttributesHolder& holder) {
        if constexpr (std::is_same_v<Field, std::string>)
            return AttributeValue::Referencing(Widget(holder).*field);
        else
            return AttributeValue(Widget(holder).*field);
    };
    entry.setter = [field](AttributesHolder& holder, const AttributeValue& value) {
        Field converted;
        if constexpr (std::is_same_v<Field, std::string>)
            converted = static_cast<const std::string&>(value);
        else
            converted = static_cast<Field>(value);
        SmartComponent& widget = Widget(holder);
        if (widget.*field == converted)
            return;
        widget.*field = converted;
        widget.repaint();
    };
    return entry;
}


// The entries of a drawable set again under the prefix, acting on the set
// that `set` picks from the widget.
template <typename Pick>
void AddPrefixedSet(AttributesDescription& description, const std::string& prefix, Pick set)
{
    const AttributesDescription& own = ADrawable(std::string()).DescribeAttributes();
    for (const auto& [name, source] : own.attributes) {
        AttributeEntry entry = source;
        entry.getter = [set, get = source.getter](const AttributesHolder& holder) {
            return get(set(const_cast<SmartComponent&>(Widget(holder))));
        };
        entry.setter = [set, put = source.setter](AttributesHolder& holder, const AttributeValue& value) {
            put(set(Widget(holder)), value);
        };
        description.Add(prefix + name, std::move(entry));
    }
}

AttributeEntry SetColourEntry(ADrawable& (SmartComponent::*set)(), uint32_t (ADrawable::*get)() const,
                              void (ADrawable::*put)(uint32_t))
{
    return MakeAttributeEntry(
        kAttributeColour, juce::Colour(kTransparentWhite),
        [set, get](const AttributesHolder& holder) {
            return AttributeValue(juce::Colour(((const_cast<SmartComponent&>(Widget(holder)).*set)().*get)()));
        },
        [set, put](AttributesHolder& holder, const AttributeValue& value) {
            ((Widget(holder).*set)().*put)(static_cast<juce::Colour>(value).getARGB());
        });
}

AttributeEntry FlexEntry(int defaultValue, int FlexItemAttributes::*field)
{
    return MakeAttributeEntry(
        kAttributeInt, defaultValue,
        [field](const AttributesHolder& holder) { return AttributeValue(Widget(holder).flexItem.*field); },
        [field](AttributesHolder& holder, const AttributeValue& value) {
            Widget(holder).flexItem.*field = static_cast<int>(value);
        });
}

AttributeEntry ResizeModeEntry(int mode)
{
    return MakeAttributeEntry(
        kAttributeBool, false, [mode](const AttributesHolder& holder) { return AttributeValue(Widget(holder).resizeMode == mode); },
        [mode](AttributesHolder& holder, const AttributeValue& value) {
            if (static_cast<bool>(value))
                Widget(holder).resizeMode = mode;
        });
}

AttributesDescription BuildDescription()
{
    AttributesDescription description = ADrawable(std::string()).DescribeAttributes();
    description.className = "smartcomponent";
    AddPrefixedSet(description, "hover-", [](SmartComponent& widget) -> ADrawable& { return widget.GetHoverSet(); });
    AddPrefixedSet(description, "disable-",
                   [](SmartComponent& widget) -> ADrawable& { return widget.GetDisabledSet(); });

    description.Add("title", MakeAttributeEntry(
                                 kAttributeString, std::string(),
                                 [](const AttributesHolder& holder) {
                                     return AttributeValue::Referencing(Widget(holder).GetName());
                                 },
                                 [](AttributesHolder& holder, const AttributeValue& value) {
                                     Widget(holder).SetComponentName(static_cast<const std::string&>(value));
                                 },
                                 kAttributeNotCopied));
    description.Add("x", MakeAttributeEntry(
                             kAttributeInt, 0, [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).getX()); },
                             [](AttributesHolder& holder, const AttributeValue& value) {
                                 SmartComponent& widget = Widget(holder);
                                 widget.setTopLeftPosition(static_cast<int>(value), widget.getY());
                             }));
    description.Add("y", MakeAttributeEntry(
                             kAttributeInt, 0, [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).getY()); },
                             [](AttributesHolder& holder, const AttributeValue& value) {
                                 SmartComponent& widget = Widget(holder);
                                 widget.setTopLeftPosition(widget.getX(), static_cast<int>(value));
                             }));
    description.Add("w", MakeAttributeEntry(
                             kAttributeInt, 0,
                             [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).getWidth()); },
                             [](AttributesHolder& holder, const AttributeValue& value) {
                                 Widget(holder).SetWidth(static_cast<int>(value));
                             }));
    description.Add("h", MakeAttributeEntry(
                             kAttributeInt, 0,
                             [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).getHeight()); },
                             [](AttributesHolder& holder, const AttributeValue& value) {
                                 Widget(holder).SetHeight(static_cast<int>(value));
                             }));
    description.AddImageAttribute("bg-image").AddImageAttribute("bg-image-hover").AddImageAttribute("disable-bg-image");
    description.Add("bg-image-margin-x", FieldEntry(kAttributeDouble, 0.0, &SmartComponent::imageMarginX));
    description.Add("bg-image-margin-y", FieldEntry(kAttributeDouble, 0.0, &SmartComponent::imageMarginY));
    description.Add("bg-image-corners", FieldEntry(kAttributeBool, false, &SmartComponent::clipImageToOutline));
    description.Add("hover-color", MakeAttributeEntry(
                                       kAttributeColour, juce::Colour(kTransparentWhite),
                                       [](const AttributesHolder& holder) {
                                           return AttributeValue(juce::Colour(Widget(holder).GetHoverSet().GetBackgroundColour()));
                                       },
                                       [](AttributesHolder& holder, const AttributeValue& value) {
                                           Widget(holder).SetHoverColour(static_cast<juce::Colour>(value).getARGB());
                                       }));
    description.Add("disable", MakeAttributeEntry(
                                   kAttributeBool, false,
                                   [](const AttributesHolder& holder) {
                                       return AttributeValue(!Widget(holder).isEnabled());
                                   },
                                   [](AttributesHolder& holder, const AttributeValue& value) {
                                       Widget(holder).setEnabled(!static_cast<bool>(value));
                                   }));
    description.Add("tooltip", FieldEntry(kAttributeString, std::string(), &SmartComponent::tooltip));
    description.Add("react-to-mouse-when-disabled",
                    FieldEntry(kAttributeBool, false, &SmartComponent::reactToMouseWhenDisabled));
    description.Add("bg-disable-color", SetColourEntry(&SmartComponent::GetDisabledSet,
                                                       &ADrawable::GetBackgroundColour,
                                                       &ADrawable::SetBackgroundColour));
    description.Add("text-disable-color", SetColourEntry(&SmartComponent::GetDisabledSet, &ADrawable::GetTextColour,
                                                         &ADrawable::SetTextColour));
    description.Add("border-disable-color", SetColourEntry(&SmartComponent::GetDisabledSet,
                                                           &ADrawable::GetBorderColour, &ADrawable::SetBorderColour));
    description.Add("url", MakeAttributeEntry(
                               kAttributeString, std::string(),
                               [](const AttributesHolder& holder) {
                                   return AttributeValue::Referencing(Widget(holder).GetURL());
                               },
                               [](AttributesHolder& holder, const AttributeValue& value) {
                                   Widget(holder).SetURL(static_cast<const std::string&>(value));
                               }));
    description.Add("tooltip-delay-ms", FieldEntry(kAttributeInt, 350, &SmartComponent::tooltipDelayMs));
    description.Add("check-bounds", FieldEntry(kAttributeBool, true, &SmartComponent::checkBounds));
    description.Add("should-save-bounds", MakeAttributeEntry(
                                              kAttributeBool, true,
                                              [](const AttributesHolder& holder) {
                                                  return AttributeValue(Widget(holder).GetShouldSaveBounds());
                                              },
                                              [](AttributesHolder& holder, const AttributeValue& value) {
                                                  Widget(holder).SetShouldSaveBounds(static_cast<bool>(value));
                                              }));
    description.Add("alpha-hit-test", MakeAttributeEntry(
                                          kAttributeBool, true,
                                          [](const AttributesHolder& holder) {
                                              return AttributeValue(!Widget(holder).noAlphaHitTest);
                                          },
                                          [](AttributesHolder& holder, const AttributeValue& value) {
                                              Widget(holder).noAlphaHitTest = !static_cast<bool>(value);
                                          }));
    description.Add("alpha-hit-test-threshold",
                    FieldEntry(kAttributeDouble, 64.0 / 255.0, &SmartComponent::alphaHitTestThreshold));
    description.Add("intercept-mouse", MakeAttributeEntry(
                                           kAttributeBool, true,
                                           [](const AttributesHolder& holder) {
                                               bool self = false;
                                               bool children = false;
                                               Widget(holder).getInterceptsMouseClicks(self, children);
                                               return AttributeValue(self);
                                           },
                                           [](AttributesHolder& holder, const AttributeValue& value) {
                                               SmartComponent& widget = Widget(holder);
                                               bool self = false;
                                               bool children = false;
                                               widget.getInterceptsMouseClicks(self, children);
                                               widget.setInterceptsMouseClicks(static_cast<bool>(value), children);
                                           }));
    description.Add("allow-click-on-children", MakeAttributeEntry(
                                                   kAttributeBool, false,
                                                   [](const AttributesHolder& holder) {
                                                       bool self = false;
                                                       bool children = false;
                                                       Widget(holder).getInterceptsMouseClicks(self, children);
                                                       return AttributeValue(children);
                                                   },
                                                   [](AttributesHolder& holder, const AttributeValue& value) {
                                                       SmartComponent& widget = Widget(holder);
                                                       bool self = false;
                                                       bool children = false;
                                                       widget.getInterceptsMouseClicks(self, children);
                                                       widget.setInterceptsMouseClicks(self, static_cast<bool>(value));
                                                   }));
    description.Add("hide", MakeAttributeEntry(
                                kAttributeBool, false,
                                [](const AttributesHolder& holder) { return AttributeValue(!Widget(holder).IsShown()); },
                                [](AttributesHolder& holder, const AttributeValue& value) {
                                    Widget(holder).CloseOrOpen(static_cast<bool>(value) ? 1 : 0);
                                }));
    description.Add("is-resizing", MakeAttributeEntry(
                                       kAttributeBool, true,
                                       [](const AttributesHolder& holder) {
                                           return AttributeValue(Widget(holder).resizeMode != 0);
                                       },
                                       [](AttributesHolder& holder, const AttributeValue& value) {
                                           Widget(holder).resizeMode = static_cast<bool>(value) ? 1 : 0;
                                       }));
    description.Add("using-scale", ResizeModeEntry(2));
    description.Add("using-desktop-scale", ResizeModeEntry(3));
    description.Add("save-buffer-to-image", MakeAttributeEntry(
                                                kAttributeBool, false,
                                                [](const AttributesHolder& holder) {
                                                    return AttributeValue(Widget(holder).IsBufferedToImage());
                                                },
                                                [](AttributesHolder& holder, const AttributeValue& value) {
                                                    Widget(holder).setBufferedToImage(static_cast<bool>(value));
                                                }));
    description.Add("is-opaque", MakeAttributeEntry(
                                     kAttributeBool, false,
                                     [](const AttributesHolder& holder) { return AttributeValue(Widget(holder).isOpaque()); },
                                     [](AttributesHolder& holder, const AttributeValue& value) {
                                         Widget(holder).setOpaque(static_cast<bool>(value));
                                     }));
    description.Add("fit-height-to-text", MakeAttributeEntry(
                                              kAttributeBool, false,
                                              [](const AttributesHolder& holder) {
                                                  return AttributeValue(Widget(holder).fitHeightToText);
                                              },
                                              [](AttributesHolder& holder, const AttributeValue& value) {
                                                  SmartComponent& widget = Widget(holder);
                                                  widget.fitHeightToText = static_cast<bool>(value);
                                                  if (widget.fitHeightToText)
                                                      widget.fitWidthToText = false;
                                              }));
    description.Add("fit-width-to-text", MakeAttributeEntry(
                                             kAttributeBool, false,
                                             [](const AttributesHolder& holder) {
                                                 return AttributeValue(Widget(holder).fitWidthToText);
                                             },
                                             [](AttributesHolder& holder, const AttributeValue& value) {
                                                 SmartComponent& widget = Widget(holder);
                                                 widget.fitWidthToText = static_cast<bool>(value);
                                                 if (widget.fitWidthToText)
                                                     widget.fitHeightToText = false;
                                             }));
    description.Add("padding-for-fit-to-text", FieldEntry(kAttributeInt, 0, &SmartComponent::fitTextPadding));
    description.Add("flex", FlexEntry(-1, &FlexItemAttributes::flex));
    description.Add("flex-order", FlexEntry(0, &FlexItemAttributes::order));
    description.Add("flex-margin-left", FlexEntry(0, &FlexItemAttributes::marginLeft));
    description.Add("flex-margin-right", FlexEntry(0, &FlexItemAttributes::marginRight));
    description.Add("flex-margin-top", FlexEntry(0, &FlexItemAttributes::marginTop));
    description.Add("flex-margin-bottom", FlexEntry(0, &FlexItemAttributes::marginBottom));
    description.Add("min-width", FlexEntry(0, &FlexItemAttributes::minWidth));
    description.Add("max-width", FlexEntry(-1, &FlexItemAttributes::maxWidth));
    description.Add("min-height", FlexEntry(0, &FlexItemAttributes::minHeight));
    description.Add("max-height", FlexEntry(-1, &FlexItemAttributes::maxHeight));
    description.Add("align-self", FlexEntry(0, &FlexItemAttributes::alignSelf));
    description.Add("force-scale-resize", MakeAttributeEntry(
                                              kAttributeBool, true,
                                              [](const AttributesHolder& holder) {
                                                  return AttributeValue(Widget(holder).flexItem.forceScaleResize);
                                              },
                                              [](AttributesHolder& holder, const AttributeValue& value) {
                                                  Widget(holder).flexItem.forceScaleResize = static_cast<bool>(value);
                                              }));
    description.Add("bring-to-front-on-click", MakeAttributeEntry(
                                                   kAttributeBool, false,
                                                   [](const AttributesHolder& holder) {
                                                       return AttributeValue(Widget(holder).isBroughtToFrontOnMouseClick());
                                                   },
                                                   [](AttributesHolder& holder, const AttributeValue& value) {
                                                       Widget(holder).setBroughtToFrontOnMouseClick(static_cast<bool>(value));
                                                   }));
    description.Add("juceRepaintOnMouseActivity", MakeAttributeEntry(
                                                      kAttributeBool, false,
                                                      [](const AttributesHolder& holder) {
                                                          return AttributeValue(Widget(holder).GetRepaintsOnMouseActivity());
                                                      },
                                                      [](AttributesHolder& holder, const AttributeValue& value) {
                                                          Widget(holder).SetRepaintsOnMouseActivity(static_cast<bool>(value));
                                                      }));
    return description;
}

} // namespace

const AttributesDescription& SmartComponent::DescribeAttributes() const
{
    // A function-local static: concurrent first callers wait for the one
    // that builds it.
    static const AttributesDescription description = BuildDescription();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
