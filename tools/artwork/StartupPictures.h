#pragma once

#include <QImage>
#include <filesystem>

// The embedded pictures: the fourteen start-up pictures and the watermark.
namespace artwork {

// Writes preloader_<long>_<short>.png/.jpg into `folder`, each portrait at
// its screen's exact pixel size.
void writeStartupPictures(const std::filesystem::path& folder, const QImage& emblemFace);

// The export's watermark: the app's name on a translucent pill.
QImage drawLogo();

}  // namespace artwork
