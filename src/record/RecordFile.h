#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace quorix::record {

// The record file holds the speakers list and the meeting record as two
// fields, each a double quote, the text in code page 936, a double quote and
// CR LF. Nothing in a text is escaped. A text holding a double quote still
// reads back whole unless the two texts together hold a quote, CR LF and a
// quote in a row somewhere (see readRecordFile).

// The whole file for the two texts.
QByteArray recordFileBytes(const QString &speakersList, const QString &record);

// Writes the whole file to an open device. False when the device took less
// than it was given; its errorString() then says why.
bool writeRecordFile(QIODevice &device, const QString &speakersList, const QString &record);
// The same for a file's bytes already made by recordFileBytes.
bool writeRecordFile(QIODevice &device, const QByteArray &bytes);

// How the bytes of a file were read.
enum class FileEncoding {
    CodePage936, // what this program writes
    Utf8, // a byte-order mark, or strict UTF-8 that reads better so
    Utf16LittleEndian, // with its byte-order mark
    Utf16BigEndian, // with its byte-order mark
};

// The encoding a file's bytes are read in, and whether they read as
// different texts both as code page 936 and as strict UTF-8, so that the
// chair is told which was taken.
struct EncodingChoice {
    FileEncoding encoding = FileEncoding::CodePage936;
    bool otherReadingDiffers = false;
};

EncodingChoice chooseEncoding(const QByteArray &bytes);
FileEncoding detectEncoding(const QByteArray &bytes);

// A whole file's bytes as text, read as a record file's fields are: in the
// encoding detectEncoding finds, without its byte-order mark. Lists of names
// the chair imports are read so.
struct DecodedText {
    QString text;
    FileEncoding encoding = FileEncoding::CodePage936;
    // Code page 936 bytes that are no character (shown as U+FFFD).
    int invalidBytes = 0;
};
DecodedText decodeText(const QByteArray &bytes);

struct RecordFileContent {
    int fieldsRead = 0; // 2 when the file held both texts
    QString speakersList;
    QString record;
    FileEncoding encoding = FileEncoding::CodePage936;
    // The bytes read as other texts in the encoding not taken.
    bool otherReadingDiffers = false;

    // What the fields read do not hold, or hold in another form than this
    // program writes. Each is a reason to warn that the texts may not be
    // whole.
    // Bytes between a closing quote and the delimiter that follows it (a
    // double quote inside a text may have ended its field early).
    bool textAfterClosingQuote = false;
    // Bytes other than blanks and line breaks after the second field.
    bool textAfterRecord = false;
    // The last field read opens with a quote and the file ends before it
    // closes: this program's files end with a quote and CR LF, so the file
    // was cut short.
    bool unclosedQuote = false;
    // Code page 936 bytes that are no character (shown as U+FFFD).
    int invalidBytes = 0;
    // A field without quotes: not the form this program writes.
    bool unquotedField = false;

    // Bytes other than blanks and line breaks belong to no field.
    bool bytesLeftUnread() const { return textAfterClosingQuote || textAfterRecord; }
    // Whether the chair should be told the texts may not be whole.
    bool suspect() const { return bytesLeftUnread() || unclosedQuote || invalidBytes > 0; }

    bool complete() const { return fieldsRead == 2; }
};

// Reads the two fields of a whole file:
// - blanks before a field are skipped;
// - a field that starts with a double quote runs to the next double quote
//   (to the end of the file when there is none); bytes after the closing
//   quote up to the delimiter are ignored;
// - any other field runs up to the next comma, CR or LF, without the blanks
//   that end it;
// - the delimiter (CR LF, a lone CR or LF, a comma, or the end of the file)
//   is consumed;
// - a field is missing when only blanks, or nothing, are left.
// When these rules do not give back the two fields of a file in the form
// this program writes, because a text holds a double quote, and the bytes
// are a quote, the first text, a quote, CR LF, a quote, the second text, a
// quote and CR LF, with quote-CR-LF-quote nowhere else, the two texts are
// taken from that form instead.
RecordFileContent readRecordFile(const QByteArray &bytes);

// What a load found that may leave the texts incomplete (a file cut short,
// text after a closing quote or after the record, invalid bytes, unquoted
// fields), one sentence each, in the order checked.
QStringList describeFindings(const RecordFileContent &content);

// Which encoding a file that reads both ways was read in, for the chair to
// tell whether its texts came out right; empty when it reads only one way.
QString describeEncodingChoice(const RecordFileContent &content);

} // namespace quorix::record
