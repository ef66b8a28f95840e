#include "core/Streams.h"

#include <QColor>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int kMaxStoredChars = 127; // the count is one signed byte

// Position just after the line end that precedes the line ending at 'end' (its own line end,
// if any, excluded). Works on any 8-bit or UTF-8 text, where a '\n' byte is always a line end.
qint64 lineStartInString(const QString &s, qint64 end)
{
    qint64 p = qBound<qint64>(0, end, s.size());
    if (p > 0 && s.at(p - 1) == QLatin1Char('\n'))
        --p;
    while (p > 0 && s.at(p - 1) != QLatin1Char('\n'))
        --p;
    return p;
}

// The same on a seekable device, reading backwards in chunks; -1 when the device fails.
qint64 lineStartInDevice(QIODevice *dev, qint64 end)
{
    constexpr qint64 chunk = 1024;
    qint64 start = end;
    bool first = true;
    while (start > 0) {
        const qint64 from = qMax<qint64>(0, start - chunk);
        if (!dev->seek(from))
            return -1;
        const QByteArray bytes = dev->read(start - from);
        if (bytes.size() != start - from)
            return -1;
        qsizetype i = bytes.size();
        if (first) {
            first = false;
            if (i > 0 && bytes.at(i - 1) == '\n')
                --i;
        }
        while (i > 0 && bytes.at(i - 1) != '\n')
            --i;
        if (i > 0)
            return from + i;
        start = from;
    }
    return 0;
}

bool isWideEncoding(QStringConverter::Encoding e)
{
    switch (e) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return true;
    default:
        return false;
    }
}

// One raw line without its line end ("\n" or "\r\n"), as QTextStream::readLine gives it.
// On a seekable device in an 8-bit or UTF-8 encoding the bytes are read from the device itself,
// which keeps the stream's own read buffer empty: the stream position then is the device
// position, cheap to ask for and exact even where the text is not valid in its encoding,
// which UnreadLine depends on.
QString readRawLine(QTextStream &in)
{
    QIODevice *dev = in.device();
    if (!dev || dev->isSequential() || !dev->isReadable() || isWideEncoding(in.encoding()))
        return in.readLine();
    // Seeking to the stream's own position hands back whatever it buffered itself (a caller
    // mixing in its own reads); otherwise it costs one device seek to where the device already is.
    const qint64 position = in.pos();
    if (position < 0)
        return in.readLine();
    if (!in.seek(position))
        return in.readLine();
    if (position == 0) {
        const QByteArray head = dev->peek(4);
        const auto marked = QStringConverter::encodingForData(head);
        if (marked && in.autoDetectUnicode() && *marked != in.encoding())
            return in.readLine(); // the stream switches to the marked encoding
        if (in.encoding() == QStringConverter::Utf8 && head.startsWith("\xEF\xBB\xBF"))
            dev->skip(3);
    }
    QByteArray bytes = dev->readLine();
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
    }
    QStringDecoder decoder(in.encoding(), QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool readNumber(const QString &token, double &value)
{
    bool ok = false;
    const double v = token.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        value = 0.0;
        return false;
    }
    value = v;
    return true;
}

// Splits at the first blank: the token before it, the rest (blank included) after it.
void splitFirst(const QString &text, QString &token, QString &rest)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank <= 0) {
        token = text;
        rest.clear();
    } else {
        token = text.left(blank);
        rest = text.mid(blank);
    }
}

void appendTrace(const QString &entry)
{
    const QString path = LogFilePath(QStringLiteral("Trace.log"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")) << entry;
}

} // namespace

QString StoredAsciiString(const QString &text)
{
    QString out = text.left(kMaxStoredChars);
    for (QChar &c : out)
        if (c.unicode() > 0xFF) c = QLatin1Char('?');
    return out;
}

void WriteAsciiString(QDataStream &ar, const QString &text)
{
    QByteArray bytes = text.toLatin1();
    if (bytes.size() > kMaxStoredChars)
        bytes.truncate(kMaxStoredChars);
    ar << qint8(bytes.size());
    for (char c : std::as_const(bytes))
        ar << qint8(c);
}

void ReadAsciiString(QDataStream &ar, QString &text)
{
    qint8 count = 0;
    ar >> count;
    text.clear();
    for (int i = 0; i < count; ++i) {
        qint8 c = 0;
        ar >> c;
        if (ar.status() != QDataStream::Ok)
            break; // a cut-off record: keep what was really there
        text.append(QChar(uchar(c)));
    }
}

bool ReadStrictFlag(QDataStream &ar, bool &flag)
{
    qint32 k = 0;
    ar >> k;
    if (k != 0 && k != 1)
        return false;
    flag = (k == 1);
    return true;
}

namespace {

template <class T>
double readFinite(QDataStream &ar)
{
    T v = 0;
    ar >> v;
    if (std::isfinite(v))
        return double(v);
    ar.setStatus(QDataStream::ReadCorruptData);
    return 0.0;
}

} // namespace

double ReadFiniteFloat(QDataStream &ar)
{
    return readFinite<float>(ar);
}

double ReadFiniteDouble(QDataStream &ar)
{
    return readFinite<double>(ar);
}

namespace {

double withinCoordinates(QDataStream &ar, double v)
{
    if (std::fabs(v) <= MaxCoordinate)
        return v;
    ar.setStatus(QDataStream::ReadCorruptData);
    return 0.0;
}

} // namespace

double ReadCoordinate(QDataStream &ar)
{
    return withinCoordinates(ar, ReadFiniteFloat(ar));
}

double ReadCoordinateDouble(QDataStream &ar)
{
    return withinCoordinates(ar, ReadFiniteDouble(ar));
}

bool ReadLineStyle(QDataStream &ar, int &style, int &width)
{
    qint32 s = 0, w = 0;
    ar >> s >> w;
    if (s < 0 || s > MaxRecordLineValue || w < 0 || w > MaxRecordLineValue)
        return false;
    style = s;
    width = w;
    return true;
}

void WriteColor(QDataStream &ar, const QColor &color)
{
    ar << qint32(color.red() + 256 * color.green() + 65536 * color.blue());
}

void ReadColor(QDataStream &ar, QColor &color)
{
    qint32 v = 0;
    ar >> v;
    const int b = v / 65536;
    const int w = v - 65536 * b;
    const int g = w / 256;
    const int r = w - 256 * g;
    color = QColor(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255), 255);
}

bool ReadLine(QTextStream &in, int &lineCount, QString &line)
{
    while (!in.atEnd()) {
        line = readRawLine(in);
        if (in.atEnd())
            return false;
        line = line.trimmed();
        qsizetype cut = line.indexOf(QLatin1Char('#'));
        if (cut >= 0)
            line.truncate(cut);
        cut = line.indexOf(QLatin1Char('!'));
        if (cut >= 0)
            line.truncate(cut);
        ++lineCount;
        if (!line.isEmpty())
            break;
    }
    return !in.atEnd();
}

bool UnreadLine(QTextStream &in, int &lineCount, const QString & /*line*/)
{
    // The position is found from the stream itself rather than from the length of 'line',
    // which ReadLine has trimmed and cut, and which says nothing of the skipped lines.
    const bool wasAtEnd = in.atEnd();
    qint64 start = -1;
    if (const QString *s = in.string()) {
        const qint64 end = in.pos();
        if (end < 0)
            return false;
        start = lineStartInString(*s, end);
    } else if (QIODevice *dev = in.device()) {
        if (dev->isSequential() || !dev->isReadable() || isWideEncoding(in.encoding()))
            return false;
        const qint64 end = in.pos();
        if (end < 0)
            return false;
        // Text mode drops '\r' on reading, which would shift the byte offsets.
        const bool textMode = dev->isTextModeEnabled();
        dev->setTextModeEnabled(false);
        start = lineStartInDevice(dev, end);
        dev->setTextModeEnabled(textMode);
        if (start < 0) {
            in.seek(end);
            return false;
        }
    } else {
        return false;
    }
    if (!in.seek(start))
        return false;
    if (!wasAtEnd) // the last line of a stream was never counted
        --lineCount;
    return true;
}

void ReadValues(const QString &line, int &count, double &x, double &y, double &z)
{
    x = y = z = 0.0;
    count = 0;
    QString token, rest;
    splitFirst(line.simplified(), token, rest);
    if (!readNumber(token, x))
        return;
    count = 1;
    splitFirst(rest.trimmed(), token, rest);
    if (!readNumber(token, y))
        return;
    count = 2;
    rest = rest.trimmed();
    if (rest.isEmpty())
        return;
    if (readNumber(rest, z))
        count = 3;
}

void FormatReynolds(QString &text, double Re)
{
    double R = std::trunc(Re / 1000.0) * 1000.0;
    if (R == 0.0)
        R = 0.0; // no "-0"
    int groups = 0;
    if (R > 0.0 && std::isfinite(R))
        groups = int(std::log10(R)) / 3;
    text = QString::number(R, 'f', 0);
    const qsizetype length = text.size();
    for (int i = 1; i <= groups; ++i) {
        const qsizetype at = length - 3 * i;
        if (at <= 0)
            break;
        text.insert(at, QLatin1Char(' '));
    }
    while (text.size() < 9)
        text.prepend(QLatin1Char(' '));
}

QString LogFilePath(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return {};
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return {};
    const QString dirPath = base + QStringLiteral("/Plumo");
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

    QFileInfo info(dirPath);
    if (!info.exists() && !info.isSymLink()) {
        QDir().mkpath(base);
        QDir().mkdir(dirPath, ownerOnly); // may lose a race with another thread: checked below
        info.refresh();
    }
    if (info.isSymLink() || !info.isDir())
        return {};
#ifdef Q_OS_UNIX
    if (info.ownerId() != uint(::geteuid()))
        return {};
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if ((info.permissions() & others) && !QFile::setPermissions(dirPath, ownerOnly))
        return {};
#endif

    const QString path = dirPath + QLatin1Char('/') + fileName;
    if (QFileInfo(path).isSymLink())
        return {};
    return path;
}

void TraceText(const QString &text)
{
    appendTrace(text + QLatin1Char('\n'));
}

void TraceTextInt(const QString &text, int value)
{
    appendTrace(text + QStringLiteral("  %1").arg(value) + QLatin1Char('\n'));
}

void TraceTextDouble(const QString &text, double value)
{
    appendTrace(text + QStringLiteral("  %1").arg(value, 0, 'g', 6) + QLatin1Char('\n'));
}

void TraceInt(int value)
{
    appendTrace(QString::number(value));
}
