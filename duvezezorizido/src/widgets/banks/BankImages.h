#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Whether a bank name can stand as one file name in the packs folder: not
// empty, no "/" or "\", no "..", no control character. Bank names come from
// the database and from imported archives; a name that is not plain gets no
// picture, and is never rewritten to get one.
bool IsPlainBankName(const std::string& name);

// The folder of the bank pictures: "<shared data folder>/images/ombrel8_images/packs".
// Throws std::runtime_error when there is no shared folder.
std::string BankPacksFolder();

// "<packs folder>/<name>.png", the name unchanged; empty (with a log line,
// "gui" level 3) when the name is not plain.
std::string BankImagePath(const std::string& packsFolder, const std::string& name);

// The centred square of side min(width, height) at ((width - side) / 2,
// (height - side) / 2); the null image for an image without pixels.
juce::Image BankImageSquare(const juce::Image& image);

// Removes the picture file when it exists, then writes the image as PNG when
// it is valid; the images cached for the file are dropped. False when the
// removal or the write failed.
bool StoreBankImage(const std::string& path, const juce::Image& image);

} // namespace Vellmar::DuveZezorizIdo
