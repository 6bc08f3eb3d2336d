// Which encoding a record file is read in, measured on two kinds of files
// made here from word lists: those this program writes (code page 936), and
// those other editors write (UTF-8 without a byte-order mark) of English,
// French and Spanish minutes, country names, emoji, and some Chinese. Each
// row prints how many of its files came back other than written.

#include "committee/MemberStates.h"
#include "common/CodePage936.h"
#include "record/RecordFile.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace quorix;
using namespace quorix::record;

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QStringList words(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    for (const char16_t *w : list)
        out << u16(w);
    return out;
}

QStringList memberStateNames(bool chinese)
{
    QStringList names;
    for (const committee::MemberState &state : committee::memberStates())
        names << (chinese ? state.chinese : state.english);
    return names;
}

// People in an English-language committee: delegates, chairs, the secretariat.
const QStringList &personalNames()
{
    static const QStringList names = words({u"Müller", u"François Dubois", u"José Núñez", u"Zoë Brontë",
        u"Søren Kierkegaard", u"Łukasz Wróbel", u"Ahmet Yılmaz", u"Bjørn Æsir", u"Ana Peña", u"João Gonçalves",
        u"Chloé Lefèvre", u"Renée Côté", u"Jürgen Groß", u"Ólafur Þórsson", u"Antonín Dvořák", u"İbrahim Şahin",
        u"Małgorzata", u"Nguyễn Văn An", u"Ioana Bălan", u"Dragoș Ţepeş", u"Emily Smith", u"Raj Patel"});
    return names;
}

// Names of places and things beside the member states.
const QStringList &otherNames()
{
    static const QStringList names = words({u"Curaçao", u"Réunion", u"Zürich", u"Genève", u"Bogotá", u"Québec",
        u"Åland", u"Kraków", u"São Paulo", u"Córdoba", u"Tromsø", u"café", u"naïve", u"résumé", u"façade",
        u"coöperation", u"über", u"piñata", u"déjà vu"});
    return names;
}

const QStringList &englishEntries()
{
    static const QStringList entries = words({u"The delegate of %1 yields the remaining time to the chair.",
        u"Motion by %1 for a moderated caucus of 10 minutes, speaking time 1 minute. Passed.",
        u"%1 supports the working paper on climate finance, and %2 opposes it.",
        u"Point of order raised by %1; the chair rules it out of order.", u"Roll call: %1 present and voting.",
        u"Draft resolution 1.1, sponsored by %1 and %2, is introduced by %3.",
        u"%3 of the secretariat reads the agenda.", u"Right of reply granted to %1 after the speech of %2.",
        u"Amendment to clause 3 by %1: \u201Cstrongly urges\u201D replaces \u201Cencourages\u201D.",
        u"%1\u2019s delegate asks for the floor \u2013 granted.", u"Unmoderated caucus, 15 minutes\u2026",
        u"Speakers: %1, %2, %3."});
    return entries;
}

const QStringList &frenchEntries()
{
    static const QStringList entries = words({u"La délégation de %1 propose une motion pour un caucus modéré.",
        u"Le représentant de %1 déclare que la résolution est adoptée à l'unanimité.",
        u"Discours d'ouverture : « Nous sommes très préoccupés par la sécurité alimentaire. »",
        u"La présidente accorde la parole à %1, puis à %2.", u"Vote : pour 12, contre 3, abstentions 2. Adoptée.",
        u"Sénégal, Algérie, Égypte, Éthiopie, Équateur et Pérou co-parrainent le projet.",
        u"Le délégué de %1 soulève une question de procédure ; rejetée.",
        u"Les États membres se réunissent à Genève pour la deuxième séance.",
        u"Cœur du débat : l'accès à l'eau, la santé et l'éducation."});
    return entries;
}

const QStringList &spanishEntries()
{
    static const QStringList entries = words(
        {u"La delegación de %1 solicita una moción de votación.", u"El señor presidente declara abierta la sesión.",
            u"Votación nominal: a favor 12, en contra 3, abstenciones 2.", u"¿Alguna objeción? ¡Aprobado!",
            u"México, Perú, Panamá y España apoyan la propuesta de %1.",
            u"El delegado de %1 pide la palabra para una cuestión de orden.",
            u"Japón, Irán, Pakistán y Túnez votan en contra.", u"La reunión continúa mañana a las 9:00 en Bogotá."});
    return entries;
}

const QStringList &emoji()
{
    static const QStringList all = words({u"👍", u"🎉", u"🙏", u"😀", u"👏", u"🇨🇳", u"🇺🇳", u"🇫🇷", u"👩‍💻",
        u"👍🏽", u"🏳️‍🌈", u"❤️", u"✅", u"⏰", u"☕", u"🕐", u"🤝", u"📄"});
    return all;
}

const QStringList &emojiEntries()
{
    static const QStringList entries =
        words({u"Great speech by %1 %4", u"Vote passed %4%4", u"Time's up %4 next speaker: %2", u"%4 %1",
            u"Break 15 min %4", u"Resolution adopted %4 thanks all %4", u"%1 and %2 shake hands %4"});
    return entries;
}

const QStringList &chineseEntries()
{
    static const QStringList entries =
        words({u"主席：请%1代表发言。", u"中国代表发言支持决议草案。", u"投票结果：赞成十二票，反对三票，弃权两票。",
            u"动议：有主持核心磋商，时长十分钟。", u"%1代表提出程序性问题。"});
    return entries;
}

QString stamp(QRandomGenerator &random)
{
    return QStringLiteral("\r\n\r\n01-%1-2027  %2:%3:00\r\n")
        .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
        .arg(random.bounded(8, 20), 2, 10, QLatin1Char('0'))
        .arg(random.bounded(60), 2, 10, QLatin1Char('0'));
}

QString pick(QRandomGenerator &random, const QStringList &from)
{
    return from.at(random.bounded(int(from.size())));
}

// Two texts of a file, as a chair writes them.
struct Texts {
    QString list;
    QString record;
};

// Minutes from entry templates: %1 and %2 are member states, %3 a person,
// %4 an emoji; the speakers list holds a few names, one a line.
Texts minutes(QRandomGenerator &random, const QStringList &states, const QList<const QStringList *> &entries)
{
    Texts texts;
    const int speakers = random.bounded(1, 9);
    for (int i = 0; i < speakers; ++i)
        texts.list += pick(random, states) + QStringLiteral("\r\n");
    const int count = random.bounded(1, 7);
    for (int i = 0; i < count; ++i) {
        const QStringList &from = *entries.at(random.bounded(int(entries.size())));
        QString entry = pick(random, from);
        entry.replace(QStringLiteral("%1"), pick(random, states))
            .replace(QStringLiteral("%2"), random.bounded(4) ? pick(random, states) : pick(random, otherNames()))
            .replace(QStringLiteral("%3"), pick(random, personalNames()))
            .replace(QStringLiteral("%4"), pick(random, emoji()));
        texts.record += stamp(random) + entry;
    }
    return texts;
}

// Names in a speakers list: each alone, each run of two to five in the
// table's order, and the whole table.
QList<Texts> nameLists(const QStringList &names)
{
    QList<Texts> lists;
    for (int run = 1; run <= 5; ++run)
        for (qsizetype at = 0; at + run <= names.size(); ++at)
            lists.append({names.mid(at, run).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QString()});
    lists.append({names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QString()});
    return lists;
}

// Personal names with characters outside GB2312, as a chair types
// delegates' names into the speakers list.
QList<Texts> chineseNameLists(QRandomGenerator &random, int files)
{
    const QString surnames = u16(u"王李张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗欧阳司马诸葛");
    const QString rare = u16(u"昊琤喆堃犇淼玥琰珺昇镕赟瑄祎炜煜璟琇璐钰彧頔珏婧妤");
    const QString common = u16(u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华");
    QList<Texts> lists;
    for (int f = 0; f < files; ++f) {
        Texts texts;
        const int names = random.bounded(1, 5);
        for (int n = 0; n < names; ++n) {
            QString name = surnames.at(random.bounded(int(surnames.size())));
            name += rare.at(random.bounded(int(rare.size())));
            if (random.bounded(2))
                name += random.bounded(2) ? rare.at(random.bounded(int(rare.size())))
                                          : common.at(random.bounded(int(common.size())));
            texts.list += name + QStringLiteral("\r\n");
            if (random.bounded(2))
                texts.record += stamp(random) + name + u16(u"代表发言。");
        }
        lists.append(texts);
    }
    return lists;
}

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

// One to three common characters right beside a word of a country's name,
// before or after it, or between two ("Chad乍得", "中Mali国").
QString commonBesideWords(QRandomGenerator &random, const QStringList &states)
{
    const QString word = pick(random, states).split(QLatin1Char(' ')).front();
    QString chinese;
    const int count = random.bounded(1, 4);
    for (int i = 0; i < count; ++i)
        chinese += commonCharacters().at(random.bounded(int(commonCharacters().size())));
    switch (random.bounded(3)) {
    case 0:
        return word + chinese;
    case 1:
        return chinese + word;
    default:
        return chinese.left(1) + word + chinese.mid(1);
    }
}

enum class Writer { Program, Editor };

QByteArray fileOf(const Texts &texts, Writer writer)
{
    if (writer == Writer::Program)
        return recordFileBytes(texts.list, texts.record);
    return "\"" + texts.list.toUtf8() + "\"\r\n\"" + texts.record.toUtf8() + "\"\r\n";
}

// What this program writes reads back as it wrote it, as far as code page
// 936 holds the characters; what an editor writes reads back whole.
bool readsAsWritten(const Texts &texts, Writer writer)
{
    const QByteArray bytes = fileOf(texts, writer);
    const RecordFileContent content = readRecordFile(bytes);
    if (writer == Writer::Program)
        return content.speakersList == cp936::decode(cp936::encode(texts.list)) &&
            content.record == cp936::decode(cp936::encode(texts.record));
    return content.speakersList == texts.list && content.record == texts.record;
}

using Corpus = std::function<QList<Texts>()>;

QList<Texts> generated(quint32 seed, int files, const std::function<Texts(QRandomGenerator &)> &make)
{
    QRandomGenerator random(seed);
    QList<Texts> all;
    for (int i = 0; i < files; ++i)
        all.append(make(random));
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Corpus)
Q_DECLARE_METATYPE(quorix::record::FileEncoding)
Q_DECLARE_METATYPE(Writer)

class TestRecordEncoding : public QObject {
    Q_OBJECT

private slots:
    void filesReadAsWritten_data();
    void filesReadAsWritten();
    void theEncodingTakenIsTold_data();
    void theEncodingTakenIsTold();
};

// corpus: the files' texts; writer: who wrote them; allowedPer100k: the most
// files in 100,000 that may come back otherwise. None of the lists of
// member states, at most 0.5 % of the editors' files; this program's own
// files as they were read before accented names counted (names outside
// GB2312: one file in 20,000, "司炜琤", which reads as strict UTF-8 too),
// except common characters glued to a Latin word, which may now read as an
// accented letter ("Brazil矛" as "Brazilì"): at most 0.5 % of those.
void TestRecordEncoding::filesReadAsWritten_data()
{
    QTest::addColumn<Corpus>("corpus");
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<int>("allowedPer100k");

    const QStringList english = memberStateNames(false);
    const QStringList chinese = memberStateNames(true);
    QVERIFY(english.contains(u16(u"Côte d'Ivoire")) && english.contains(u16(u"Türkiye")));

    // This program's own files.
    QTest::newRow("ours: member states' Chinese names")
        << Corpus([chinese] { return nameLists(chinese); }) << Writer::Program << 0;
    QTest::newRow("ours: member states' English names")
        << Corpus([english] { return nameLists(english); }) << Writer::Program << 0;
    QTest::newRow("ours: names with characters outside GB2312") << Corpus([] {
        QRandomGenerator random(2310);
        return chineseNameLists(random, 20000);
    }) << Writer::Program << 5;
    QTest::newRow("ours: English minutes") << Corpus([english] {
        return generated(
            4101, 2000, [&](QRandomGenerator &random) { return minutes(random, english, {&englishEntries()}); });
    }) << Writer::Program << 0;
    QTest::newRow("ours: common characters beside English words") << Corpus([english] {
        return generated(4301, 100000, [&](QRandomGenerator &random) {
            return Texts{
                commonBesideWords(random, english), random.bounded(2) ? commonBesideWords(random, english) : QString()};
        });
    }) << Writer::Program << 500;
    QTest::newRow("ours: French, Spanish, emoji and Chinese") << Corpus([english, chinese] {
        return generated(4201, 5000, [&](QRandomGenerator &random) {
            return minutes(random, random.bounded(2) ? english : chinese,
                {&englishEntries(), &frenchEntries(), &spanishEntries(), &emojiEntries(), &chineseEntries()});
        });
    }) << Writer::Program << 0;

    // Other editors' UTF-8 files.
    QTest::newRow("editors: member states' English names")
        << Corpus([english] { return nameLists(english); }) << Writer::Editor << 0;
    QTest::newRow("editors: member states' Chinese names")
        << Corpus([chinese] { return nameLists(chinese); }) << Writer::Editor << 0;
    QTest::newRow("editors: English minutes") << Corpus([english] {
        return generated(
            5101, 2000, [&](QRandomGenerator &random) { return minutes(random, english, {&englishEntries()}); });
    }) << Writer::Editor << 500;
    QTest::newRow("editors: French and Spanish entries") << Corpus([english] {
        return generated(5201, 2000, [&](QRandomGenerator &random) {
            return minutes(random, english, {&frenchEntries(), &spanishEntries(), &englishEntries()});
        });
    }) << Writer::Editor << 500;
    QTest::newRow("editors: emoji and emoji sequences") << Corpus([english] {
        return generated(
            5301, 2000, [&](QRandomGenerator &random) { return minutes(random, english, {&emojiEntries()}); });
    }) << Writer::Editor << 500;
    QTest::newRow("editors: the same with some Chinese") << Corpus([english, chinese] {
        return generated(5401, 2000, [&](QRandomGenerator &random) {
            return minutes(random, random.bounded(2) ? english : chinese,
                {&englishEntries(), &frenchEntries(), &spanishEntries(), &emojiEntries(), &chineseEntries()});
        });
    }) << Writer::Editor << 500;
}

void TestRecordEncoding::filesReadAsWritten()
{
    QFETCH(Corpus, corpus);
    QFETCH(Writer, writer);
    QFETCH(int, allowedPer100k);

    const QList<Texts> files = corpus();
    int misread = 0;
    int nonAscii = 0;
    int bothWays = 0;
    QString first;
    for (const Texts &texts : files) {
        const QByteArray bytes = fileOf(texts, writer);
        nonAscii += std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
        // The hard ones: strict UTF-8 and code page 936 text alike, as two
        // different texts.
        const QString asUtf8 = QString::fromUtf8(bytes);
        const QString asCodePage936 = cp936::decode(bytes);
        bothWays += asUtf8.toUtf8() == bytes && cp936::encode(asCodePage936) == bytes && asUtf8 != asCodePage936;
        if (!readsAsWritten(texts, writer)) {
            ++misread;
            if (first.isEmpty()) {
                const RecordFileContent content = readRecordFile(bytes);
                first = QString(texts.list + QStringLiteral(" | ") + texts.record + QStringLiteral(" => ") +
                    content.speakersList + QStringLiteral(" | ") + content.record)
                            .replace(QStringLiteral("\r\n"), QStringLiteral("/"));
            }
        }
    }
    qInfo("%s: %d of %d files misread (%d hold characters beyond ASCII, %d read both ways)", QTest::currentDataTag(),
        misread, int(files.size()), nonAscii, bothWays);
    // The corpus is a real test: its files hold letters beyond ASCII.
    QVERIFY(nonAscii > 0);
    QVERIFY2(qint64(misread) * 100000 <= qint64(allowedPer100k) * files.size(), qPrintable(first));
}

// A file that reads as different texts in both encodings says which it was
// read in; one that reads one way only, or the same both ways, says nothing.
void TestRecordEncoding::theEncodingTakenIsTold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileEncoding>("encoding");
    QTest::addColumn<QString>("told");

    const QString asUtf8 = QStringLiteral("已按 UTF-8 读入");
    const QString asCodePage936 = QStringLiteral("已按代码页 936（GBK）读入");
    QTest::newRow("an accented name, in both")
        << QByteArray("\"M\xC3\xBCller\"\r\n\"\"\r\n") << FileEncoding::Utf8 << asUtf8;
    QTest::newRow("an emoji, in both") << QByteArray("\"\xF0\x9F\x91\x8D\"\r\n\"\"\r\n") << FileEncoding::Utf8
                                       << asUtf8;
    QTest::newRow("this program's Chinese, in both")
        << recordFileBytes(u16(u"谢谢"), QString()) << FileEncoding::CodePage936 << asCodePage936;
    QTest::newRow("this program's Chinese, code page 936 only")
        << recordFileBytes(u16(u"中国代表"), QString()) << FileEncoding::CodePage936 << QString();
    QTest::newRow("UTF-8 Chinese that code page 936 cannot read back")
        << QByteArray("\"\xE4\xB8\xAD\"\r\n\"\"\r\n") << FileEncoding::Utf8 << QString();
    QTest::newRow("ASCII reads the same both ways")
        << QByteArray("\"France\"\r\n\"\"\r\n") << FileEncoding::CodePage936 << QString();
    QTest::newRow("UTF-8 with its byte-order mark")
        << QByteArray("\xEF\xBB\xBF\"M\xC3\xBCller\"\r\n\"\"\r\n") << FileEncoding::Utf8 << QString();
}

void TestRecordEncoding::theEncodingTakenIsTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FileEncoding, encoding);
    QFETCH(QString, told);

    const RecordFileContent content = readRecordFile(bytes);
    QVERIFY(content.complete());
    QCOMPARE(content.encoding, encoding);
    const QString said = describeEncodingChoice(content);
    if (told.isEmpty())
        QCOMPARE(said, QString());
    else
        QVERIFY2(said.contains(told), qPrintable(said));
    // Told, not a reason to fear a cut file.
    QVERIFY(!content.suspect());
}

QTEST_GUILESS_MAIN(TestRecordEncoding)
#include "tst_recordencoding.moc"
