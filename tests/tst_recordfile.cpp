#include "common/CodePage936.h"
#include "record/RecordFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

using namespace quorix;
using namespace quorix::record;

Q_DECLARE_METATYPE(quorix::record::FileEncoding)

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The example file: the two texts the window starts with.
const QByteArray initialFile = QByteArray::fromHex("223CB7A2D1D4C3FBB5A53E0D0A220D0A"
                                                   "223CBBE1D2E9BCC7C2BC3E0D0A220D0A");

// A device that takes `room` bytes and then fails, as a full disk does.
class FailingDevice final : public QIODevice {
public:
    explicit FailingDevice(qint64 room)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 took = std::min(size, m_room - qint64(written.size()));
        if (took <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        written.append(data, took);
        return took;
    }

private:
    qint64 m_room;
};

// The 3755 most common characters: GB2312 level 1, rows 0xB0 to 0xD7.
const QString &commonCharacters()
{
    static const QString characters = [] {
        QByteArray rows;
        for (int lead = 0xB0; lead <= 0xD7; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                rows += char(lead);
                rows += char(trail);
            }
        QString ideographs;
        // The end of row 0xD7 holds no character.
        for (const QChar c : cp936::decode(rows))
            if (c.unicode() >= 0x4E00 && c.unicode() < 0xA000)
                ideographs += c;
        return ideographs;
    }();
    return characters;
}

QString randomText(QRandomGenerator &random, int length)
{
    const QString &from = commonCharacters();
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = from.at(random.bounded(int(from.size())));
    return text;
}

} // namespace

class TestRecordFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writesExactBytes_data();
    void writesExactBytes();
    void reads_data();
    void reads();
    void roundTrips_data();
    void roundTrips();
    void chineseInBothEncodings_data();
    void chineseInBothEncodings();
    void commonCharactersReadBack_data();
    void commonCharactersReadBack();
    void shortUtf8ChineseReadsAsUtf8_data();
    void shortUtf8ChineseReadsAsUtf8();
    void quotesInsideTheTexts_data();
    void quotesInsideTheTexts();
    void findings_data();
    void findings();
    void invalidBytesInGeneratedFiles_data();
    void invalidBytesInGeneratedFiles();
    void invalidBytesNextToReplacementsOwnSequence_data();
    void invalidBytesNextToReplacementsOwnSequence();
    void deviceThatFailsPartWay_data();
    void deviceThatFailsPartWay();
    void bigRecordRoundTrips();
    void fuzzCorpusReadsAndRoundTrips();
};

void TestRecordFile::initTestCase()
{
    QVERIFY(cp936::available());
}

void TestRecordFile::writesExactBytes_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("the texts at start-up") << u16(u"<发言名单>\r\n") << u16(u"<会议记录>\r\n") << initialFile;
    QTest::newRow("two empty texts") << QString() << QString() << QByteArray::fromHex("22220D0A22220D0A");
    QTest::newRow("commas, tabs and blanks stand as they are")
        << QStringLiteral(" a,\tb ") << QStringLiteral(",") << QByteArray("\" a,\tb \"\r\n\",\"\r\n");
    QTest::newRow("a double quote is not escaped")
        << QStringLiteral("say \"hi\"") << QString() << QByteArray("\"say \"hi\"\"\r\n\"\"\r\n");
    QTest::newRow("a character code page 936 lacks as GB18030") << u16(u"\u20AC\U0001F600") << QString()
                                                                << QByteArray::fromHex("2280"
                                                                                       "9439FC36"
                                                                                       "220D0A22220D0A");
}

void TestRecordFile::writesExactBytes()
{
    QFETCH(QString, list);
    QFETCH(QString, record);
    QFETCH(QByteArray, bytes);

    QCOMPARE(recordFileBytes(list, record), bytes);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeRecordFile(buffer, list, record));
    QCOMPARE(buffer.data(), bytes);
}

void TestRecordFile::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<FileEncoding>("encoding");

    const auto cp = FileEncoding::CodePage936;
    const auto utf8 = FileEncoding::Utf8;

    QTest::newRow("the example file") << initialFile << 2 << u16(u"<发言名单>\r\n") << u16(u"<会议记录>\r\n") << cp;
    QTest::newRow("two empty texts") << QByteArray::fromHex("22220D0A22220D0A") << 2 << QString() << QString() << cp;
    QTest::newRow("many lines and commas in a quoted field")
        << QByteArray("\"a,b\r\nc\r\n\r\n\"\r\n\"x\r\n,y\"\r\n") << 2 << QStringLiteral("a,b\r\nc\r\n\r\n")
        << QStringLiteral("x\r\n,y") << cp;
    QTest::newRow("blanks inside quotes stay, blanks before them go")
        << QByteArray("   \"  a  \"\r\n \" b \"\r\n") << 2 << QStringLiteral("  a  ") << QStringLiteral(" b ") << cp;
    QTest::newRow("comma as the delimiter")
        << QByteArray("\"a\",\"b\"") << 2 << QStringLiteral("a") << QStringLiteral("b") << cp;
    QTest::newRow("lone LF as the delimiter")
        << QByteArray("\"a\"\n\"b\"\n") << 2 << QStringLiteral("a") << QStringLiteral("b") << cp;
    QTest::newRow("lone CR as the delimiter")
        << QByteArray("\"a\"\r\"b\"\r") << 2 << QStringLiteral("a") << QStringLiteral("b") << cp;
    QTest::newRow("end of file after the second quote")
        << QByteArray("\"a\"\r\n\"b\"") << 2 << QStringLiteral("a") << QStringLiteral("b") << cp;
    QTest::newRow("bytes after a closing quote are ignored")
        << QByteArray("\"a\"junk \"x\r\n\"b\"more") << 2 << QStringLiteral("a") << QStringLiteral("b") << cp;
    QTest::newRow("unclosed quote runs to the end")
        << QByteArray("\"a\"\r\n\"b\r\nc,d\r\n") << 2 << QStringLiteral("a") << QStringLiteral("b\r\nc,d\r\n") << cp;
    QTest::newRow("unquoted fields end at a comma, CR or LF, without their blanks")
        << QByteArray("  a b  , c \r\n") << 2 << QStringLiteral("a b") << QStringLiteral("c") << cp;
    QTest::newRow("unquoted field ended by a lone LF")
        << QByteArray("a\nb") << 2 << QStringLiteral("a") << QStringLiteral("b") << cp;
    QTest::newRow("empty unquoted fields") << QByteArray(",\r\n") << 2 << QString() << QString() << cp;
    QTest::newRow("anything after the second field is left")
        << QByteArray("\"a\"\r\n\"b\"\r\n\"c\"\r\n") << 2 << QStringLiteral("a") << QStringLiteral("b") << cp;
    QTest::newRow("one field only") << QByteArray("\"a\"\r\n") << 1 << QStringLiteral("a") << QString() << cp;
    QTest::newRow("one field, then blanks")
        << QByteArray("\"a\"\r\n   ") << 1 << QStringLiteral("a") << QString() << cp;
    QTest::newRow("an empty file") << QByteArray() << 0 << QString() << QString() << cp;
    QTest::newRow("only blanks") << QByteArray("    ") << 0 << QString() << QString() << cp;
    QTest::newRow("GB18030 four-byte sequences") << QByteArray::fromHex("22"
                                                                        "9439FC36"
                                                                        "81308938"
                                                                        "220D0A22"
                                                                        "8135F437"
                                                                        "220D0A")
                                                 << 2 << u16(u"\U0001F600\u00DF") << u16(u"\u1E3F") << cp;
    QTest::newRow("invalid bytes become replacement characters")
        << QByteArray::fromHex("2281220D0A22B7220D0A") << 2 << u16(u"\uFFFD") << u16(u"\uFFFD") << cp;
    QTest::newRow("a lead byte before a quote does not swallow it")
        << QByteArray::fromHex("22C4220D0A22220D0A") << 2 << u16(u"\uFFFD") << QString() << cp;

    QTest::newRow("UTF-8 with its byte-order mark")
        << QByteArray("\xEF\xBB\xBF\"\xE4\xB8\xAD\"\r\n\"\xE6\x96\x87\"\r\n") << 2 << u16(u"中") << u16(u"文") << utf8;
    QTest::newRow("UTF-8 with its byte-order mark, ASCII only")
        << QByteArray("\xEF\xBB\xBF\"a\"\r\n\"b\"\r\n") << 2 << QStringLiteral("a") << QStringLiteral("b") << utf8;
    QTest::newRow("UTF-8 with an odd run of Chinese, which is no code page 936 text")
        << QByteArray("\"\xE4\xB8\xAD, ok\"\r\n\"\xE8\xAE\xB0\xE5\xBD\x95\"\r\n") << 2 << u16(u"中, ok") << u16(u"记录")
        << utf8;
    QTest::newRow("UTF-8 whose runs of Chinese are all even, and code page 936 text too")
        << QByteArray("\"\xE4\xB8\xAD\xE5\x9B\xBD, ok\"\r\n\"\xE8\xAE\xB0\xE5\xBD\x95\"\r\n") << 2 << u16(u"中国, ok")
        << u16(u"记录") << utf8;
    QTest::newRow("UTF-8 with four-byte characters") << QByteArray("\"\xF0\x9F\x98\x80\xE4\xB8\xAD a\"\r\n\"\"\r\n")
                                                     << 2 << u16(u"\U0001F600中 a") << QString() << utf8;
    QTest::newRow("bytes that are UTF-8 and code page 936 alike read as code page 936")
        << QByteArray("\"\xC2\xA1\"\r\n\"\"\r\n") << 2 << cp936::decode("\xC2\xA1") << QString() << cp;
    QTest::newRow("a UTF-8 encoded surrogate is not UTF-8")
        << QByteArray("\"\xED\xA0\x80\xE4\xB8\xAD\"\r\n\"\"\r\n") << 2 << cp936::decode("\xED\xA0\x80\xE4\xB8\xAD")
        << QString() << cp;
    QTest::newRow("a UTF-8 sequence cut short by the end is not UTF-8")
        << QByteArray("\"\xE4\xB8\xAD\"\r\n\xE4\xB8") << 2 << cp936::decode("\xE4\xB8\xAD") << cp936::decode("\xE4\xB8")
        << cp;
    QTest::newRow("UTF-16 little-endian with its byte-order mark")
        << QByteArray::fromHex("FFFE"
                               "2200"
                               "2D4E"
                               "2200"
                               "0D000A00"
                               "2200"
                               "8765"
                               "2C00"
                               "2200")
        << 2 << u16(u"中") << u16(u"文,") << FileEncoding::Utf16LittleEndian;
    QTest::newRow("UTF-16 big-endian with its byte-order mark")
        << QByteArray::fromHex("FEFF"
                               "0022"
                               "0061"
                               "0022"
                               "000D000A"
                               "0022"
                               "D83DDE00"
                               "0022")
        << 2 << QStringLiteral("a") << u16(u"\U0001F600") << FileEncoding::Utf16BigEndian;
}

void TestRecordFile::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fields);
    QFETCH(QString, list);
    QFETCH(QString, record);
    QFETCH(FileEncoding, encoding);

    const RecordFileContent content = readRecordFile(bytes);
    QCOMPARE(content.fieldsRead, fields);
    QCOMPARE(content.complete(), fields == 2);
    QCOMPARE(content.speakersList, list);
    QCOMPARE(content.record, record);
    QCOMPARE(content.encoding, encoding);
}

void TestRecordFile::roundTrips_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");

    QTest::newRow("start-up texts") << u16(u"<发言名单>\r\n") << u16(u"<会议记录>\r\n");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("many lines, commas, blanks at both ends")
        << u16(u"  中国,\r\n法国\t\r\n\r\n") << u16(u"\r\n\r\n03-05-2014  14:03:07\r\n主席：好，  ");
    QTest::newRow("only blanks") << QStringLiteral("   ") << QStringLiteral(" ");
    QTest::newRow("characters code page 936 lacks") << u16(u"\U0001F600👍\u00DF") << u16(u"\u1E3F\uE7C7\u20AC");
    QTest::newRow("no-break space, NUL and form feed") << u16(u"a\u00A0b") << QString(QChar(0)) + QStringLiteral("\f");
    // Code page 936 text whose bytes happen to be valid UTF-8 as well.
    QTest::newRow("code page 936 bytes that are UTF-8 too") << cp936::decode("\xC2\xA1\xD0\x80") << QString();
    // C3 B0 C3 B1 C5 A9, which reads as "ðñũ" in UTF-8.
    QTest::newRow("common characters that are UTF-8 letters too") << u16(u"冒帽农") << QString();
    // Less common ones (GB2312's second level) that read as Arabic letters.
    QTest::newRow("second-level characters that are UTF-8 letters too") << u16(u"莠诔") << u16(u"冖凇");
}

void TestRecordFile::roundTrips()
{
    QFETCH(QString, list);
    QFETCH(QString, record);

    const RecordFileContent content = readRecordFile(recordFileBytes(list, record));
    QVERIFY(content.complete());
    QCOMPARE(content.speakersList, list);
    QCOMPARE(content.record, record);
    QCOMPARE(content.encoding, FileEncoding::CodePage936);
}

// Real sentences of a meeting record, saved by this program (code page 936)
// and by an editor that writes UTF-8 without a byte-order mark. Each reads
// back as it was written. ambiguous: the UTF-8 bytes are also code page 936
// text that this program could have written; utf8Too: the code page 936
// bytes are also strict UTF-8. Both hold for some rows, so that the table
// keeps showing the hard cases.
void TestRecordFile::chineseInBothEncodings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ambiguous");
    QTest::addColumn<bool>("utf8Too");

    struct Sentence {
        const char16_t *text;
        bool ambiguous;
        bool utf8Too;
    };
    const Sentence sentences[] = {
        // UTF-8 that is code page 936 text as well ("<鍙戣█鍚嶅崟>").
        {u"<发言名单>", true, false},
        {u"<会议记录>", true, false},
        {u"中国代表发言", true, false},
        {u"法国代表同意", true, false},
        {u"主席宣布进入自由磋商", true, false},
        {u"发言名单: 法国 德国 日本", true, false},
        {u"投票 赞成 反对 弃权", true, false},
        {u"赞成 12, 反对 3", true, false},
        {u"联合国安理会", true, false},
        {u"各国代表", true, false},
        {u"决议草案", true, false},
        {u"工作文件", true, false},
        {u"同意", true, false},
        {u"通过", true, false},
        {u"代表", true, false},
        // Sentences that are not.
        {u"中国代表发言支持决议草案。", false, false},
        {u"主席宣布进入有主持核心磋商，时长十分钟。", false, false},
        {u"法国代表提出动议，要求暂停会议十五分钟。", false, false},
        {u"投票结果：赞成十二票，反对三票，弃权两票。", false, false},
        {u"俄罗斯联邦代表反对该修正案。", false, false},
        {u"第一议题：气候变化与可持续发展", false, false},
        // Code page 936 that is strict UTF-8 as well ("лл", "ę́", "¡").
        {u"谢谢", true, true},
        {u"茅台", true, true},
        {u"纽约", true, true},
        {u"缺席", true, true},
        {u"隆", false, true},
    };
    for (const Sentence &sentence : sentences) {
        const QString text = QString::fromUtf16(sentence.text);
        QTest::newRow(text.toUtf8().constData()) << text << sentence.ambiguous << sentence.utf8Too;
    }
}

void TestRecordFile::chineseInBothEncodings()
{
    QFETCH(QString, text);
    QFETCH(bool, ambiguous);
    QFETCH(bool, utf8Too);

    const QByteArray asCodePage936 = recordFileBytes(text, QString());
    QStringDecoder strictUtf8(QStringDecoder::Utf8);
    const QString decoded = strictUtf8.decode(asCodePage936);
    Q_UNUSED(decoded);
    QCOMPARE(!strictUtf8.hasError(), utf8Too);
    const RecordFileContent ours = readRecordFile(asCodePage936);
    QVERIFY(ours.complete());
    QCOMPARE(ours.speakersList, text);
    QCOMPARE(ours.encoding, FileEncoding::CodePage936);

    const QByteArray asUtf8 = "\"" + text.toUtf8() + "\"\r\n\"" + text.toUtf8() + "\"\r\n";
    QCOMPARE(cp936::encode(cp936::decode(asUtf8)) == asUtf8, ambiguous);
    const RecordFileContent theirs = readRecordFile(asUtf8);
    QVERIFY(theirs.complete());
    QCOMPARE(theirs.speakersList, text);
    QCOMPARE(theirs.record, text);
    QCOMPARE(theirs.encoding, FileEncoding::Utf8);
}

// Random texts of common characters, as the chair types them into a
// cleared speakers list or record: each reads back exactly from the file this
// program writes, however many of their files are strict UTF-8 as well.
void TestRecordFile::commonCharactersReadBack_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<quint32>("seed");
    for (int length = 1; length <= 8; ++length)
        QTest::addRow("%d characters", length) << length << quint32(9360 + length);
}

void TestRecordFile::commonCharactersReadBack()
{
    QFETCH(int, length);
    QFETCH(quint32, seed);
    QCOMPARE(commonCharacters().size(), 3755);
    QCOMPARE(commonCharacters().front(), QChar(u'啊')); // B0A1
    QCOMPARE(commonCharacters().back(), QChar(u'座')); // D7F9

    constexpr int texts = 131072; // a million over the eight rows
    QRandomGenerator random(seed);
    int alsoUtf8 = 0;
    for (int i = 0; i < texts; ++i) {
        const QString list = randomText(random, length);
        // Every other file holds a second text in the record.
        const QString record = i % 2 ? randomText(random, length) : QString();
        const QByteArray bytes = recordFileBytes(list, record);
        const RecordFileContent content = readRecordFile(bytes);
        if (content.speakersList != list || content.record != record)
            QFAIL(qPrintable(QStringLiteral("\"%1\" and \"%2\" read back as \"%3\" and \"%4\"")
                                 .arg(list, record, content.speakersList, content.record)));
        QCOMPARE(content.encoding, FileEncoding::CodePage936);
        QVERIFY(!content.suspect());
        alsoUtf8 += QString::fromUtf8(bytes).toUtf8() == bytes;
    }
    // The hard cases are there: files whose bytes are strict UTF-8 too.
    if (length <= 3)
        QVERIFY2(alsoUtf8 > 100, qPrintable(QString::number(alsoUtf8)));
}

// Short Chinese texts saved as UTF-8 without a byte-order mark by another
// editor: the shorter the text, the closer its bytes come to code page 936
// text this program could have written.
void TestRecordFile::shortUtf8ChineseReadsAsUtf8_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<quint32>("seed");
    for (int length = 2; length <= 5; ++length)
        QTest::addRow("%d characters", length) << length << quint32(6800 + length);
}

void TestRecordFile::shortUtf8ChineseReadsAsUtf8()
{
    QFETCH(int, length);
    QFETCH(quint32, seed);

    constexpr int texts = 20000;
    QRandomGenerator random(seed);
    int ambiguous = 0;
    for (int i = 0; i < texts; ++i) {
        const QString list = randomText(random, length);
        const QString record = randomText(random, length);
        const QByteArray bytes = "\"" + list.toUtf8() + "\"\r\n\"" + record.toUtf8() + "\"\r\n";
        const RecordFileContent content = readRecordFile(bytes);
        if (content.speakersList != list || content.record != record)
            QFAIL(qPrintable(QStringLiteral("\"%1\" and \"%2\" in UTF-8 read as \"%3\" and \"%4\"")
                                 .arg(list, record, content.speakersList, content.record)));
        QCOMPARE(content.encoding, FileEncoding::Utf8);
        ambiguous += cp936::encode(cp936::decode(bytes)) == bytes;
    }
    // Files that code page 936 reads whole as well are among them.
    QVERIFY2(ambiguous > 20, qPrintable(QString::number(ambiguous)));
}

// Nothing is escaped, so a quote closes its field early by the field rules;
// the form the file was written in gives the texts back, unless it is
// ambiguous.
void TestRecordFile::quotesInsideTheTexts_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("readList");
    QTest::addColumn<QString>("readRecord");

    QTest::newRow("a quoted name in the record")
        << QStringLiteral("list") << u16(u"法国代表：\"我们反对\"，\r\n\"好\"") << QStringLiteral("list")
        << u16(u"法国代表：\"我们反对\"，\r\n\"好\"");
    QTest::newRow("quotes at the ends of both texts")
        << QStringLiteral("\"a\"") << QStringLiteral("\"b\"") << QStringLiteral("\"a\"") << QStringLiteral("\"b\"");
    QTest::newRow("a quote, CR LF and a quote inside a text is ambiguous")
        << QStringLiteral("a\"\r\n\"b") << QStringLiteral("c") << QStringLiteral("a") << QStringLiteral("b");
    QTest::newRow("a text that makes one at the boundary is ambiguous")
        << QStringLiteral("a") << QStringLiteral("\r\n\"b") << QStringLiteral("a") << QStringLiteral("\r\n");
}

void TestRecordFile::quotesInsideTheTexts()
{
    QFETCH(QString, list);
    QFETCH(QString, record);
    QFETCH(QString, readList);
    QFETCH(QString, readRecord);

    const RecordFileContent content = readRecordFile(recordFileBytes(list, record));
    QVERIFY(content.complete());
    QCOMPARE(content.speakersList, readList);
    QCOMPARE(content.record, readRecord);
}

// Random bytes, without a double quote, CR or LF: one comma splits them into
// two unquoted fields.
const QByteArray randomBytes = QByteArray::fromHex(
    "d97729c63ad44284e407f5627b8c44198598e0d99ba3364a390f6a38b5e84149090bc7d4cd6862bbd7720630afd1d301"
    "8396e4bee523687a48e69ba4d91f3c4e8836cf143b84eacce6935f7096858aecfca5d92c241f3c1a37218b812f765db3"
    "9df65bfc");

// What a file holds beyond, or in another form than, the two fields this
// program writes. found: the findings, each by its letter: "q" text after a
// closing quote, "r" text after the record, "u" an unclosed quote (the file
// cut short), "n" an unquoted field; invalid: bytes that are no character.
void TestRecordFile::findings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("invalid");
    QTest::addColumn<bool>("suspect");

    QTest::newRow("this program's own file") << initialFile << 2 << QString() << 0 << false;
    QTest::newRow("cut short inside the record") << QByteArray("\"a\"\r\n\"b") << 2 << QStringLiteral("u") << 0 << true;
    QTest::newRow("cut short inside the speakers list")
        << QByteArray("\"a\r\nb") << 1 << QStringLiteral("u") << 0 << true;
    QTest::newRow("three fields") << QByteArray("\"a\"\r\n\"b\"\r\n\"c\"\r\n") << 2 << QStringLiteral("r") << 0 << true;
    QTest::newRow("text after a closing quote")
        << QByteArray("\"a\"x\r\n\"b\"\r\n") << 2 << QStringLiteral("q") << 0 << true;
    QTest::newRow("bytes that are no character")
        << QByteArray::fromHex("2281220D0A22B7220D0A") << 2 << QString() << 2 << true;
    QTest::newRow("U+FFFD written by this program is a character")
        << recordFileBytes(u16(u"\uFFFD"), QString()) << 2 << QString() << 0 << false;
    QTest::newRow("fields without quotes") << QByteArray("a\nb") << 2 << QStringLiteral("n") << 0 << false;
    QTest::newRow("random bytes") << randomBytes << 2 << QStringLiteral("n") << 7 << true;
}

void TestRecordFile::findings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fields);
    QFETCH(QString, found);
    QFETCH(int, invalid);
    QFETCH(bool, suspect);

    const RecordFileContent content = readRecordFile(bytes);
    QCOMPARE(content.fieldsRead, fields);
    QCOMPARE(content.textAfterClosingQuote, found.contains(QLatin1Char('q')));
    QCOMPARE(content.textAfterRecord, found.contains(QLatin1Char('r')));
    QCOMPARE(content.unclosedQuote, found.contains(QLatin1Char('u')));
    QCOMPARE(content.unquotedField, found.contains(QLatin1Char('n')));
    QCOMPARE(content.invalidBytes, invalid);
    QCOMPARE(content.suspect(), suspect);
}

// U+FFFD as this program writes it: its own four-byte sequence.
const QByteArray replacementSequence = QByteArray::fromHex("8431a437");

// The bytes that are no character, counted from the texts read: every
// U+FFFD but those written as their own sequence. It holds where that
// sequence stands only at a character's start, as the generated files below
// place it.
int invalidCountedFromTexts(const QByteArray &bytes, const RecordFileContent &content)
{
    return int(content.speakersList.count(QChar(0xFFFD)) + content.record.count(QChar(0xFFFD)) -
        bytes.count(replacementSequence));
}

// Code page 936 record files put together at random (a fixed seed) from a
// row's pieces of text, with bytes that are no character at the start, in
// the middle and at the end of the texts: each file's count of such bytes is
// the count from its texts, and the texts are those the plain decoder reads
// off the same fields.
void TestRecordFile::invalidBytesInGeneratedFiles_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QByteArray>("atStart");
    QTest::addColumn<QByteArray>("atEnd");

    const QByteArray zhong = QByteArray::fromHex("d6d0");
    const QByteArray guo = QByteArray::fromHex("b9fa");
    const QByteArrayList text{zhong, guo, "a", "12", "\r\n", "!", QByteArray::fromHex("a3ba"),
        QByteArray::fromHex("9439fc36"), QByteArray(40, 'x')};
    // Each kind of fault the decoder marks, followed by a byte that neither
    // follows a lead nor starts a sequence, so that nothing after it is
    // read with it.
    const QByteArrayList faults{QByteArray::fromHex("d621"), // a lead before a byte that cannot follow it
        QByteArray::fromHex("a2a0"), // a lead and a byte it leaves unassigned
        QByteArray::fromHex("813021"), // a lead and a digit that start no sequence
        QByteArray::fromHex("e4398136"), // a sequence beyond U+10FFFF
        QByteArray::fromHex("84328130")}; // a sequence that stands for no character
    const QByteArrayList ownSequence{QByteArray("!") + replacementSequence};

    QTest::newRow("plain text") << text << QByteArray() << QByteArray();
    QTest::newRow("faults between text") << text + faults << QByteArray() << QByteArray();
    QTest::newRow("faults at the start") << text << faults.at(0) + faults.at(2) << QByteArray();
    QTest::newRow("a lead byte at the end") << text << QByteArray() << QByteArray::fromHex("d6");
    QTest::newRow("a lead and a digit at the end") << text + faults << QByteArray() << QByteArray::fromHex("8130");
    QTest::newRow("faults beside U+FFFD's own sequence")
        << text + faults + ownSequence << QByteArray::fromHex("8431a437") << QByteArray::fromHex("8431a4");
    QTest::newRow("long runs of each") << QByteArrayList{QByteArray(300, 'y'), zhong.repeated(200),
                                              faults.at(0).repeated(30), faults.at(1).repeated(30),
                                              ownSequence.front().repeated(20)}
                                       << QByteArray() << QByteArray();
}

void TestRecordFile::invalidBytesInGeneratedFiles()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QByteArray, atStart);
    QFETCH(QByteArray, atEnd);

    QRandomGenerator random(936);
    int filesWithFaults = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray fields[2];
        for (QByteArray &field : fields) {
            field = atStart;
            for (int count = random.bounded(60); count > 0; --count)
                field += pieces.at(random.bounded(int(pieces.size())));
            field += atEnd;
        }
        const QByteArray bytes = '"' + fields[0] + "\"\r\n\"" + fields[1] + "\"\r\n";
        const RecordFileContent content = readRecordFile(bytes);
        QCOMPARE(content.encoding, FileEncoding::CodePage936);
        QVERIFY(content.complete());
        QCOMPARE(content.speakersList, cp936::decode(fields[0]));
        QCOMPARE(content.record, cp936::decode(fields[1]));
        const int invalid = invalidCountedFromTexts(bytes, content);
        QCOMPARE(content.invalidBytes, invalid);
        QCOMPARE(content.suspect(), invalid > 0);
        filesWithFaults += invalid > 0;
    }
    // The rows without faults are meant to have none; the others to have
    // them in most files.
    const bool faultsMeant = QByteArray(QTest::currentDataTag()) != "plain text";
    QVERIFY(faultsMeant ? filesWithFaults > 1000 : filesWithFaults == 0);
}

// Bytes that look like U+FFFD's own sequence but are read otherwise, its
// first bytes ending a character before them or its last ones starting a
// sequence after: counted as what they are read as.
void TestRecordFile::invalidBytesNextToReplacementsOwnSequence_data()
{
    QTest::addColumn<QByteArray>("speakersList");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("invalid");

    // 0x81 0x84 is a character, "1" stands alone, and 0xA4 before "7" and
    // the closing quote is no character.
    QTest::newRow("its first byte ends a character") << QByteArray::fromHex("818431a437")
                                                     << u16(u"\u4E9C"
                                                            "1\uFFFD7")
                                                     << 1;
    QTest::newRow("after a lead byte before a byte that cannot follow it")
        << QByteArray::fromHex("d62184328130") << u16(u"\uFFFD!\uFFFD") << 2;
    QTest::newRow("its own sequence, then a fault") << QByteArray::fromHex("8431a437d6") << u16(u"\uFFFD\uFFFD") << 1;
}

void TestRecordFile::invalidBytesNextToReplacementsOwnSequence()
{
    QFETCH(QByteArray, speakersList);
    QFETCH(QString, read);
    QFETCH(int, invalid);

    const RecordFileContent content = readRecordFile('"' + speakersList + "\"\r\n\"b\"\r\n");
    QVERIFY(content.complete());
    QCOMPARE(content.speakersList, read);
    QCOMPARE(content.invalidBytes, invalid);
    QCOMPARE(content.suspect(), invalid > 0);
}

void TestRecordFile::deviceThatFailsPartWay_data()
{
    QTest::addColumn<qint64>("room");
    QTest::newRow("nothing fits") << qint64(0);
    QTest::newRow("fails inside the first field") << qint64(5);
    QTest::newRow("fails one byte before the end") << qint64(initialFile.size() - 1);
}

void TestRecordFile::deviceThatFailsPartWay()
{
    QFETCH(qint64, room);

    FailingDevice device(room);
    QVERIFY(!writeRecordFile(device, u16(u"<发言名单>\r\n"), u16(u"<会议记录>\r\n")));
    QCOMPARE(device.errorString(), QStringLiteral("No space left on device"));
    QCOMPARE(device.written, initialFile.left(room));

    FailingDevice roomy(initialFile.size());
    QVERIFY(writeRecordFile(roomy, u16(u"<发言名单>\r\n"), u16(u"<会议记录>\r\n")));
    QCOMPARE(roomy.written, initialFile);
}

void TestRecordFile::bigRecordRoundTrips()
{
    QString record;
    while (record.size() < 2'000'000)
        record += u16(u"\r\n\r\n03-05-2014  14:03:07\r\n中国代表：支持决议草案第三段，, 😀\r\n");
    const RecordFileContent content = readRecordFile(recordFileBytes(u16(u"<发言名单>\r\n"), record));
    QVERIFY(content.complete());
    QCOMPARE(content.record.size(), record.size());
    QVERIFY(content.record == record);
}

// What a file read gives, in one line: the fields read, the encoding, the
// findings, and a hash of the two texts.
QString describe(const RecordFileContent &content)
{
    QString findings;
    if (content.textAfterClosingQuote)
        findings += QLatin1Char('q');
    if (content.textAfterRecord)
        findings += QLatin1Char('r');
    if (content.unclosedQuote)
        findings += QLatin1Char('u');
    if (content.unquotedField)
        findings += QLatin1Char('n');
    const QByteArray texts = content.speakersList.toUtf8() + '\0' + content.record.toUtf8();
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(content.fieldsRead)
        .arg(int(content.encoding))
        .arg(findings.isEmpty() ? QStringLiteral("-") : findings)
        .arg(content.invalidBytes)
        .arg(QString::fromLatin1(QCryptographicHash::hash(texts, QCryptographicHash::Sha1).toHex()));
}

// Every file the fuzzer kept, and every one it found trouble with, gives
// what was recorded for it (tests/data/fuzz_corpus_expected.txt), and what
// it reads saves and reads back the same. After a deliberate change of the
// reader, QUORIX_RECORD_CORPUS=1 writes the record afresh, to be reviewed
// in the diff.
void TestRecordFile::fuzzCorpusReadsAndRoundTrips()
{
    const QDir corpus(QStringLiteral(QUORIX_FUZZ_CORPUS));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(names.size() >= 5, qPrintable(corpus.path()));

    QStringList lines;
    int roundTrips = 0;
    for (const QString &name : names) {
        QFile file(corpus.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const RecordFileContent content = readRecordFile(bytes);
        lines << name + QLatin1Char(' ') + describe(content);
        QVERIFY2(cp936::decode(bytes).size() <= bytes.size(), qPrintable(name));
        if (!content.complete())
            continue;
        const QByteArray saved = recordFileBytes(content.speakersList, content.record);
        const RecordFileContent again = readRecordFile(saved);
        QVERIFY2(again.complete(), qPrintable(name));
        const bool same = again.speakersList == content.speakersList && again.record == content.record;
        // Only texts with a double quote may come back otherwise (the save
        // then warns), or texts whose code page 936 bytes are strict UTF-8
        // that reads as the better text: mostly UTF-8 misread, as
        // "鍙戣█鍚嶅崟" is "发言名单".
        if (!same) {
            QVERIFY2(content.speakersList.contains(QLatin1Char('"')) || content.record.contains(QLatin1Char('"')) ||
                    again.encoding == FileEncoding::Utf8,
                qPrintable(name));
            continue;
        }
        QVERIFY2(!again.suspect(), qPrintable(name));
        ++roundTrips;
    }
    QVERIFY(roundTrips > names.size() / 2);

    QFile expected(QStringLiteral(QUORIX_TEST_DATA "/fuzz_corpus_expected.txt"));
    if (qEnvironmentVariableIsSet("QUORIX_RECORD_CORPUS")) {
        QVERIFY(expected.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expected.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        QSKIP("recorded the corpus afresh");
    }
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
    const QStringList recorded = QString::fromUtf8(expected.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::min(lines.size(), recorded.size()); ++i)
        QCOMPARE(lines.at(i), recorded.at(i));
    QCOMPARE(lines.size(), recorded.size());
}

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
