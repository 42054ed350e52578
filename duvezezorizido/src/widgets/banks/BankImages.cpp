/*
 * Maps a bank name to a PNG path in the packs folder, and crops and stores the picture. The name
 * is checked only while the path is built, and StoreBankImage writes the image as given, without
 * cropping it.
 */
#include "duvezezorizido/src/widgets/banks/BankImages.h"

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

bool IsPlainBankName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

std::string BankPacksFolder() { return Resources::GetInstance().GetPackImagesFolder(); }

std::string BankImagePath(const std::string& packsFolder, const std::string& name)
{
    if (!IsPlainBankName(name)) {
        CLog::Log("gui", 3, "[SmartFilledBank] the bank name ", name,
                  " is not a plain file name: the bank has no picture");
        return {};
    }
    return packsFolder + "/" + name + ".png";
}

juce::Image BankImageSquare(const juce::Image& image)
{
    if (!image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return {};
    // A 300 x 200 image gives side 200 at (50, 0). The clipped image shares the source's pixels,
    // so createCopy detaches it.
    const int side = std::min(image.getWidth(), image.getHeight());
    return image.getClippedImage({(image.getWidth() - side) / 2, (image.getHeight() - side) / 2, side, side})
        .createCopy();
}

bool StoreBankImage(const std::string& path, const juce::Image& image)
{
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    bool stored = true;
    // FileOutputStream appends to an existing file, so the old picture must go first. A null image
    // just removes it.
    if (file.existsAsFile())
        stored = file.deleteFile();
    if (stored && image.isValid()) {
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream stream(file, 16384);
        juce::PNGImageFormat png;
        stored = stream.openedOk() && png.writeImageToStream(image, stream);
    }
    // Runs after failures too, since the old file may already be gone.
    VellmarImageManager::GetInstance().ForgetImage(path);
    juce::ImageCache::releaseUnusedImages();
    return stored;
}

} // namespace Vellmar::DuveZezorizIdo
