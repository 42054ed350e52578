/*
 * Keeps the OpenGL drawing state of one view tree: nested clip and viewport rectangles, the image
 * frames are captured into, and the shader programs built so far. Rectangles are scaled to whole
 * pixels when pushed and reach OpenGL when the clip is applied. Shader selection goes through
 * currentShader, which has to agree with the program OpenGL has in use, because selecting the same
 * name again does nothing. A capture needs the image to have been prepared first.
 */
#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

void OpenGLRenderState::PushClipRectangle(const juce::Rectangle<float>& r)
{
    const juce::Rectangle<int> pixels = (r * pixelScale).getSmallestIntegerContainer();
    // The viewport keeps the full rectangle while the clip is cut by its parent. With a clip top
    // of (0, 0, 100, 100), pushing (50, 50, 100, 100) gives that viewport and the clip (50, 50,
    // 50, 50). Both stacks grow by one, so one pop undoes one push.
    viewportStack.push_back(pixels);
    if (clipStack.empty())
        clipStack.push_back(pixels);
    else
        clipStack.push_back(clipStack.back().getIntersection(pixels));
}

void OpenGLRenderState::PopClipRectangle()
{
    if (!clipStack.empty())
        clipStack.pop_back();
    if (!viewportStack.empty())
        viewportStack.pop_back();
}

void OpenGLRenderState::ApplyClipRectangle() const
{
    // With nothing pushed, the scissor box and viewport stay as OpenGL has them.
    if (clipStack.empty() || viewportStack.empty())
        return;
    glEnable(GL_SCISSOR_TEST);
    const juce::Rectangle<int>& clip = clipStack.back();
    glScissor(clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight());
    const juce::Rectangle<int>& view = viewportStack.back();
    glViewport(view.getX(), view.getY(), view.getWidth(), view.getHeight());
}

void OpenGLRenderState::EnsureCaptureImage()
{
    if (!usesOpenGL.load()) {
        captureAccess.reset();
        captureImage = juce::Image();
        return;
    }
    if (root == nullptr || root->getWidth() <= 0 || root->getHeight() <= 0)
        return;
    // Rounded outwards so that no partly covered pixel is lost: a width of 101 at scale 1.5 is
    // 151.5, which needs 152 pixels.
    const juce::Rectangle<int> needed = (root->getLocalBounds().toFloat() * pixelScale).getSmallestIntegerContainer();
    // A larger image is kept when the root shrinks; only growth in either direction makes a new
    // one.
    if (captureImage.isValid() && captureImage.getWidth() >= needed.getWidth()
        && captureImage.getHeight() >= needed.getHeight())
        return;
    // The access object maps the pixels of the old image, so it goes before that image is
    // replaced.
    captureAccess.reset();
    captureImage = juce::Image(juce::Image::ARGB, needed.getWidth(), needed.getHeight(), true);
    captureAccess = std::make_unique<juce::Image::BitmapData>(captureImage, juce::Image::BitmapData::readWrite);
}

void OpenGLRenderState::CaptureFrameToImage()
{
    if (!captureImage.isValid() || captureAccess == nullptr)
        return;
    // Rows are written without padding between them, four bytes per pixel, straight into the
    // mapped image memory.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, captureImage.getWidth(), captureImage.getHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                 captureAccess->data);
}

namespace {

std::string ReadShaderSource(const std::string& path)
{
    juce::StringArray lines;
    juce::File(juce::String::fromUTF8(path.c_str())).readLines(lines);
    return lines.joinIntoString("\n").toStdString();
}

// A source that names its GLSL version is compiled as written: the
// translation to the version 3 language would put a second version line in
// front of it, and the program would never build.
juce::String ShaderStageSource(const std::string& path, bool vertex)
{
    const juce::String source = juce::String::fromUTF8(ReadShaderSource(path).c_str());
    if (source.trimStart().startsWith("#version"))
        return source;
    return vertex ? juce::OpenGLHelpers::translateVertexShaderToV3(source)
                  : juce::OpenGLHelpers::translateFragmentShaderToV3(source);
}

} // namespace

juce::OpenGLShaderProgram* OpenGLRenderState::GetCurrentShaderProgram()
{
    // The default name and the empty name are never keys of the map, so both give null.
    const auto found = shaderPrograms.find(currentShader);
    return found != shaderPrograms.end() ? found->second.get() : nullptr;
}

void OpenGLRenderState::SelectShaderProgram(const std::string& name)
{
    if (name.empty() || name == currentShader)
        return;
    if (name == "common/Default") {
        glUseProgram(0);
        currentShader = name;
        return;
    }
    if (failedShaderPrograms.count(name) != 0) {
        glUseProgram(0);
        currentShader = "common/Default";
        return;
    }
    auto found = shaderPrograms.find(name);
    if (found == shaderPrograms.end()) {
        juce::OpenGLContext* current = juce::OpenGLContext::getCurrentContext();
        // Without a current context nothing is recorded, so a later selection of this name tries
        // the build again.
        if (current == nullptr)
            return;
        auto program = std::make_unique<juce::OpenGLShaderProgram>(*current);
        const juce::String vertex = ShaderStageSource(GetShaderPath(name, "vertex.glsl"), true);
        const juce::String fragment = ShaderStageSource(GetShaderPath(name, "fragment.glsl"), false);
        const bool built = program->addVertexShader(vertex) && program->addFragmentShader(fragment) && program->link();
        if (!built) {
            // A program that failed to build would draw nothing: the tree
            // keeps drawing with the fixed-function pipeline.
            CLog::Log("gui", 4, "Shader program ", name, " failed to build: ",
                      program->getLastError().toStdString());
            failedShaderPrograms.insert(name);
            glUseProgram(0);
            currentShader = "common/Default";
            return;
        }
        found = shaderPrograms.emplace(name, std::move(program)).first;
    }
    found->second->use();
    currentShader = name;
}

void OpenGLRenderState::ReleaseShaderPrograms()
{
    shaderPrograms.clear();
    // With the name cleared, the next selection binds its program again instead of stopping at the
    // same-name check. The set of failed names is kept.
    currentShader.clear();
}

std::string OpenGLRenderState::GetShaderPath(const std::string& name, const std::string& file)
{
    const std::string relative = "shaders/" + name + "/" + file;
    std::string folder;
    if (!Resources::GetInstance().FindFile(relative, folder, true))
        return {};
    // No separator is added here, so the folder has to end with its own.
    return folder + relative;
}

} // namespace Vellmar::DuveZezorizIdo
