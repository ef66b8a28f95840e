// Record streams as the project file holds them (Qt 4.5 layout, little-endian), shared by the
// foil record tests and fuzz targets.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#ifdef PLUMO_TEST_DATA
#include <QFile>

inline QByteArray Fixture(const char *name)
{
    QFile file(QStringLiteral(PLUMO_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}
#endif

inline void Prepare(QDataStream &s)
{
    s.setVersion(QDataStream::Qt_4_5);
    s.setByteOrder(QDataStream::LittleEndian);
}

// The record's bytes; format is the record's own format argument, when it takes one.
template <class Record, class... Format>
QByteArray Store(Record &record, Format... format)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    Prepare(out);
    record.Serialize(out, true, format...);
    return bytes;
}

template <class Record, class... Format>
bool Load(Record &record, const QByteArray &bytes, Format... format)
{
    QDataStream in(bytes);
    Prepare(in);
    return record.Serialize(in, false, format...);
}
