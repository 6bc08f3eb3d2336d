#include "record/RecordFile.h"

#include "common/CodePage936.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace quorix::record {

namespace {

constexpr char quote = '"';
constexpr char comma = ',';
constexpr char blank = ' ';
constexpr char cr = '\r';
constexpr char lf = '\n';

bool hasNonAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return true;
    return false;
}

// The characters beyond ASCII of a strict UTF-8 reading, by the length of
// their sequences.
struct Utf8Sequences {
    bool valid = false;
    qint64 twoBytes = 0; // Latin letters with marks, Greek, Cyrillic...
    qint64 longer = 0; // Chinese (three bytes) and beyond the BMP (four)
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Stops at the first fault, which code page 936 text reaches within a few
// bytes.
Utf8Sequences utf8Sequences(const QByteArray &bytes)
{
    Utf8Sequences found;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        uchar low = 0x80;
        uchar high = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return found;
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return found;
        for (qsizetype k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return found;
        ++(length == 2 ? found.twoBytes : found.longer);
        i += length;
    }
    found.valid = true;
    return found;
}

// Bytes this program could have written: they read as code page 936 text
// that is written back as exactly these bytes.
bool isCodePage936Text(const QByteArray &bytes, const QString &decoded)
{
    return cp936::encode(decoded) == bytes;
}

// The GB2312 level of each ideograph from U+4E00 to U+9FFF: 1 for the 3755
// common ones, 2 for the 3008 others, 0 for those outside GB2312.
const std::vector<std::uint8_t> &gb2312Levels()
{
    static const std::vector<std::uint8_t> levels = [] {
        std::vector<std::uint8_t> table(0xA000 - 0x4E00, 0);
        QByteArray rows;
        for (int lead = 0xB0; lead <= 0xF7; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                rows += char(lead);
                rows += char(trail);
            }
        const QString text = cp936::decode(rows);
        if (text.size() != rows.size() / 2)
            return table;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c >= 0x4E00 && c < 0xA000)
                table[c - 0x4E00] = uchar(rows.at(2 * i)) <= 0xD7 ? 1 : 2;
        }
        return table;
    }();
    return levels;
}

bool isCommonPunctuation(char16_t c)
{
    static constexpr char16_t common[] = {u'、', u'。', u'，', u'：', u'；', u'！', u'？', u'“', u'”', u'‘', u'’',
        u'《', u'》', u'（', u'）', u'—', u'…', u'【', u'】', u'·'};
    return std::find(std::begin(common), std::end(common), c) != std::end(common);
}

// How much a reading of the bytes looks like real text. Chinese read in
// the wrong encoding turns into rare ideographs, private-use characters,
// stray letters of other scripts and combining marks; the right reading
// gives common ideographs and punctuation, and letters that stand in
// words. ASCII reads the same either way and counts for nothing.
struct TextScore {
    qint64 score = 0;
    qint64 characters = 0; // beyond ASCII
};

TextScore textScore(const QString &text)
{
    const std::vector<std::uint8_t> &levels = gb2312Levels();
    const qsizetype n = text.size();
    qint64 score = 0;
    qint64 characters = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        if (c < 0x80 || ch.isLowSurrogate())
            continue;
        ++characters;
        if (ch.isHighSurrogate()) {
            continue;
        } else if (c == 0xFFFD) {
            score -= 10;
        } else if (c <= 0x9F || (c >= 0xE000 && c <= 0xF8FF)) {
            score -= 5; // control characters, private use
        } else if (isCommonPunctuation(c)) {
            score += 2;
        } else if (c >= 0x4E00 && c < 0xA000) {
            const int level = levels[c - 0x4E00];
            score += level == 1 ? 2 : level == 2 ? 0 : -3;
        } else if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)) {
            score -= 3; // rare ideographs
        } else if (ch.isMark()) {
            score -= 1;
        } else if (c < 0x800 && ch.isLetter()) {
            // A letter of an alphabet beside another of the same one (é in
            // "café") is a word, more so inside one ("ç" in "Françoise");
            // one alone is a misread character.
            const QChar::Script script = ch.script();
            const auto sameScript = [&](qsizetype j) {
                return j >= 0 && j < n && text.at(j).isLetter() && text.at(j).script() == script;
            };
            const bool before = sameScript(i - 1);
            const bool after = sameScript(i + 1);
            score += before && after ? 3 : before || after ? 2 : -1;
        } else if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7A3)) {
            score += 1; // kana, hangul
        }
    }
    return {score, characters};
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What marks a UTF-8 reading as the words of an editor's file: Latin letters
// with marks (U+00C0 to U+024F) that stand beside plain letters ("Müller",
// "Côte d'Ivoire"), and emoji (U+1F000 to U+1FAFF, and the symbols shown as
// such). Code page 936 Chinese
// that happens to be strict UTF-8 reads as two-byte letters of many
// alphabets side by side ("冒帽农" as "ðñũ"), seldom beside an ASCII letter,
// and almost never as an emoji, whose lead byte 0xF0 and 0x9F begin a rare
// character outside GB2312.
// Latin letters with marks as words hold them: those of Western Europe
// (U+00C0 to U+00FF); the others of U+0100 to U+024F whose UTF-8 second
// byte (0x80 to 0xA0) pairs in code page 936 into a character outside
// GB2312, which the chair hardly types; and, of those whose second byte
// does pair into a common character, the Turkish, Czech, Polish and
// Hungarian ones.
bool isWordLetter(char16_t c)
{
    if (c >= 0xC0 && c <= 0xFF)
        return true;
    if (c < 0x100 || c > 0x24F)
        return false;
    if ((c & 0x3F) <= 0x20)
        return true;
    static constexpr char16_t frequent[] = {u'İ', u'ı', u'š', u'ž', u'ź', u'ż', u'ů', u'ű', u'ť'};
    return std::find(std::begin(frequent), std::end(frequent), c) != std::end(frequent);
}

// Symbols that editors show as emoji (⏰, ☕, ❤️, ✅, ⭐), and the selector
// that asks for the emoji form.
bool isEmojiSymbol(char16_t c)
{
    return (c >= 0x2300 && c <= 0x23FF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) || c == 0xFE0F;
}

struct EditorsMarks {
    qint64 twoBytes = 0; // characters of two UTF-8 bytes from U+00C0 to U+07FF
    qint64 latinBesideAscii = 0; // of those, Latin letters beside an ASCII letter
    qint64 emoji = 0;
};

EditorsMarks editorsMarks(const QString &text)
{
    EditorsMarks marks;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        if (c < 0x80)
            continue;
        if (c < 0x800) {
            // Latin-1's punctuation and signs ("¿", "«", "°") stand beside
            // accented words without being letters of them.
            if (c >= 0xC0 && c != 0xD7 && c != 0xF7)
                ++marks.twoBytes;
            if (isWordLetter(c) && ch.isLetter() &&
                ((i > 0 && isAsciiLetter(text.at(i - 1))) || (i + 1 < n && isAsciiLetter(text.at(i + 1)))))
                ++marks.latinBesideAscii;
        } else if (isEmojiSymbol(c)) {
            ++marks.emoji;
        } else if (ch.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(ch, text.at(i + 1));
            if (code >= 0x1F000 && code <= 0x1FAFF)
                ++marks.emoji;
            ++i;
        }
    }
    return marks;
}

// Splits fields off bytes in which the delimiters are plain ASCII bytes that
// never occur inside a character: code page 936 (its second bytes are 0x40
// and above, four-byte sequences hold digits) and UTF-8 alike.
class FieldReader {
public:
    explicit FieldReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    bool next(QByteArrayView &field)
    {
        const qsizetype n = m_bytes.size();
        while (m_at < n && m_bytes[m_at] == blank)
            ++m_at;
        if (m_at == n)
            return false;

        if (m_bytes[m_at] == quote) {
            const qsizetype start = m_at + 1;
            qsizetype end = m_bytes.indexOf(quote, start);
            if (end < 0) {
                // An unclosed quote runs to the end of the file.
                field = m_bytes.sliced(start);
                m_at = n;
                m_unclosed = true;
                return true;
            }
            field = m_bytes.sliced(start, end - start);
            m_at = end + 1;
            // Whatever stands between the closing quote and the delimiter is
            // not part of any field.
            while (m_at < n && m_bytes[m_at] != comma && m_bytes[m_at] != cr && m_bytes[m_at] != lf) {
                m_skipped = m_skipped || m_bytes[m_at] != blank;
                ++m_at;
            }
            consumeDelimiter();
            return true;
        }

        m_unquoted = true;
        const qsizetype start = m_at;
        while (m_at < n && m_bytes[m_at] != comma && m_bytes[m_at] != cr && m_bytes[m_at] != lf)
            ++m_at;
        qsizetype end = m_at;
        while (end > start && m_bytes[end - 1] == blank)
            --end;
        field = m_bytes.sliced(start, end - start);
        consumeDelimiter();
        return true;
    }

    // Whether anything but blanks was passed over after a closing quote.
    bool skippedAfterClosingQuote() const { return m_skipped; }
    // Whether anything but blanks and line breaks is left after the fields
    // read.
    bool textLeft() const
    {
        for (qsizetype at = m_at; at < m_bytes.size(); ++at)
            if (m_bytes[at] != blank && m_bytes[at] != cr && m_bytes[at] != lf)
                return true;
        return false;
    }
    // Whether the last field read opened with a quote that never closed.
    bool endedInsideQuotes() const { return m_unclosed; }
    bool readUnquotedField() const { return m_unquoted; }

private:
    void consumeDelimiter()
    {
        const qsizetype n = m_bytes.size();
        if (m_at == n)
            return;
        if (m_bytes[m_at] == cr && m_at + 1 < n && m_bytes[m_at + 1] == lf)
            m_at += 2;
        else
            ++m_at;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_skipped = false;
    bool m_unclosed = false;
    bool m_unquoted = false;
};

// `invalid` is added the code page 936 bytes that read as no character:
// those the decoder marks, not a U+FFFD written as its own four-byte
// sequence, nor bytes that look like that sequence but straddle others.
QString decodeField(QByteArrayView field, FileEncoding encoding, qsizetype &invalid)
{
    if (encoding == FileEncoding::CodePage936) {
        qsizetype found = 0;
        QString text = cp936::decode(field, &found);
        invalid += found;
        return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return utf8.decode(field);
}

const QByteArrayView separator("\"\r\n\"");
const QByteArrayView ending("\"\r\n");

// Whether the two fields read are exactly the two this program would have
// written for these bytes.
bool isWrittenForm(QByteArrayView bytes, QByteArrayView first, QByteArrayView second)
{
    return bytes.size() == first.size() + second.size() + 8 && bytes.startsWith('"') &&
        bytes.sliced(1, first.size()) == first && bytes.sliced(1 + first.size(), 4) == separator &&
        bytes.sliced(5 + first.size(), second.size()) == second && bytes.endsWith(ending);
}

// A text with a double quote in it ends its field early. When the bytes
// still have the shape this program writes, one quote at the start, the
// closing quote, CR LF and opening quote between the texts exactly once, and
// a quote and CR LF at the end, that shape gives the two texts back whole.
// Anything else keeps the fields already read.
bool splitWrittenForm(QByteArrayView bytes, QByteArrayView &first, QByteArrayView &second)
{
    if (bytes.size() < 8 || !bytes.startsWith('"') || !bytes.endsWith(ending))
        return false;
    const QByteArrayView inner = bytes.sliced(1, bytes.size() - 4);
    const qsizetype at = inner.indexOf(separator);
    if (at < 0 || inner.indexOf(separator, at + 1) >= 0)
        return false;
    first = inner.first(at);
    second = inner.sliced(at + separator.size());
    return true;
}

} // namespace

QByteArray recordFileBytes(const QString &speakersList, const QString &record)
{
    // Room for two bytes a unit: what is not written takes no memory.
    QByteArray bytes;
    bytes.reserve(2 * (speakersList.size() + record.size()) + 8);
    bytes += quote;
    cp936::appendEncoded(bytes, speakersList);
    bytes += "\"\r\n\"";
    cp936::appendEncoded(bytes, record);
    bytes += "\"\r\n";
    return bytes;
}

bool writeRecordFile(QIODevice &device, const QString &speakersList, const QString &record)
{
    return writeRecordFile(device, recordFileBytes(speakersList, record));
}

bool writeRecordFile(QIODevice &device, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 took = device.write(bytes.constData() + written, bytes.size() - written);
        if (took <= 0)
            return false;
        written += took;
    }
    return true;
}

EncodingChoice chooseEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {FileEncoding::Utf8};
    if (bytes.startsWith("\xFF\xFE"))
        return {FileEncoding::Utf16LittleEndian};
    if (bytes.startsWith("\xFE\xFF"))
        return {FileEncoding::Utf16BigEndian};
    if (!hasNonAscii(bytes))
        return {FileEncoding::CodePage936};
    const Utf8Sequences sequences = utf8Sequences(bytes);
    if (!sequences.valid)
        return {FileEncoding::CodePage936};
    // Strict UTF-8 with characters beyond ASCII. Code page 936 Chinese is
    // almost never that, but UTF-8 Chinese is often code page 936 as well
    // (its three-byte characters pair up into two-byte ones). Both readings
    // possible, the better text decides. When neither is better, or the
    // UTF-8 reading is no real text either, the bytes stay code page 936, as
    // this program writes them.
    const QString asCodePage936 = cp936::decode(bytes);
    if (!isCodePage936Text(bytes, asCodePage936))
        return {FileEncoding::Utf8};
    const QString asUtf8 = QString::fromUtf8(bytes);
    EncodingChoice choice;
    choice.otherReadingDiffers = asUtf8 != asCodePage936;
    // Accented names and emoji, as editors' English, French and Spanish
    // files hold them, are UTF-8 before anything else is weighed: their code
    // page 936 reading ("M眉ller") would score as Chinese.
    const EditorsMarks marks = editorsMarks(asUtf8);
    if (marks.emoji > 0 || (marks.latinBesideAscii > 0 && 2 * marks.latinBesideAscii >= marks.twoBytes)) {
        choice.encoding = FileEncoding::Utf8;
        return choice;
    }
    const TextScore codePage936 = textScore(asCodePage936);
    // Code page 936 Chinese that is strict UTF-8 pairs up into two-byte
    // sequences: a common character's lead byte (0xB0 to 0xD7) either
    // continues a sequence or starts a two-byte one, so text of common
    // characters never reads as a three-byte one, while UTF-8 Chinese is
    // all three-byte sequences. A UTF-8 reading made mostly of two-byte
    // letters ("冒帽农" read as "ðñũ") is this program's own file, unless
    // the code page 936 reading is no real text either (rare characters
    // outside GB2312).
    if (sequences.twoBytes >= sequences.longer && codePage936.score >= 0) {
        choice.encoding = FileEncoding::CodePage936;
        return choice;
    }
    // Compared per character: a misreading in code page 936 splits two
    // UTF-8 characters into three.
    const TextScore utf8 = textScore(asUtf8);
    const bool utf8IsBetter = utf8.score * codePage936.characters > codePage936.score * utf8.characters;
    choice.encoding = utf8.score > 0 && utf8IsBetter ? FileEncoding::Utf8 : FileEncoding::CodePage936;
    return choice;
}

FileEncoding detectEncoding(const QByteArray &bytes)
{
    return chooseEncoding(bytes).encoding;
}

DecodedText decodeText(const QByteArray &bytes)
{
    DecodedText decoded;
    decoded.encoding = detectEncoding(bytes);
    QByteArrayView text(bytes);
    switch (decoded.encoding) {
    case FileEncoding::CodePage936:
        break;
    case FileEncoding::Utf8:
        if (bytes.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        break;
    case FileEncoding::Utf16LittleEndian:
    case FileEncoding::Utf16BigEndian: {
        QStringDecoder utf16(
            decoded.encoding == FileEncoding::Utf16LittleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
            QStringDecoder::Flag::Stateless);
        decoded.text = utf16.decode(text.sliced(2));
        return decoded;
    }
    }
    qsizetype invalid = 0;
    decoded.text = decodeField(text, decoded.encoding, invalid);
    decoded.invalidBytes = int(std::min<qsizetype>(invalid, std::numeric_limits<int>::max()));
    return decoded;
}

RecordFileContent readRecordFile(const QByteArray &bytes)
{
    RecordFileContent content;
    const EncodingChoice choice = chooseEncoding(bytes);
    content.encoding = choice.encoding;
    content.otherReadingDiffers = choice.otherReadingDiffers;

    // Text in UTF-16 is split in its UTF-8 form, where the delimiters are
    // single bytes as in the other encodings.
    QByteArray utf8;
    QByteArrayView fields(bytes);
    switch (content.encoding) {
    case FileEncoding::CodePage936:
        break;
    case FileEncoding::Utf8:
        if (bytes.startsWith("\xEF\xBB\xBF"))
            fields = fields.sliced(3);
        break;
    case FileEncoding::Utf16LittleEndian:
    case FileEncoding::Utf16BigEndian: {
        QStringDecoder utf16(
            content.encoding == FileEncoding::Utf16LittleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
            QStringDecoder::Flag::Stateless);
        const QString text = utf16.decode(QByteArrayView(bytes).sliced(2));
        utf8 = text.toUtf8();
        fields = utf8;
        break;
    }
    }

    const FileEncoding fieldEncoding =
        content.encoding == FileEncoding::CodePage936 ? FileEncoding::CodePage936 : FileEncoding::Utf8;
    QByteArrayView first;
    QByteArrayView second;
    FieldReader reader(fields);
    int found = 0;
    if (reader.next(first)) {
        ++found;
        if (reader.next(second))
            ++found;
    }
    if (!(found == 2 && isWrittenForm(fields, first, second)) && splitWrittenForm(fields, first, second)) {
        found = 2;
    } else {
        content.textAfterClosingQuote = reader.skippedAfterClosingQuote();
        content.textAfterRecord = found == 2 && reader.textLeft();
        content.unclosedQuote = reader.endedInsideQuotes();
        content.unquotedField = reader.readUnquotedField();
    }
    qsizetype invalid = 0;
    if (found >= 1) {
        content.speakersList = decodeField(first, fieldEncoding, invalid);
        content.fieldsRead = 1;
    }
    if (found == 2) {
        content.record = decodeField(second, fieldEncoding, invalid);
        content.fieldsRead = 2;
    }
    content.invalidBytes = int(std::min<qsizetype>(invalid, std::numeric_limits<int>::max()));
    return content;
}

// What a load found that may leave the texts incomplete, each thing said
// as it was found.
QStringList describeFindings(const RecordFileContent &content)
{
    QStringList found;
    if (content.unclosedQuote)
        found << QStringLiteral("会议记录缺少结束的英文双引号（\"）：文件在会议记录中间就结束了，"
                                "可能没有保存完整或被截断。已读入文件中现有的内容。");
    if (content.textAfterClosingQuote)
        found << QStringLiteral("一段文字的结束引号之后、换行之前还有内容，未能读入："
                                "文字中的英文双引号（\"）可能提前结束了这段文字。");
    if (content.textAfterRecord)
        found << QStringLiteral("会议记录之后还有内容（文件中不止两段文字），未能读入。");
    if (content.invalidBytes > 0)
        found << QStringLiteral("文件中有 %1 处字节不是有效的代码页 936（GBK）文字，已显示为“\uFFFD”。")
                     .arg(content.invalidBytes);
    if (content.unquotedField)
        found << QStringLiteral("文件中有文字没有用英文双引号括起来：这不是本程序保存的格式。");
    return found;
}

QString describeEncodingChoice(const RecordFileContent &content)
{
    if (!content.otherReadingDiffers)
        return QString();
    if (content.encoding == FileEncoding::Utf8)
        return QStringLiteral("这个文件按 UTF-8 和按代码页 936（GBK）都能读，两种读法得到的文字不同。"
                              "已按 UTF-8 读入（其他编辑器常用的编码）。"
                              "如果文字显示不对，请在原来的编辑器中把它另存为 GBK 编码后再加载。");
    return QStringLiteral("这个文件按代码页 936（GBK）和按 UTF-8 都能读，两种读法得到的文字不同。"
                          "已按代码页 936（GBK）读入（本程序保存记录所用的编码）。"
                          "如果文字显示不对，请在原来的编辑器中把它另存为带 BOM 的 UTF-8 编码后再加载。");
}

} // namespace quorix::record
