#include "Cp936Icu.h"
#include "common/CodePage936.h"

#include <QCryptographicHash>
#include <QStringConverter>
#include <QTest>

#include <map>
#include <random>

using namespace quorix;

namespace {

// char16_t literals keep a leading U+FEFF, which QString::fromUtf8/fromUtf16
// would take for a byte order mark and drop.
QString u16(const char16_t *text)
{
    return QStringView(text).toString();
}

QByteArray systemCodePage936(const QString &text, bool *error)
{
    QStringEncoder encoder("windows-936", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    *error = encoder.hasError();
    return bytes;
}

QByteArray systemGb18030(QStringView text, bool *error)
{
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    *error = encoder.hasError();
    return bytes;
}

// What encode() must write for one character, asked of the system
// converters one character at a time.
QByteArray expectedBytes(QStringView character)
{
    if (character.size() == 1 && character[0].isSurrogate())
        return "?";
    bool error = false;
    const QByteArray cp = systemCodePage936(character.toString(), &error);
    if (!error)
        return cp;
    const QByteArray gb = systemGb18030(character, &error);
    if (error)
        return "?";
    if (gb.size() == 4)
        return gb;
    // A two-byte GB18030 code: code page 936 reads it as a partner, whose
    // own GB18030 four-byte code stands in, provided code page 936 writes
    // the partner back as those same two bytes.
    QStringDecoder cpDecoder("windows-936", QStringConverter::Flag::Stateless);
    const QString partner = cpDecoder.decode(gb);
    if (cpDecoder.hasError() || partner.size() != 1 || partner[0] == QChar(u'\uFFFD'))
        return "?";
    if (systemCodePage936(partner, &error) != gb || error)
        return "?";
    const QByteArray four = systemGb18030(partner, &error);
    return (!error && four.size() == 4) ? four : QByteArray("?");
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int b : values)
        bytes += char(b);
    return bytes;
}

// Whether ICU is there to check against (Linux; Qt on Windows has none).
bool haveIcu()
{
    return cp936icu::available();
}

// What the exhaustive tests below got from the program's conversion, as
// SHA-256 digests taken on Linux, where the same run checked every output
// against ICU. A build without ICU (Windows) must get the same outputs: the
// same digests. Should the tables change on purpose, the failure message
// gives the new digest for this list.
const std::map<QString, QByteArray> &expectedDigests()
{
    static const std::map<QString, QByteArray> digests = {
#include "data/cp936_digests.inc"
    };
    return digests;
}

// Gathers what a test's conversions gave and checks its digest at the end.
class Outputs {
public:
    void add(QByteArrayView bytes)
    {
        m_hash.addData(QByteArray::number(bytes.size()));
        m_hash.addData(bytes);
    }
    void add(QStringView text) { add(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)); }
    // False with a message when the digest is not the one the Linux build got.
    bool check(QString *message) const
    {
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += u'/' + QString::fromUtf8(QTest::currentDataTag());
        const QByteArray digest = m_hash.result().toHex();
        const auto it = expectedDigests().find(name);
        if (it != expectedDigests().end() && it->second == digest)
            return true;
        *message = QStringLiteral("outputs differ from the Linux build's: {QStringLiteral(\"%1\"), \"%2\"},")
                       .arg(name, QString::fromLatin1(digest));
        return false;
    }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

#define CHECK_OUTPUTS(outputs)                                                                                         \
    do {                                                                                                               \
        QString message;                                                                                               \
        QVERIFY2((outputs).check(&message), qPrintable(message));                                                      \
    } while (false)

// decode() against ICU's reading; a message with the first input they
// differ on, or an empty one. Without ICU, only the output is gathered.
QString differenceFromWithoutTable(const QByteArray &bytes, Outputs *outputs)
{
    const QString fast = cp936::decode(bytes);
    outputs->add(fast);
    if (!haveIcu())
        return QString();
    const QString slow = cp936icu::decode(bytes);
    if (fast == slow && fast.isNull() == slow.isNull())
        return QString();
    auto units = [](const QString &text) {
        QStringList hex;
        for (const QChar c : text)
            hex += QString::number(c.unicode(), 16);
        return hex.join(u' ');
    };
    return QStringLiteral("%1 reads as [%2], without the table as [%3]")
        .arg(QString::fromLatin1(bytes.toHex(' ')), units(fast), units(slow));
}

// encode() against ICU's writing; a message with the text they differ on,
// or an empty one. Without ICU, only the output is gathered.
QString differenceFromEncodeWithoutTable(const QString &text, Outputs *outputs)
{
    const QByteArray fast = cp936::encode(text);
    outputs->add(fast);
    if (!haveIcu())
        return QString();
    const QByteArray slow = cp936icu::encode(text);
    if (fast == slow)
        return QString();
    QStringList units;
    for (const QChar c : text)
        units += QString::number(c.unicode(), 16);
    return QStringLiteral("[%1] writes %2, without the table %3")
        .arg(units.join(u' '), QString::fromLatin1(fast.toHex(' ')), QString::fromLatin1(slow.toHex(' ')));
}

} // namespace

class TestCodePage936 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void plainChineseMatchesSystemEncoder();
    void everyCharacterAsOnItsOwn();
    void longTextWithEmoji();
    void longTextWithPartners();
    void longBytesReadAsInPieces_data();
    void longBytesReadAsInPieces();
    void everyUnitAsWithoutTable_data();
    void everyUnitAsWithoutTable();
    void everyUnitInOneTextAsSystemDecoder();
    void randomBytesAsWithoutTable_data();
    void randomBytesAsWithoutTable();
    void everyCharacterAsWithoutTable_data();
    void everyCharacterAsWithoutTable();
    void randomTextsAsWithoutTable_data();
    void randomTextsAsWithoutTable();
};

void TestCodePage936::initTestCase()
{
    QVERIFY2(cp936::available(), "the windows-936 and GB18030 converters are missing");
}

void TestCodePage936::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("roundTrips");

    // Byte expectations computed independently with iconv (CP936, GB18030).
    QTest::newRow("empty") << QString() << QByteArray() << true;
    QTest::newRow("ascii") << u16(u"Motion 2: passed 12-3") << QByteArray("Motion 2: passed 12-3") << true;
    QTest::newRow("speakers list tag") << u16(u"<发言名单>") << QByteArray::fromHex("3cb7a2d1d4c3fbb5a53e") << true;
    QTest::newRow("record tag") << u16(u"<会议记录>") << QByteArray::fromHex("3cbbe1d2e9bcc7c2bc3e") << true;
    QTest::newRow("CR LF kept") << u16(u"中\r\n国") << QByteArray::fromHex("d6d00d0ab9fa") << true;
    QTest::newRow("double quote") << u16(u"\"中国\"") << QByteArray::fromHex("22d6d0b9fa22") << true;
    QTest::newRow("full-width punctuation") << u16(u"主席：请") << QByteArray::fromHex("d6f7cfafa3bac7eb") << true;
    QTest::newRow("middle dot is code page 936") << u16(u"·") << QByteArray::fromHex("a1a4") << true;
    // GB18030 would write A2E3: code page 936 bytes win.
    QTest::newRow("euro sign") << u16(u"€") << QByteArray::fromHex("80") << true;
    QTest::newRow("private use U+F8F5 is byte FF") << u16(u"\uF8F5") << QByteArray::fromHex("ff") << true;

    QTest::newRow("emoji") << u16(u"😀") << QByteArray::fromHex("9439fc36") << true;
    QTest::newRow("two emoji") << u16(u"😀😀") << QByteArray::fromHex("9439fc369439fc36") << true;
    QTest::newRow("non-BMP ideograph U+20000") << u16(u"\U00020000") << QByteArray::fromHex("95328236") << true;
    QTest::newRow("extension A ideograph U+3400") << u16(u"㐀") << QByteArray::fromHex("8139ee39") << true;
    QTest::newRow("U+9FA6 after the GBK ideographs") << u16(u"龦") << QByteArray::fromHex("82358f33") << true;
    QTest::newRow("hangul") << u16(u"가") << QByteArray::fromHex("8237cf35") << true;
    QTest::newRow("latin a circumflex") << u16(u"â") << QByteArray::fromHex("81308939") << true;

    // Characters the windows-936 encoder drops without leaving a '?'.
    QTest::newRow("heart with variation selector")
        << u16(u"\u2764\uFE0F") << QByteArray::fromHex("8137c53884318235") << true;
    QTest::newRow("zero width joiner sequence")
        << u16(u"\U0001F468\u200D\U0001F469") << QByteArray::fromHex("9439d3388136a4399439d339") << true;
    QTest::newRow("U+FEFF inside") << u16(u"a\uFEFFb") << QByteArray::fromHex("618431953362") << true;
    QTest::newRow("U+FEFF first") << u16(u"\uFEFF中") << QByteArray::fromHex("84319533d6d0") << true;
    QTest::newRow("replacement character") << u16(u"\uFFFD") << QByteArray::fromHex("8431a437") << true;

    QTest::newRow("mixed record line") << u16(u"主席：请😀各位代表€发言\r\n")
                                       << QByteArray::fromHex("d6f7cfafa3bac7eb9439fc36b8f7cebbb4fab1ed80b7a2d1d40d0a")
                                       << true;
    QTest::newRow("literal question mark next to an emoji")
        << u16(u"?😀?") << QByteArray::fromHex("3f9439fc363f") << true;

    // GB18030 gives these only two bytes, which code page 936 reads as a
    // private-use partner: they take the partner's four-byte code, and a
    // genuine partner keeps its two bytes.
    QTest::newRow("U+1E3F as U+E7C7's four-byte code")
        << u16(u"a\u1E3Fb") << QByteArray::fromHex("618135f43762") << true;
    QTest::newRow("genuine U+E7C7 keeps A8BC") << u16(u"a\uE7C7b") << QByteArray::fromHex("61a8bc62") << true;
    QTest::newRow("U+01F9 as U+E7C8's four-byte code") << u16(u"\u01F9") << QByteArray::fromHex("8336c830") << true;
    QTest::newRow("genuine U+E7C8 keeps A8BF") << u16(u"\uE7C8") << QByteArray::fromHex("a8bf") << true;
    QTest::newRow("CJK radical U+2E81 as U+E815's four-byte code")
        << u16(u"\u2E81") << QByteArray::fromHex("8336c934") << true;
    QTest::newRow("extension A U+3473 as U+E81A's four-byte code")
        << u16(u"\u3473") << QByteArray::fromHex("8336c936") << true;
    QTest::newRow("each next to its partner")
        << u16(u"\u1E3F\uE7C7\uE7C8\u01F9") << QByteArray::fromHex("8135f437a8bca8bf8336c830") << true;
    QTest::newRow("partners, emoji and Chinese mixed")
        << u16(u"主席\u1E3F\uE7C7😀\u1E3F😀\uE7C7\u1E3F\u1E3F中")
        << QByteArray::fromHex("d6f7cfaf8135f437a8bc9439fc368135f4379439fc36a8bc8135f4378135f437d6d0") << true;
    QTest::newRow("next to characters the encoder drops")
        << u16(u"\u200D\u1E3F\uFEFF") << QByteArray::fromHex("8136a4398135f43784319533") << true;

    // No form that reads back as itself: '?'.
    QTest::newRow("unpaired high surrogate") << u16(u"a\xD800"
                                                    u"b")
                                             << QByteArray("a?b") << false;
    QTest::newRow("unpaired low surrogate") << u16(u"a\xDC00"
                                                   u"b")
                                            << QByteArray("a?b") << false;
    QTest::newRow("unpaired high surrogate at the end") << u16(u"中\xD83D") << QByteArray::fromHex("d6d03f") << false;
    QTest::newRow("swapped surrogate pair") << u16(u"\xDE00\xD83D") << QByteArray("??") << false;
}

void TestCodePage936::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, roundTrips);

    const QByteArray encoded = cp936::encode(text);
    QCOMPARE(encoded.toHex(' '), bytes.toHex(' '));
    if (roundTrips)
        QCOMPARE(cp936::decode(encoded), text);

    // Added after bytes already there, with just the room two bytes a unit
    // take (four-byte sequences must make their own), and with none.
    const QByteArray before("\"\xD6\xD0\"\r\n\"");
    QByteArray tight = before;
    tight.reserve(before.size() + 2 * text.size());
    cp936::appendEncoded(tight, text);
    QCOMPARE(tight.toHex(' '), (before + bytes).toHex(' '));
    QByteArray grown = before;
    grown.squeeze();
    cp936::appendEncoded(grown, text);
    QCOMPARE(grown.toHex(' '), (before + bytes).toHex(' '));
}

void TestCodePage936::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("byte FF inside text") << QByteArray("a\xFF"
                                                       "b")
                                         << u16(u"a\uF8F5b");
    QTest::newRow("byte 80 is the euro sign") << QByteArray("\x80"
                                                            "5")
                                              << u16(u"€5");
    QTest::newRow("trailing lead byte") << QByteArray::fromHex("d6d0b9fad6") << u16(u"中国\uFFFD");
    QTest::newRow("lead byte before CR LF") << QByteArray::fromHex("d60d0a41") << u16(u"\uFFFD\r\nA");
    QTest::newRow("lead byte before a digit") << QByteArray::fromHex("813142") << u16(u"\uFFFD1B");
    QTest::newRow("four-byte sequence cut short") << QByteArray::fromHex("619439fc") << u16(u"a\uFFFD9\uFFFD");
    QTest::newRow("four-byte sequence beyond U+10FFFF") << QByteArray::fromHex("e4398136d6d0") << u16(u"\uFFFD中");
    QTest::newRow("four-byte sequences back to back, then text")
        << QByteArray::fromHex("9439fc368139ee39d6d0") << u16(u"😀㐀中");
    QTest::newRow("lead and digit, then a four-byte sequence")
        << QByteArray::fromHex("8130419439fc36") << u16(u"\uFFFD0A😀");
    QTest::newRow("lead and digit, then a two-byte unit") << QByteArray::fromHex("8130a8bc") << u16(u"\uFFFD0\uE7C7");
    // Read left to right, a stray lead and digit join the next two bytes.
    QTest::newRow("stray lead and digit take the next pair")
        << QByteArray::fromHex("81309439fc36") << u16(u"\u0162\uFFFD6");
    QTest::newRow("digits after a two-byte unit stay digits") << QByteArray::fromHex("d6d03132") << u16(u"中12");
    QTest::newRow("U+E7C7's four-byte code reads as U+1E3F") << QByteArray::fromHex("8135f437") << u16(u"\u1E3F");
    QTest::newRow("A8BC reads as U+E7C7") << QByteArray::fromHex("a8bc") << u16(u"\uE7C7");
    QTest::newRow("partner inside a run of four-byte sequences")
        << QByteArray::fromHex("9439fc368135f4378139ee398336c830") << u16(u"😀\u1E3F㐀\u01F9");
    QTest::newRow("four-byte and two-byte code of U+E7C7 side by side")
        << QByteArray::fromHex("8135f437a8bca8bc8135f437") << u16(u"\u1E3F\uE7C7\uE7C7\u1E3F");
    QTest::newRow("U+E7C7's four-byte code cut short") << QByteArray::fromHex("8135f4") << u16(u"\uFFFD5\uFFFD");
}

void TestCodePage936::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(cp936::decode(bytes), text);
    // The same bytes in a longer buffer, whose next bytes would finish a
    // unit cut at the end: nothing past the bytes given is read.
    const QByteArray longer = bytes + QByteArray::fromHex("d0a1b2");
    QCOMPARE(cp936::decode(QByteArrayView(longer).first(bytes.size())), text);
}

void TestCodePage936::plainChineseMatchesSystemEncoder()
{
    const QString paragraph = u16(u"第一次全体会议于上午九时开始。主席宣布会议开幕，并请各代表团按国家名称的字母顺序"
                                  u"发言。中国代表：“我国支持该决议草案，但建议对第三段执行条款进行修正。”法国代表对"
                                  u"修正案提出异议；美国代表要求暂停会议五分钟——动议以１２票赞成、３票反对、２票弃权"
                                  u"获得通过。会议记录（草稿）由秘书处整理，附件Ａ～Ｃ另行分发。\r\n"
                                  u"《联合国宪章》第二十七条规定：安全理事会每一理事国应有一个投票权……");
    const QByteArray encoded = cp936::encode(paragraph);
    if (haveIcu()) {
        bool error = true;
        const QByteArray system = systemCodePage936(paragraph, &error);
        QVERIFY2(!error, "the paragraph must be plain code page 936 text");
        QCOMPARE(encoded, system);
    }
    QCOMPARE(cp936::decode(encoded), paragraph);
    Outputs outputs;
    outputs.add(encoded);
    CHECK_OUTPUTS(outputs);
}

// Every character in one text, against what it gives on its own: this drives
// the run-wise path through every kind of character and every kind change.
void TestCodePage936::everyCharacterAsOnItsOwn()
{
    QString text;
    QByteArray expected;
    QStringList lost;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c > 0xFFFF && c % 97 != 0) // the planes above are all alike
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        // fromUcs4 drops a U+FEFF it takes for a byte order mark
        const QString character = one.isEmpty() ? QString(QChar(char16_t(c))) : one;
        // Without ICU: what the program writes for the character alone.
        const QByteArray bytes = haveIcu() ? expectedBytes(character) : cp936::encode(character);
        text += character;
        expected += bytes;
        if (bytes == "?" && c != u'?')
            lost += QStringLiteral("U+%1").arg(quint32(c), 4, 16, QChar(u'0')).toUpper();
    }
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("no lossless form: ") + lost.join(u' ')));

    const QByteArray encoded = cp936::encode(text);
    QCOMPARE(encoded.size(), expected.size());
    QVERIFY(encoded == expected);
    const QString back = cp936::decode(encoded);
    QCOMPARE(back.size(), text.size());
    QVERIFY(back == text);
    Outputs outputs;
    outputs.add(encoded);
    CHECK_OUTPUTS(outputs);
}

void TestCodePage936::longTextWithEmoji()
{
    const QString line = u16(u"主席：请各位代表依次发言，每人限时九十秒。\r\n");
    QString text;
    for (int i = 0; i < 20000; ++i) {
        text += line;
        if (i % 1000 == 999)
            text += u16(u"👍\u200D");
    }
    const QByteArray encoded = cp936::encode(text);
    QCOMPARE(cp936::decode(encoded), text);
    QVERIFY(encoded.contains(QByteArray::fromHex("9439d1318136a439")));
}

// A record where the paired characters and their partners come often, in
// every order: each one must keep its own form wherever it stands.
void TestCodePage936::longTextWithPartners()
{
    const QString pieces[] = {
        u16(u"主席："), u16(u"\u1E3F"), u16(u"\uE7C7"), u16(u"😀"), u16(u"\u2E81"), u16(u"\uE815"), u16(u"\r\n")};
    QString text;
    QByteArray expected;
    quint32 state = 1; // a fixed pseudo-random order, so every pair of pieces meets
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        const QString &piece = pieces[(state >> 16) % 7];
        text += piece;
        expected += cp936::encode(piece);
    }
    const QByteArray encoded = cp936::encode(text);
    QVERIFY(encoded == expected);
    QVERIFY(encoded.contains(QByteArray::fromHex("8135f437a8bc")));
    QVERIFY(encoded.contains(QByteArray::fromHex("a8bc8135f437")));
    QCOMPARE(cp936::decode(encoded), text);
}

// Bytes of megabytes, the size of a record, put together at random (a
// fixed seed) from a row's pieces: read whole, they give what reading them
// in pieces of under a megabyte, each cut right after a line break, gives,
// and what ICU gives; every U+FFFD is counted as bytes that are no character
// (the pieces hold no U+FFFD of their own).
void TestCodePage936::longBytesReadAsInPieces_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("size");

    const QByteArray zhong = bytesOf({0xD6, 0xD0});
    const QByteArrayList text{
        zhong, bytesOf({0xB9, 0xFA}), bytesOf({0xA3, 0xBA}), "a", "1", "ok, ", "\r\n", QByteArray(30, 'x')};
    QTest::newRow("Chinese and ASCII lines") << text << 5'000'000;
    // What a line break can end: a lead byte, a lead and a digit, a lead, a
    // digit and a lead, a four-byte sequence.
    QTest::newRow("faults before every line break") << text +
            QByteArrayList{bytesOf({0xD6, 0x0A}), bytesOf({0x81, 0x30, 0x0A}), bytesOf({0x81, 0x30, 0x81, 0x0A}),
                bytesOf({0x94, 0x39, 0xFC, 0x36, 0x0A}), bytesOf({0x0A}), bytesOf({0xFF, 0x0A}), bytesOf({0x80})}
                                                    << 5'000'000;
    QTest::newRow("four-byte sequences, partners and faults")
        << QByteArrayList{zhong, bytesOf({0x94, 0x39, 0xFC, 0x36}), bytesOf({0x81, 0x35, 0xF4, 0x37}),
               bytesOf({0xA8, 0xBC}), bytesOf({0xE4, 0x39, 0x81, 0x36}), bytesOf({0xA2, 0xA0}), bytesOf({0xD6}),
               bytesOf({0x81, 0x30}), "\n"}
        << 3'000'000;
    QTest::newRow("a line break every half megabyte")
        << QByteArrayList{zhong, zhong, "a", bytesOf({0x81, 0x30}), bytesOf({0xD6})} << 4'500'000;
    QTest::newRow("no line break") << QByteArrayList{zhong, "a", bytesOf({0xD6})} << 3'000'000;
}

void TestCodePage936::longBytesReadAsInPieces()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, size);

    std::mt19937 random(936);
    std::uniform_int_distribution<qsizetype> piece(0, pieces.size() - 1);
    QByteArray bytes;
    bytes.reserve(size + 64);
    const bool sparseBreaks = QByteArray(QTest::currentDataTag()) == "a line break every half megabyte";
    while (bytes.size() < size) {
        bytes += pieces[piece(random)];
        if (sparseBreaks && bytes.size() % 500'000 < 2)
            bytes += '\n';
    }

    qsizetype invalid = -1;
    const QString whole = cp936::decode(bytes, &invalid);
    QString inPieces;
    qsizetype invalidInPieces = 0;
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype to = std::min(bytes.size(), from + 700'000);
        const qsizetype lf = bytes.indexOf('\n', to);
        if (lf >= 0 && lf < from + 900'000) {
            to = lf + 1;
        } else {
            // Far from a line break, the cut falls between two ASCII bytes,
            // which no character spans and whose reading nothing after
            // them changes.
            while (to < bytes.size() && !(uchar(bytes[to - 1]) < 0x80 && uchar(bytes[to]) < 0x80))
                ++to;
        }
        qsizetype found = 0;
        inPieces += cp936::decode(QByteArrayView(bytes).sliced(from, to - from), &found);
        invalidInPieces += found;
        from = to;
    }
    QCOMPARE(whole.size(), inPieces.size());
    QVERIFY(whole == inPieces);
    QCOMPARE(invalid, invalidInPieces);
    QCOMPARE(invalid, whole.count(QChar(0xFFFD)));
    QVERIFY(!bytes.contains(QByteArray::fromHex("8431a437")));
    if (haveIcu()) {
        const QString icu = cp936icu::decode(bytes);
        QCOMPARE(whole.size(), icu.size());
        QVERIFY(whole == icu);
    }
}

void TestCodePage936::everyUnitAsWithoutTable_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("alone") << QByteArray() << QByteArray();
    QTest::newRow("between ASCII") << QByteArray("a") << QByteArray("b");
    QTest::newRow("after seven ASCII bytes, before eight") << QByteArray("abcdefg") << QByteArray("hijklmno");
    QTest::newRow("after a two-byte unit, before a digit") << bytesOf({0xD6, 0xD0}) << QByteArray("1");
    QTest::newRow("before a lead byte at the end") << QByteArray() << bytesOf({0xD6});
    QTest::newRow("before a lead and a digit") << QByteArray("x") << bytesOf({0x81, 0x30});
    QTest::newRow("before a four-byte sequence") << QByteArray() << bytesOf({0x94, 0x39, 0xFC, 0x36});
    QTest::newRow("between four-byte sequences, a partner's second")
        << bytesOf({0x94, 0x39, 0xFC, 0x36}) << bytesOf({0x81, 0x35, 0xF4, 0x37});
}

// Every lead byte with every byte after it, and every single byte, in each
// surrounding: valid units, unassigned ones, digits, cut-off leads.
void TestCodePage936::everyUnitAsWithoutTable()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QStringList differences;
    Outputs outputs;
    auto check = [&](const QByteArray &unit) {
        const QString difference = differenceFromWithoutTable(before + unit + after, &outputs);
        if (!difference.isEmpty() && differences.size() < 10)
            differences += difference;
    };
    for (int b = 0; b <= 0xFF; ++b)
        check(bytesOf({b}));
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail)
            check(bytesOf({lead, trail}));
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    CHECK_OUTPUTS(outputs);
}

// All the units the system decoder reads on their own as one character, one
// after another in a single text: read exactly as that decoder reads it.
void TestCodePage936::everyUnitInOneTextAsSystemDecoder()
{
    QByteArray text;
    int units = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = -1; trail <= 0xFF; ++trail) {
            // trail -1: the byte on its own
            const QByteArray unit = trail < 0 ? bytesOf({lead}) : bytesOf({lead, trail});
            // Without ICU the units are picked by the program's own reading,
            // which the digest below holds to the Linux build's pick.
            QStringDecoder decoder("windows-936", QStringConverter::Flag::Stateless);
            const QString read = haveIcu() ? QString(decoder.decode(unit)) : cp936::decode(unit);
            if (!decoder.hasError() && read.size() == 1 && read[0] != QChar(u'\uFFFD')) {
                text += unit;
                text += char(units % 0x80); // and ASCII between them
                ++units;
            }
        }
    }
    QVERIFY(units > 21000); // 21,886 characters, and ICU 72 maps the user-defined areas too
    const QString read = cp936::decode(text);
    if (haveIcu()) {
        QStringDecoder decoder("windows-936", QStringConverter::Flag::Stateless);
        const QString expected = decoder.decode(text);
        QCOMPARE(read.size(), expected.size());
        QVERIFY(read == expected);
    }
    Outputs outputs;
    outputs.add(text);
    outputs.add(read);
    CHECK_OUTPUTS(outputs);
}

void TestCodePage936::randomBytesAsWithoutTable_data()
{
    QTest::addColumn<QByteArrayList>("pieces");

    QByteArrayList anyByte;
    for (int b = 0; b <= 0xFF; ++b)
        anyByte += bytesOf({b});
    QTest::newRow("any bytes") << anyByte;

    QByteArrayList leadsAndDigits;
    for (const int b : {0x81, 0x84, 0x8F, 0x90, 0xE3, 0xE4, 0xFE, 0x30, 0x31, 0x35, 0x39, 0x41, 0x0A, 0x7F, 0x80, 0xFF})
        leadsAndDigits += bytesOf({b});
    QTest::newRow("leads, digits and stray bytes") << leadsAndDigits;

    const QByteArray zhong = bytesOf({0xD6, 0xD0});
    QTest::newRow("text with stray bytes")
        << QByteArrayList{zhong, bytesOf({0xB9, 0xFA}), bytesOf({0xA8, 0xBC}), "a", "\r\n", "1", bytesOf({0x80}),
               bytesOf({0xFF}), bytesOf({0xD6}), bytesOf({0x81, 0x7F}), bytesOf({0xA2, 0xA0}), bytesOf({0xFE, 0xFE})};
    QTest::newRow("text with four-byte sequences")
        << QByteArrayList{zhong, "a", "1", bytesOf({0x94, 0x39, 0xFC, 0x36}), bytesOf({0x81, 0x35, 0xF4, 0x37}),
               bytesOf({0x81, 0x39, 0xEE, 0x39}), bytesOf({0xE4, 0x39, 0x81, 0x36}), bytesOf({0x84, 0x31, 0xA4, 0x37}),
               bytesOf({0x84, 0x31, 0x95, 0x33}), bytesOf({0x94, 0x39, 0xFC}), bytesOf({0x81}), bytesOf({0x30})};
    QTest::newRow("runs of ASCII") << QByteArrayList{"abcdefgh", "abc", "\r\n", zhong, bytesOf({0x80}), bytesOf({0xFF}),
        bytesOf({0xD6}), bytesOf({0x94, 0x39, 0xFC, 0x36})};
}

// Random inputs (a fixed seed) put together from a row's pieces.
void TestCodePage936::randomBytesAsWithoutTable()
{
    QFETCH(QByteArrayList, pieces);

    std::mt19937 random(936);
    std::uniform_int_distribution<int> pieceCount(0, 40);
    std::uniform_int_distribution<qsizetype> piece(0, pieces.size() - 1);
    Outputs outputs;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        for (int count = pieceCount(random); count > 0; --count)
            bytes += pieces[piece(random)];
        const QString difference = differenceFromWithoutTable(bytes, &outputs);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    CHECK_OUTPUTS(outputs);
}

void TestCodePage936::everyCharacterAsWithoutTable_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("alone") << QString() << QString();
    QTest::newRow("between ASCII") << u16(u"a") << u16(u"b");
    QTest::newRow("after three ASCII, before four") << u16(u"abc") << u16(u"defg");
    QTest::newRow("after four ASCII, before seven") << u16(u"abcd") << u16(u"efghijk");
    QTest::newRow("between Chinese") << u16(u"主席") << u16(u"发言");
    QTest::newRow("before an emoji") << u16(u"中") << u16(u"😀");
    QTest::newRow("after an emoji") << u16(u"😀") << u16(u"a中");
    QTest::newRow("between emoji") << u16(u"😀") << u16(u"😀");
    QTest::newRow("between Chinese after and before emoji") << u16(u"😀中") << u16(u"国😀");
    QTest::newRow("between paired characters") << u16(u"\u1E3F") << u16(u"\u01F9");
    QTest::newRow("before a four-byte character") << QString() << u16(u"\u00E2");
    QTest::newRow("after a paired character, before its partner") << u16(u"\u1E3F") << u16(u"\uE7C7");
    QTest::newRow("after a partner, before its paired character") << u16(u"\uE7C7") << u16(u"\u1E3F");
    QTest::newRow("between characters the encoder drops") << u16(u"\u200D") << u16(u"\uFE0F\uFEFF");
    // A surrogate next to these makes a pair or stays unpaired.
    QTest::newRow("after a high surrogate") << u16(u"a\xD83D") << u16(u"b");
    QTest::newRow("before a low surrogate") << u16(u"a") << u16(u"\xDE00");
    QTest::newRow("before a high surrogate at the end") << u16(u"中") << u16(u"\xD83D");
}

// Every BMP code unit -- characters, surrogates, those the encoder lacks --
// in each surrounding.
void TestCodePage936::everyCharacterAsWithoutTable()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    QStringList differences;
    Outputs outputs;
    for (char32_t c = 0; c < 0x10000; ++c) {
        const QString difference = differenceFromEncodeWithoutTable(before + QChar(char16_t(c)) + after, &outputs);
        if (!difference.isEmpty() && differences.size() < 10)
            differences += difference;
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    CHECK_OUTPUTS(outputs);
}

void TestCodePage936::randomTextsAsWithoutTable_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<bool>("roundTrips");

    QTest::newRow("Chinese and ASCII") << QStringList{u16(u"主席"), u16(u"："), u16(u"a"), u16(u"Motion 2"),
                                              u16(u"\r\n"), u16(u"\""), u16(u"１２"), u16(u"……"), u16(u"€"),
                                              u16(u"\uF8F5"), u16(u"\uE7C7")}
                                       << true;
    QTest::newRow("mixed alphabets") << QStringList{u16(u"Délégué"), u16(u"Россия"), u16(u"Ελλάδα"), u16(u"日本の代表"),
                                            u16(u"대한민국"), u16(u"مصر"), u16(u"中国"), u16(u"ｆｕｌｌ"), u16(u"·"),
                                            u16(u"😀"), u16(u"\U00020000"), u16(u"㐀"), u16(u" ")}
                                     << true;
    QTest::newRow("partners, emoji and dropped characters")
        << QStringList{u16(u"\u1E3F"), u16(u"\uE7C7"), u16(u"\u01F9"), u16(u"\uE7C8"), u16(u"\u2E81"), u16(u"\uE815"),
               u16(u"\u2764\uFE0F"), u16(u"\u200D"), u16(u"\uFEFF"), u16(u"👍"), u16(u"中"), u16(u"ab")}
        << true;
    QTest::newRow("unpaired surrogates") << QStringList{u16(u"\xD83D"), u16(u"\xDE00"), u16(u"😀"), u16(u"中"),
                                                u16(u"a"), u16(u"\uE7C7")}
                                         << false;
}

// Random texts (a fixed seed) put together from a row's pieces, and from
// any code units at all.
void TestCodePage936::randomTextsAsWithoutTable()
{
    QFETCH(QStringList, pieces);
    QFETCH(bool, roundTrips);

    std::mt19937 random(936);
    std::uniform_int_distribution<int> pieceCount(0, 40);
    std::uniform_int_distribution<qsizetype> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> anyUnit(0, 0xFFFF);
    Outputs outputs;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int count = pieceCount(random); count > 0; --count)
            text += pieces[piece(random)];
        QString difference = differenceFromEncodeWithoutTable(text, &outputs);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        if (roundTrips)
            QCOMPARE(cp936::decode(cp936::encode(text)), text);

        // The same text with a few code units of any kind put in.
        for (int count = round % 4; count > 0; --count)
            text.insert(text.isEmpty() ? 0 : random() % text.size(), QChar(char16_t(anyUnit(random))));
        difference = differenceFromEncodeWithoutTable(text, &outputs);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    CHECK_OUTPUTS(outputs);
}

QTEST_GUILESS_MAIN(TestCodePage936)
#include "tst_codepage936.moc"
