/*
 * Checks that releasing a texture accepts an empty pointer, and destroys the object when no
 * context is current.
 */
#include "duvezezorizido/src/graphics/GLAnimatedImage.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(GLAnimatedImage, ReleasingATextureOutsideItsContextFreesOnlyTheObject)
{
    std::unique_ptr<juce::OpenGLTexture> none;
    GLAnimatedImage::ReleaseTexture(none);
    EXPECT_EQ(none, nullptr);

    auto texture = std::make_unique<juce::OpenGLTexture>();
    // Without this precondition the release would exercise the other case.
    ASSERT_EQ(juce::OpenGLContext::getCurrentContext(), nullptr);
    GLAnimatedImage::ReleaseTexture(texture);
    EXPECT_EQ(texture, nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
