#pragma once
// The image a designer traces over in the foil design view: read with the toolkit's image
// reader, whose allocation limit refuses images too large to hold.

#include <QImage>
#include <QString>

class QIODevice;

namespace BackgroundImage {

// The image of the file or device; a null image with the reason in error when it cannot be read
// (no file, not an image, corrupt, or above the reader's allocation limit).
QImage Read(const QString &path, QString &error);
QImage Read(QIODevice *device, QString &error);

} // namespace BackgroundImage
