/*
 * Recolours a slider's background when the parameter it displays changes. DescribeAttributes lists
 * the XML attributes as ordered steps, SetAttributes runs them, and the last step derives spread
 * from the three alpha numbers. OnParamChanged passes the value and the current background to
 * ColourFor and stores the result as the new background. That background is both input and output,
 * so in alpha mode its red, green and blue carry over from change to change while the alpha is
 * replaced.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithVaryingColor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithVaryingColorSource = "duvezezorizido/src/widgets/sliders/features/WithVaryingColor";

// An amount of 0 gives from and 1 gives to; it must stay within 0..1 for the sum to fit a byte.
// The cast drops the fraction: halfway from 0x80 to 0xFF is 191.5, which becomes 191 (0xBF).
uint8_t Blend(uint8_t from, uint8_t to, float amount)
{
    return static_cast<uint8_t>(static_cast<float>(from) * (1.0f - amount) + static_cast<float>(to) * amount);
}
} // namespace

// The order of the declarations matters: the max-alpha check compares with the minAlpha read just
// before it, and the spread step needs all three numbers.
void WithVaryingColor::DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithVaryingColor>& access,
                                          const ConstFeatureAccess<WithVaryingColor>& constAccess)
{
    using Feature = WithVaryingColor;
    const FieldAccess<Feature> fields(access, constAccess);
    const auto prefix = [](Feature& feature) {
        return "(" + feature.GetSlider().GetComponentName() + ") WithVaryingColor: ";
    };
    // Absent: the default, whatever the feature held; each is checked as read.
    DeclareFeatureAttribute<Feature>(list, "min-alpha", FloatFieldEntry(0.5f, fields, &Feature::minAlpha),
                                     XmlForm::kDecimal, AttributeValue(0.5f),
                                     [prefix](Feature& feature, XmlAttributeReader& read) {
                                         // The check is a negated comparison so that a NaN would
                                         // fail as well.
                                         feature.minAlpha = read.Decimal("min-alpha", 0.5f);
                                         // Above 1 it fails as max-alpha, which may not lie below it.
                                         if (!(feature.minAlpha >= 0.0f))
                                             throw CException(prefix(feature) + "Invalid min alpha",
                                                              kWithVaryingColorSource, __LINE__);
                                     });
    DeclareFeatureAttribute<Feature>(list, "max-alpha", FloatFieldEntry(1.0f, fields, &Feature::maxAlpha),
                                     XmlForm::kDecimal, AttributeValue(1.0f),
                                     [prefix](Feature& feature, XmlAttributeReader& read) {
                                         feature.maxAlpha = read.Decimal("max-alpha", 1.0f);
                                         // Together with the check on min-alpha this leaves 0 <=
                                         // minAlpha <= maxAlpha <= 1. A min-alpha of 1.5 with no
                                         // max-alpha ends here, as 1.0 >= 1.5 is false.
                                         if (!(feature.maxAlpha <= 1.0f && feature.maxAlpha >= feature.minAlpha))
                                             throw CException(prefix(feature) + "Invalid max alpha",
                                                              kWithVaryingColorSource, __LINE__);
                                     });
    DeclareFeatureAttribute<Feature>(list, "alpha-origin", FloatFieldEntry(0.5f, fields, &Feature::alphaOrigin),
                                     XmlForm::kDecimal, AttributeValue(0.5f),
                                     [prefix](Feature& feature, XmlAttributeReader& read) {
                                         feature.alphaOrigin = read.Decimal("alpha-origin", 0.5f);
                                         // The origin may lie outside minAlpha..maxAlpha; the
                                         // larger difference taken for spread and the clamp in
                                         // ColourFor allow for that.
                                         if (!(feature.alphaOrigin >= 0.0f && feature.alphaOrigin <= 1.0f))
                                             throw CException(prefix(feature) + "Invalid alpha origin",
                                                              kWithVaryingColorSource, __LINE__);
                                     });
    // A colour of the feature, read as it is when absent.
    const auto declareColour = [&](const char* name, juce::Colour Feature::*field) {
        DeclareFeatureAttribute<Feature>(list, name, ColourFieldEntry(juce::Colour(0x00FFFFFFu), fields, field),
                                         XmlForm::kText, std::nullopt,
                                         [name, field](Feature& feature, XmlAttributeReader& read) {
                                             feature.*field = AColour::ReadColourAttributeOrDefault(
                                                 name, read.node, read.style, feature.*field, read.shared);
                                         });
    };
    declareColour("positive-color", &Feature::positiveColour);
    declareColour("neutral-color", &Feature::neutralColour);
    declareColour("negative-color", &Feature::negativeColour);
    // The two differences add up to maxAlpha - minAlpha, so the larger is never negative, and it
    // is 0 just when min, max and origin are equal. With 0, 1 and 0.25 it is 0.75, the distance
    // from the origin to the farther end.
    list.AddXmlStep(FeatureStep<Feature>("spread", XmlForm::kStep, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader&) {
                                             feature.spread = std::max(feature.alphaOrigin - feature.minAlpha,
                                                                       feature.maxAlpha - feature.alphaOrigin);
                                         }));
}

void WithVaryingColor::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

juce::Colour WithVaryingColor::ColourFor(float v, juce::Colour background) const
{
    // One colour with a non-zero alpha is enough for colour mode; the others then join the blend
    // as they are, transparent white by default.
    if (positiveColour.getAlpha() != 0 || neutralColour.getAlpha() != 0 || negativeColour.getAlpha() != 0) {
        // 0 in the middle and 1 at either end, so v = 0.75 gives 0.5. At 0.5 itself the choice of
        // target has no effect.
        const float d = std::fabs(2.0f * v - 1.0f);
        const juce::Colour target = v >= 0.5f ? positiveColour : negativeColour;
        return juce::Colour(Blend(neutralColour.getRed(), target.getRed(), d),
                            Blend(neutralColour.getGreen(), target.getGreen(), d),
                            Blend(neutralColour.getBlue(), target.getBlue(), d),
                            Blend(neutralColour.getAlpha(), target.getAlpha(), d));
    }
    // Without spread t is 1, which gives maxAlpha, then equal to minAlpha. The clamp holds values
    // farther from the origin than spread at maxAlpha.
    const float t = spread > 0.0f ? std::clamp(std::fabs(v - alphaOrigin) / spread, 0.0f, 1.0f) : 1.0f;
    const float a = minAlpha + t * (maxAlpha - minAlpha);
    // With the default settings v = 0.75 gives t = 0.25 / 0.5 = 0.5, a = 0.75 and an alpha of 191;
    // v = 0.5 gives 127.5, which lround takes up to 128.
    const uint8_t alpha = a <= 0.0f ? 0 : a >= 1.0f ? 255 : static_cast<uint8_t>(std::lround(a * 255.0f));
    return background.withAlpha(alpha);
}

void WithVaryingColor::OnParamChanged(int32_t paramId)
{
    ISlider& slider = GetSlider();
    const int32_t shown = FeatureSupport::DisplayedParamId(slider);
    if (paramId != shown)
        return;
    const float v = FeatureSupport::ValueAfterReverse(slider, shown);
    const juce::Colour colour = ColourFor(v, juce::Colour(slider.GetBackgroundColour()));
    slider.SetBackgroundColour(colour.getARGB());
    slider.repaint();
}

} // namespace Vellmar::DuveZezorizIdo
