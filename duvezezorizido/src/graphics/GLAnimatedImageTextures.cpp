#include "duvezezorizido/src/graphics/GLAnimatedImage.h"

namespace Vellmar::DuveZezorizIdo {

void GLAnimatedImage::ReleaseTexture(std::unique_ptr<juce::OpenGLTexture>& texture)
{
    if (!texture)
        return;
    // Its destructor deletes the GL name only while the owning context is current.
    texture.reset();
}

} // namespace Vellmar::DuveZezorizIdo
