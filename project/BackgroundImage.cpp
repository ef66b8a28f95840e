#include "project/BackgroundImage.h"

#include <QCoreApplication>
#include <QImageReader>

namespace BackgroundImage {

namespace {

QImage read(QImageReader &reader, QString &error)
{
    // The reader's own allocation limit stays as the toolkit sets it: a header announcing
    // 20000 x 20000 pixels is refused before anything is allocated.
    const QImage image = reader.read();
    if (image.isNull()) {
        error = QCoreApplication::translate("BackgroundImage", "The image could not be read: %1")
                    .arg(reader.errorString());
        return QImage();
    }
    error.clear();
    return image;
}

} // namespace

QImage Read(const QString &path, QString &error)
{
    QImageReader reader(path);
    return read(reader, error);
}

QImage Read(QIODevice *device, QString &error)
{
    QImageReader reader(device);
    return read(reader, error);
}

} // namespace BackgroundImage
