#pragma once
// Encodings shared by every object record, the comment-aware text line reader, and the trace log.
//
// Records are written on a QDataStream that its owner has set to version 11 (Qt_4_5) and
// little-endian before the first record; strings and colours go through these functions only,
// never through the stream's own QString or QColor operators.

#include <QString>

class QColor;
class QDataStream;
class QTextStream;

// One signed count byte, then that many Latin-1 bytes; characters outside Latin-1 become '?'.
// A text longer than 127 characters is cut to its first 127 so that the count stays valid.
void WriteAsciiString(QDataStream &ar, const QString &text);
// The text as WriteAsciiString stores it and ReadAsciiString gives it back: at most 127
// Latin-1 characters, any other character as '?'.
QString StoredAsciiString(const QString &text);
// Replaces text with the string read; a count of 0 or below gives an empty string.
void ReadAsciiString(QDataStream &ar, QString &text);

// Reads an int32 flag that must be 0 or 1; any other value returns false and leaves flag as it was.
bool ReadStrictFlag(QDataStream &ar, bool &flag);

// The line picker's rows: styles 0 (solid) to LineStyleCount - 1, widths 1 to MaxLineWidth. A
// drawing takes its width within these rows whatever it is given.
constexpr int LineStyleCount = 5;
constexpr int MaxLineWidth = 5;
// Records take a style and a width of 0 to MaxRecordLineValue, as the wing polar record always did.
constexpr int MaxRecordLineValue = 10;
// Reads an int32 style, then an int32 width; false, both left as they were, for a value outside
// 0 .. MaxRecordLineValue.
bool ReadLineStyle(QDataStream &ar, int &style, int &width);

// Read a float or a double. One that is not finite sets the stream's status to ReadCorruptData,
// so that the record's status check refuses it, and gives 0.
double ReadFiniteFloat(QDataStream &ar);
double ReadFiniteDouble(QDataStream &ar);

// The largest magnitude of a coordinate (a length in metres, a foil's in chords, a hinge's in
// percent) that a file, a record or an editor gives: beyond any model or foil, millimetre foil
// files included, and far enough inside single precision that what the program derives from it
// (a flapped or turned contour, a moment of inertia) is finite and fits the records again.
constexpr double MaxCoordinate = 1.0e6;
// Read a float or a double coordinate: as above, one beyond MaxCoordinate fails the stream too.
double ReadCoordinate(QDataStream &ar);
double ReadCoordinateDouble(QDataStream &ar);

// One int32 r + 256*g + 65536*b; alpha is not stored.
void WriteColor(QDataStream &ar, const QColor &color);
// Reads the colour back opaque. Components outside 0..255 (a damaged record) are clamped.
void ReadColor(QDataStream &ar, QColor &color);

// Reads the next line that is not empty once trimmed and cut at its first '#' and then at its
// first '!', adding 1 to lineCount for every line examined. Returns false when the stream is
// at its end: if that happens right after reading the stream's last line, the line is left in
// 'line' as read (not trimmed, comments kept) and is not counted; at the end on entry, 'line'
// is not touched.
bool ReadLine(QTextStream &in, int &lineCount, QString &line);

// Steps the stream back to the start of the line that the last ReadLine returned, so that the
// next ReadLine returns it again, and takes that line off lineCount (nothing is taken off for
// the uncounted last line of the stream). Works on seekable devices and string streams in an
// 8-bit or UTF-8 encoding; returns false, changing nothing, where the stream cannot step back.
bool UnreadLine(QTextStream &in, int &lineCount, const QString &line);

// Reads up to three blank-separated numbers from line: count gets how many were read (0 to 3);
// the values not read are 0. A fourth value makes the third unreadable, so count is then 2.
// Non-finite values ("nan", "inf") do not count as numbers.
void ReadValues(const QString &line, int &count, double &x, double &y, double &z);

// Display form of a Reynolds number: rounded down to a multiple of 1000, thousands separated
// by blanks, padded with leading blanks to at least 9 characters ("  123 000").
void FormatReynolds(QString &text, double Re);

// Path of a log file of this program in a private per-user folder (mode 0700, created on
// demand), e.g. LogFilePath("Plumo.log"). Returns an empty string when that folder cannot be
// made safe: it is a symbolic link, not a folder, or not owned by the user.
QString LogFilePath(const QString &fileName);

// Debugging aids: each appends one time-stamped entry to "Trace.log" (see LogFilePath) and
// closes the file again. An entry that cannot be written is dropped silently.
void TraceText(const QString &text);
void TraceTextInt(const QString &text, int value);
void TraceTextDouble(const QString &text, double value);
void TraceInt(int value);
