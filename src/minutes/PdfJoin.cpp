/*
 * Joins complete PDF files into one, copying their objects and rewriting just the numbers,
 * references, lengths and font tags that must change. A Reader per file follows the
 * cross-reference table and parses objects into Values, leaving stream data where it lies in the
 * file's bytes. The Joiner works in a fixed order: it reads and checks the files, gives the needed
 * objects new numbers, merging fonts and pictures of equal form, and writes last. Because these
 * checks come before the first byte goes out, a file that fails them is refused with the device
 * untouched.
 */
#include "minutes/PdfJoin.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <vector>

namespace quorix {

namespace {

// One value of a file, as written: numbers, names and strings keep their
// bytes, so that what is copied reads as it did.
struct Value {
    // A name's token keeps its slash and a string's its delimiters, so names are compared with
    // "/Page", not "Page". A Ref uses `ref` and leaves the token empty.
    enum class Type { Null, Boolean, Number, Name, String, Array, Dict, Ref };
    Type type = Type::Null;
    QByteArray token;
    int ref = 0;
    std::vector<QByteArray> keys; // of a dictionary, beside its items
    std::vector<Value> items;

    const Value *get(const char *key) const
    {
        // Keys and items run in step. The first of two equal keys wins, and the pointer holds only
        // while `items` is left as it is.
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
                return &items[i];
        return nullptr;
    }

    bool isName(const char *name) const { return type == Type::Name && token == name; }
};

// An indirect object. Its stream is an offset and a size into the file's bytes, not a copy, so
// those bytes must outlive it.
struct Object {
    Value value;
    bool stream = false;
    qsizetype dataStart = 0;
    qsizetype dataSize = 0;
};

bool isSpace(char c)
{
    // PDF's six white-space characters: std::isspace would leave out the zero byte and add the
    // vertical tab.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
        c == '%';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The objects of one file, read through its cross-reference table.
class Reader {
public:
    // Keeps a reference, not a copy: the byte array must outlive the Reader.
    explicit Reader(const QByteArray &bytes)
        : m_d(bytes)
    {
    }

    bool read()
    {
        if (!m_d.startsWith("%PDF-1."))
            return fail(QStringLiteral("不是 PDF 文件"));
        // The last startxref counts, and it must lie within the final 1024 bytes with an end mark
        // after it, so a file cut short is refused before its table is looked for.
        const qsizetype startxref = m_d.lastIndexOf("startxref");
        if (startxref < 0 || startxref < m_d.size() - 1024 || m_d.indexOf("%%EOF", startxref) < 0)
            return fail(QStringLiteral("文件不完整"));
        qsizetype at = startxref + 9;
        qint64 xref = 0;
        if (!number(at, xref) || xref <= 0 || xref >= m_d.size())
            return fail(QStringLiteral("交叉引用表的位置不对"));
        if (!table(qsizetype(xref)))
            return false;
        // The table is complete before the first object is read, because a stream's length may
        // refer to an object that comes later in the file.
        for (const auto &[number, offset] : m_offsets) {
            Object object;
            if (!objectAt(number, offset, object, true))
                return false;
            objects.emplace(number, std::move(object));
        }
        return true;
    }

    const QByteArray &bytes() const { return m_d; }

    QString error;
    std::map<int, Object> objects;
    int root = 0;
    int info = 0;

private:
    bool fail(const QString &why)
    {
        // The first reason stays: a nested call that failed knows more exactly what went wrong
        // than its callers do.
        if (error.isEmpty())
            error = why;
        return false;
    }

    // Zero past the end lets callers look ahead, as for the second sign of ">>", without a bounds
    // check of their own.
    char at(qsizetype i) const { return i < m_d.size() ? m_d.at(i) : '\0'; }

    void skip(qsizetype &i) const
    {
        while (i < m_d.size()) {
            if (isSpace(m_d.at(i))) {
                ++i;
            } else if (m_d.at(i) == '%') {
                while (i < m_d.size() && m_d.at(i) != '\n' && m_d.at(i) != '\r')
                    ++i;
            } else {
                break;
            }
        }
    }

    // The keyword at `i`, whole.
    bool keyword(qsizetype &i, const char *word)
    {
        // White space is taken even when the word does not match, so a failed try leaves `i` at
        // the next token, ready for another try.
        skip(i);
        const QByteArrayView expected(word);
        if (QByteArrayView(m_d).sliced(std::min(i, m_d.size())).startsWith(expected)) {
            const qsizetype end = i + expected.size();
            // The word must end here: "R" does not match the start of "RG".
            if (end >= m_d.size() || isSpace(m_d.at(end)) || isDelimiter(m_d.at(end))) {
                i = end;
                return true;
            }
        }
        return false;
    }

    // An unsigned integer.
    bool number(qsizetype &i, qint64 &value)
    {
        skip(i);
        if (!isDigit(at(i)))
            return false;
        value = 0;
        for (; i < m_d.size() && isDigit(m_d.at(i)); ++i) {
            // Checked before the multiplication, so the value cannot overflow: at most 2^40 is
            // multiplied by ten before a digit is added.
            if (value > (qint64(1) << 40))
                return false;
            value = value * 10 + (m_d.at(i) - '0');
        }
        return i >= m_d.size() || isSpace(m_d.at(i)) || isDelimiter(m_d.at(i));
    }

    // Reads the table's sections, each a first number, a count and that many entries, up to the
    // trailer: "0 3" is followed by the entries of objects 0, 1 and 2.
    bool table(qsizetype i)
    {
        if (!keyword(i, "xref"))
            return fail(QStringLiteral("没有交叉引用表"));
        while (!keyword(i, "trailer")) {
            qint64 first = 0;
            qint64 count = 0;
            // The count is checked first, so the subtraction cannot go below zero. Together the
            // checks keep object numbers under ten million, which fits an int.
            if (!number(i, first) || !number(i, count) || count > 10'000'000 || first > 10'000'000 - count)
                return fail(QStringLiteral("交叉引用表有误"));
            for (qint64 n = first; n < first + count; ++n) {
                qint64 offset = 0;
                qint64 generation = 0;
                if (!number(i, offset) || !number(i, generation))
                    return fail(QStringLiteral("交叉引用表有误"));
                skip(i);
                const char kind = at(i++);
                if (kind == 'n') {
                    // A used entry must have generation 0, point inside the file and come once. A
                    // free one is passed over, so a reference to it finds no object.
                    if (generation != 0 || offset <= 0 || offset >= m_d.size() || m_offsets.count(int(n)))
                        return fail(QStringLiteral("交叉引用表有误"));
                    m_offsets.emplace(int(n), qsizetype(offset));
                } else if (kind != 'f') {
                    return fail(QStringLiteral("交叉引用表有误"));
                }
            }
        }
        Value trailer;
        if (!value(i, trailer, 0) || trailer.type != Value::Type::Dict)
            return fail(QStringLiteral("文件尾有误"));
        // An update after the first writing, or encryption: not the writer's.
        if (trailer.get("/Prev") || trailer.get("/Encrypt") || trailer.get("/XRefStm"))
            return fail(QStringLiteral("文件尾有未知的内容"));
        const Value *rootRef = trailer.get("/Root");
        const Value *infoRef = trailer.get("/Info");
        if (!rootRef || rootRef->type != Value::Type::Ref || !infoRef || infoRef->type != Value::Type::Ref)
            return fail(QStringLiteral("文件尾缺少目录或文档信息"));
        root = rootRef->ref;
        info = infoRef->ref;
        return true;
    }

    // Insists on the number the table gave, so an offset that points at another object is noticed.
    // With `streams` false a stream fails at the endobj check, which keeps a length object from
    // being a stream with a length of its own to follow.
    bool objectAt(int expected, qsizetype i, Object &object, bool streams)
    {
        qint64 number = 0;
        qint64 generation = 0;
        if (!this->number(i, number) || number != expected || !this->number(i, generation) || generation != 0 ||
            !keyword(i, "obj"))
            return fail(QStringLiteral("对象 %1 不在交叉引用表所说的位置").arg(expected));
        if (!value(i, object.value, 0))
            return fail(QStringLiteral("对象 %1 读不出").arg(expected));
        if (streams && keyword(i, "stream")) {
            if (object.value.type != Value::Type::Dict)
                return fail(QStringLiteral("对象 %1 读不出").arg(expected));
            // The data begins right after one line end, LF or CR LF. skip() would also eat data
            // bytes that look like white space.
            if (at(i) == '\r')
                ++i;
            if (at(i) != '\n')
                return fail(QStringLiteral("对象 %1 读不出").arg(expected));
            ++i;
            qint64 length = -1;
            // Against what is left, never `i + length`: a /Length near the
            // largest number would wrap around past it.
            if (!streamLength(object.value, length) || length < 0 || length > m_d.size() - i)
                return fail(QStringLiteral("对象 %1 的数据长度不对").arg(expected));
            object.stream = true;
            object.dataStart = i;
            object.dataSize = qsizetype(length);
            // Jumping by the length lets binary data hold the word endstream; finding the keyword
            // after the jump confirms the length.
            i += qsizetype(length);
            if (!keyword(i, "endstream"))
                return fail(QStringLiteral("对象 %1 的数据长度不对").arg(expected));
        }
        if (!keyword(i, "endobj"))
            return fail(QStringLiteral("对象 %1 没有结束").arg(expected));
        return true;
    }

    bool streamLength(const Value &dict, qint64 &length)
    {
        const Value *entry = dict.get("/Length");
        if (!entry)
            return false;
        const Value *direct = entry;
        Object indirect;
        if (entry->type == Value::Type::Ref) {
            // Read through the offsets, as `objects` may not hold the length's object yet.
            const auto found = m_offsets.find(entry->ref);
            if (found == m_offsets.end() || !objectAt(entry->ref, found->second, indirect, false))
                return false;
            direct = &indirect.value;
        }
        if (direct->type != Value::Type::Number)
            return false;
        bool ok = false;
        length = direct->token.toLongLong(&ok);
        return ok;
    }

    // A literal or hexadecimal string whose closing delimiter is at `i`,
    // or that runs off the end of the file.
    bool endString(qsizetype &i, qsizetype start, Value &out) const
    {
        // The token includes both delimiters and the escapes as they were, so it can be written
        // back unchanged.
        if (i >= m_d.size())
            return false;
        ++i;
        out.type = Value::Type::String;
        out.token = m_d.sliced(start, i - start);
        return true;
    }

    // A recursive parser: the first character picks the type, and on success `i` stands right
    // after the value. On false, `i` and `out` may be half changed, so callers give up instead of
    // trying again.
    bool value(qsizetype &i, Value &out, int depth)
    {
        // Nothing the writer makes nests this deep.
        if (depth > 32)
            return false;
        skip(i);
        if (i >= m_d.size())
            return false;
        const char c = m_d.at(i);
        const qsizetype start = i;
        if (c == '/') {
            ++i;
            while (i < m_d.size() && !isSpace(m_d.at(i)) && !isDelimiter(m_d.at(i)))
                ++i;
            out.type = Value::Type::Name;
            out.token = m_d.sliced(start, i - start);
            return true;
        }
        // The loop starts on the opening parenthesis, so `open` is 1 there and 0 at its match:
        // "(a(b)c)" goes 1, 2, 1, 0. An escaped parenthesis is stepped over with its backslash and
        // does not count.
        if (c == '(') {
            int open = 0;
            for (; i < m_d.size(); ++i) {
                const char d = m_d.at(i);
                if (d == '\\')
                    ++i;
                else if (d == '(')
                    ++open;
                else if (d == ')' && --open == 0)
                    break;
            }
            return endString(i, start, out);
        }
        // Tried before the single '<', which would otherwise take a dictionary for a hexadecimal
        // string.
        if (c == '<' && at(i + 1) == '<') {
            i += 2;
            out.type = Value::Type::Dict;
            for (;;) {
                skip(i);
                if (at(i) == '>' && at(i + 1) == '>') {
                    i += 2;
                    return true;
                }
                Value key;
                Value item;
                // A dictionary without its ">>" also ends here, as value() fails at the end of the
                // file.
                if (!value(i, key, depth + 1) || key.type != Value::Type::Name || !value(i, item, depth + 1))
                    return false;
                out.keys.push_back(key.token);
                out.items.push_back(std::move(item));
            }
        }
        if (c == '<') {
            for (++i; i < m_d.size() && m_d.at(i) != '>'; ++i)
                if (!isSpace(m_d.at(i)) && !std::isxdigit(uchar(m_d.at(i))))
                    return false;
            return endString(i, start, out);
        }
        if (c == '[') {
            ++i;
            out.type = Value::Type::Array;
            for (;;) {
                skip(i);
                if (at(i) == ']') {
                    ++i;
                    return true;
                }
                Value item;
                if (!value(i, item, depth + 1))
                    return false;
                out.items.push_back(std::move(item));
            }
        }
        if (isDigit(c) || c == '-' || c == '+' || c == '.') {
            ++i;
            while (i < m_d.size() && (isDigit(m_d.at(i)) || m_d.at(i) == '.'))
                ++i;
            if (i < m_d.size() && !isSpace(m_d.at(i)) && !isDelimiter(m_d.at(i)))
                return false;
            out.type = Value::Type::Number;
            out.token = m_d.sliced(start, i - start);
            // "N G R" is a reference.
            if (isDigit(c) && !out.token.contains('.')) {
                // Looks ahead on a copy of the index: in "[612 792]" no R follows, so 612 stays a
                // number and 792 is read next, while "7 0 R" moves `i` past the whole reference.
                qsizetype ahead = i;
                qint64 generation = 0;
                if (number(ahead, generation) && keyword(ahead, "R")) {
                    if (generation != 0)
                        return false;
                    bool ok = false;
                    out.ref = out.token.toInt(&ok);
                    if (!ok)
                        return false;
                    out.type = Value::Type::Ref;
                    out.token.clear();
                    i = ahead;
                }
            }
            return true;
        }
        if (keyword(i, "true") || keyword(i, "false")) {
            out.type = Value::Type::Boolean;
            out.token = m_d.sliced(start, i - start);
            return true;
        }
        if (keyword(i, "null")) {
            out.type = Value::Type::Null;
            return true;
        }
        return false;
    }

    const QByteArray &m_d;
    // The used object numbers and their offsets in m_d, filled by table().
    std::map<int, qsizetype> m_offsets;
};

// A subset font's name begins with a tag of six capitals the writer makes
// from an object number; the same subset written by two files differs there.
bool hasSubsetTag(const QByteArray &name)
{
    // The slash is at 0, the capitals at 1 to 6 and the plus at 7, as in "/QABCDE+Sans".
    if (name.size() < 8 || name.at(0) != '/' || name.at(7) != '+')
        return false;
    for (int i = 1; i < 7; ++i)
        if (name.at(i) < 'A' || name.at(i) > 'Z')
            return false;
    return true;
}

// The tag the writer gives a font descriptor of object `number`.
QByteArray subsetTag(int number)
{
    // Five base-26 digits, the lowest first, after a fixed Q: 30 is 4 + 1 * 26 and gives "QEBAAA".
    // Numbers below 26^5 = 11,881,376 give tags that differ.
    QByteArray tag("Q");
    for (int i = 0; i < 5; ++i) {
        tag.append(char('A' + number % 26));
        number /= 26;
    }
    return tag;
}

// What the join knows of one file. structure() fills `pages` and `kids`, number() fills `numbers`
// and `order`, and form() keeps its results in `canonical`. The maps' keys are the file's own
// object numbers.
struct Part {
    Reader reader;
    int pages = 0; // its page tree's node
    std::vector<int> kids;
    std::map<int, int> numbers; // its objects' numbers in the joined file
    std::vector<int> order; // its objects, in the order they are written
    std::map<int, int> canonical; // a font's object: its form's number, -1 when it has none
};

class Joiner {
public:
    Joiner(const QList<QByteArray> &files, QIODevice &out, bool dropFirstPages)
        : m_files(files)
        , m_out(out)
        , m_dropFirstPages(dropFirstPages)
    {
    }

    PdfJoinResult run()
    {
        if (m_files.isEmpty())
            return refuse(QStringLiteral("没有可合并的部分"));
        m_parts.reserve(size_t(m_files.size()));
        for (const QByteArray &file : m_files)
            m_parts.push_back(std::make_unique<Part>(Part{Reader(file), 0, {}, {}, {}, {}}));
        for (size_t p = 0; p < m_parts.size(); ++p) {
            if (!m_parts[p]->reader.read())
                return refuse(QStringLiteral("第 %1 部分：%2").arg(p + 1).arg(m_parts[p]->reader.error));
            if (!structure(*m_parts[p]))
                return refuse(QStringLiteral("第 %1 部分：%2").arg(p + 1).arg(m_error));
        }
        // The joined file's own objects come first: its catalog, its page
        // tree's root and its document information.
        int next = 4;
        // The parts go in order, so a font they share is numbered in the first that needs it.
        // Afterwards `next` is one past the highest number, which is the size of the joined file's
        // table.
        for (const std::unique_ptr<Part> &part : m_parts)
            if (!number(*part, next))
                return refuse(m_error);
        if (!write(next)) {
            // write() sets m_error for a reference it cannot map. When it is empty the device
            // failed, which is no refusal, and the device gives the reason.
            if (!m_error.isEmpty())
                return refuse(m_error);
            return {false, false, m_out.errorString(), 0};
        }
        return {true, false, QString(), m_pageCount};
    }

private:
    PdfJoinResult refuse(const QString &why) { return {false, true, QStringLiteral("无法合成 PDF：%1。").arg(why), 0}; }

    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    // Null for a number the file does not have. write() uses the result unchecked, because
    // structure() and number() have already found the same objects.
    const Object *object(const Part &part, int number) const
    {
        const auto found = part.reader.objects.find(number);
        return found == part.reader.objects.end() ? nullptr : &found->second;
    }

    // The catalog, the page tree and its pages, as the writer makes them.
    bool structure(Part &part)
    {
        const Object *catalog = object(part, part.reader.root);
        if (!catalog || catalog->stream || catalog->value.type != Value::Type::Dict)
            return fail(QStringLiteral("没有目录"));
        // The joined file gets a new catalog with these two entries, so another one would be lost
        // silently; the file is refused instead.
        for (const QByteArray &key : catalog->value.keys)
            if (key != "/Type" && key != "/Pages")
                return fail(QStringLiteral("目录有未知的内容 %1").arg(QString::fromLatin1(key)));
        const Value *type = catalog->value.get("/Type");
        const Value *pages = catalog->value.get("/Pages");
        if (!type || !type->isName("/Catalog") || !pages || pages->type != Value::Type::Ref)
            return fail(QStringLiteral("没有目录"));
        part.pages = pages->ref;
        const Object *tree = object(part, part.pages);
        if (!tree || tree->stream || tree->value.type != Value::Type::Dict)
            return fail(QStringLiteral("没有页面树"));
        for (size_t i = 0; i < tree->value.keys.size(); ++i) {
            const QByteArray &key = tree->value.keys[i];
            if (key != "/Type" && key != "/Kids" && key != "/Count" && key != "/ProcSet")
                return fail(QStringLiteral("页面树有未知的内容 %1").arg(QString::fromLatin1(key)));
            // Written as they are: a reference there would be found only
            // once the file is half written, too late to refuse.
            if (key == "/ProcSet" && !holdsNoReference(tree->value.items[i]))
                return fail(QStringLiteral("页面树有误"));
        }
        const Value *treeType = tree->value.get("/Type");
        const Value *kids = tree->value.get("/Kids");
        const Value *count = tree->value.get("/Count");
        // A count equal to the number of kids means a flat tree; that the kids are pages and not
        // further nodes is checked below.
        if (!treeType || !treeType->isName("/Pages") || !kids || kids->type != Value::Type::Array || !count ||
            count->type != Value::Type::Number || count->token.toLongLong() != qint64(kids->items.size()))
            return fail(QStringLiteral("页面树有误"));
        for (const Value &kid : kids->items) {
            const Object *page = kid.type == Value::Type::Ref ? object(part, kid.ref) : nullptr;
            if (!page || page->stream || page->value.type != Value::Type::Dict)
                return fail(QStringLiteral("页面树有误"));
            const Value *pageType = page->value.get("/Type");
            const Value *parent = page->value.get("/Parent");
            if (!pageType || !pageType->isName("/Page") || !parent || parent->type != Value::Type::Ref ||
                parent->ref != part.pages)
                return fail(QStringLiteral("页面树有误"));
            part.kids.push_back(kid.ref);
        }
        if (m_dropFirstPages) {
            // Two are needed so that one is left. number() starts from the kids, so the dropped
            // page and what it alone uses are left out, unless a kept object refers to them.
            if (part.kids.size() < 2)
                return fail(QStringLiteral("页数不够"));
            part.kids.erase(part.kids.begin());
        }
        if (part.kids.empty())
            return fail(QStringLiteral("没有页面"));
        const Object *info = object(part, part.reader.info);
        if (!info || info->stream || info->value.type != Value::Type::Dict)
            return fail(QStringLiteral("没有文档信息"));
        // The information is written without a part to map references through, so a value that is
        // one, or could hold one, is refused.
        for (const Value &item : info->value.items)
            if (item.type == Value::Type::Ref || item.type == Value::Type::Array || item.type == Value::Type::Dict)
                return fail(QStringLiteral("文档信息有未知的内容"));
        m_pageCount += int(part.kids.size());
        return true;
    }

    // A font or a picture: each part embeds its own copy of what the
    // pages draw, and alike ones are written once.
    static bool isShared(const Object &object)
    {
        if (object.value.type != Value::Type::Dict)
            return false;
        const Value *type = object.value.get("/Type");
        // What a font refers to, such as its descriptor, is not shared on its own: it counts
        // towards the font's form and is left out with the font.
        if (!object.stream)
            return type && type->isName("/Font");
        // A picture may lack /Type; its /Subtype decides then.
        const Value *subtype = object.value.get("/Subtype");
        return (!type || type->isName("/XObject")) && subtype && subtype->isName("/Image");
    }

    static bool holdsNoReference(const Value &value)
    {
        return value.type != Value::Type::Ref &&
            std::all_of(value.items.cbegin(), value.items.cend(), holdsNoReference);
    }

    // The number of the object's form: its bytes with each reference
    // replaced by the form of what it refers to, and a subset tag by a
    // placeholder. Objects of one form are alike in every reader's eyes.
    // -1 where the object refers back to itself.
    int form(Part &part, int number, std::set<int> &path)
    {
        // Results are kept for the part, -1 as well, so an object reached by several ways is
        // worked out once.
        if (const auto known = part.canonical.find(number); known != part.canonical.end())
            return known->second;
        const Object *found = object(part, number);
        // A chain of references deeper than any font's is no font of the
        // writer's; following it would only eat the stack.
        if (!found || path.size() > 64 || !path.insert(number).second)
            return -1;
        QByteArray key;
        bool ok = true;
        formOf(part, found->value, key, path, ok, found->stream);
        if (found->stream)
            key.append("stream").append(QByteArrayView(part.reader.bytes()).sliced(found->dataStart, found->dataSize));
        // The path holds the chain being followed, not what has been seen: two entries that refer
        // to one object are no cycle.
        path.erase(number);
        int id = -1;
        if (ok) {
            // A new key's id is the number of forms so far, from 0. The parts share one table,
            // which makes ids comparable between files, and QHash compares whole keys, so a hash
            // collision cannot merge different objects.
            auto known = m_forms.find(key);
            if (known == m_forms.end())
                known = m_forms.insert(key, int(m_forms.size()));
            id = *known;
        }
        part.canonical.emplace(number, id);
        return id;
    }

    void formOf(Part &part, const Value &value, QByteArray &key, std::set<int> &path, bool &ok, bool stream)
    {
        // Entries go in as they are ordered in the file: dictionaries that differ just in order
        // get different forms, and both are written.
        switch (value.type) {
        case Value::Type::Ref: {
            // A reference becomes its target's id, "@7 " for form 7, because object numbers differ
            // between files. After a failure the walk goes on, but `ok` keeps the key from being
            // used.
            const int id = form(part, value.ref, path);
            if (id < 0)
                ok = false;
            key += "@" + QByteArray::number(id) + " ";
            return;
        }
        case Value::Type::Array:
            key += "[";
            for (const Value &item : value.items)
                formOf(part, item, key, path, ok, false);
            key += "]";
            return;
        case Value::Type::Dict:
            key += "<<";
            for (size_t i = 0; i < value.keys.size(); ++i) {
                // A stream's length is its data's, which the form holds.
                if (stream && value.keys[i] == "/Length")
                    continue;
                key += value.keys[i] + " ";
                // "/QABCDE+Sans" becomes "/TAG+Sans", so the same subset from two files can match.
                if (value.keys[i] == "/FontName" && value.items[i].type == Value::Type::Name &&
                    hasSubsetTag(value.items[i].token))
                    key += "/TAG+" + value.items[i].token.sliced(8) + " ";
                else
                    formOf(part, value.items[i], key, path, ok, false);
            }
            key += ">>";
            return;
        default:
            key += value.token + " ";
            return;
        }
    }

    // Numbers the objects the part's pages need, from `next` on; a font or
    // a picture alike to one an earlier part wrote is that one.
    bool number(Part &part, int &next)
    {
        // The tree's node is numbered first, so that a page's /Parent finds it known and does not
        // walk into it: its old list of kids would lead back to a dropped page. write() handles
        // the node apart from `order`.
        part.numbers.emplace(part.pages, next++);
        // A stack filled in reverse, so that the first page is taken first. References are pushed
        // in reverse below for the same reason, which puts a page's objects after it.
        std::vector<int> pending(part.kids.rbegin(), part.kids.rend());
        while (!pending.empty()) {
            const int old = pending.back();
            pending.pop_back();
            // An object can be pushed several times before its turn; the first turn counts, which
            // also ends cycles.
            if (part.numbers.count(old))
                continue;
            const Object *found = object(part, old);
            if (!found)
                return fail(QStringLiteral("引用了不存在的对象 %1").arg(old));
            if (isShared(*found)) {
                std::set<int> path;
                const int id = form(part, old, path);
                if (id >= 0) {
                    // The walk stops here: if an earlier part's equal font became 9, this one maps
                    // to 9 as well, and its references are not followed for its sake.
                    if (const auto written = m_shared.find(id); written != m_shared.end()) {
                        part.numbers.emplace(old, written->second);
                        continue;
                    }
                    // `next` is the number this object gets just below; it must be noted before
                    // the increment.
                    m_shared.emplace(id, next);
                }
            }
            part.numbers.emplace(old, next++);
            part.order.push_back(old);
            std::vector<int> refs;
            references(found->value, refs, found->stream);
            pending.insert(pending.end(), refs.rbegin(), refs.rend());
        }
        return true;
    }

    // Collects references in their written order without following them, which number() does.
    static void references(const Value &value, std::vector<int> &refs, bool stream)
    {
        if (value.type == Value::Type::Ref)
            refs.push_back(value.ref);
        for (size_t i = 0; i < value.items.size(); ++i) {
            // A stream's length is written with it.
            if (stream && value.type == Value::Type::Dict && value.keys[i] == "/Length")
                continue;
            references(value.items[i], refs, false);
        }
    }

    // Appends the value in PDF syntax, with references mapped to their new numbers. False means a
    // reference without one, and leaves `out` half written. `stream` and `self` describe the
    // object itself and are not passed down to nested values.
    bool serialise(
        const Part *part, const Value &value, QByteArray &out, const Object *stream = nullptr, int self = 0) const
    {
        switch (value.type) {
        case Value::Type::Null:
            out += "null";
            return true;
        case Value::Type::Ref: {
            const auto found = part ? part->numbers.find(value.ref) : std::map<int, int>::const_iterator();
            if (!part || found == part->numbers.end())
                return false;
            out += QByteArray::number(found->second) + " 0 R";
            return true;
        }
        case Value::Type::Array:
            out += "[";
            for (size_t i = 0; i < value.items.size(); ++i) {
                if (i > 0)
                    out += " ";
                if (!serialise(part, value.items[i], out))
                    return false;
            }
            out += "]";
            return true;
        case Value::Type::Dict: {
            out += "<<";
            const Value *type = value.get("/Type");
            const bool descriptor = type && type->isName("/FontDescriptor");
            for (size_t i = 0; i < value.keys.size(); ++i) {
                out += "\n" + value.keys[i] + " ";
                if (stream && value.keys[i] == "/Length") {
                    // Written directly even where the file kept the length in an object of its
                    // own, since number() did not follow that reference.
                    out += QByteArray::number(stream->dataSize);
                } else if (descriptor && value.keys[i] == "/FontName" && value.items[i].type == Value::Type::Name &&
                    hasSubsetTag(value.items[i].token)) {
                    // Tags stay apart in the joined file, as the writer makes
                    // them: from the descriptor's number there.
                    out += "/" + subsetTag(self) + value.items[i].token.sliced(7);
                } else if (!serialise(part, value.items[i], out)) {
                    return false;
                }
            }
            out += "\n>>";
            return true;
        }
        default:
            out += value.token;
            return true;
        }
    }

    // Buffers small pieces and counts the bytes put, so that offsets are known before the bytes
    // reach the device. The first failed or short write is remembered: later writes are skipped
    // and flush() reports it.
    class Output {
    public:
        explicit Output(QIODevice &device)
            : m_device(device)
        {
        }
        void put(QByteArrayView bytes)
        {
            m_position += bytes.size();
            // A piece over 65,536 bytes goes straight to the device without a copy; flush() first
            // sends what came before it, which keeps the order.
            if (bytes.size() > 1 << 16) {
                flush();
                if (m_ok && m_device.write(bytes.data(), bytes.size()) != bytes.size())
                    m_ok = false;
                return;
            }
            m_buffer.append(bytes);
            if (m_buffer.size() > 1 << 20)
                flush();
        }
        bool flush()
        {
            if (m_ok && !m_buffer.isEmpty() && m_device.write(m_buffer) != m_buffer.size())
                m_ok = false;
            m_buffer.clear();
            return m_ok;
        }
        qint64 position() const { return m_position; }

    private:
        QIODevice &m_device;
        QByteArray m_buffer;
        // Starts at 0 whatever the device's own position is, so offsets count from the joined
        // file's first byte.
        qint64 m_position = 0;
        bool m_ok = true;
    };

    bool unmapped()
    {
        // Some of the file may have reached the device by now, so a caller that wants to write it
        // another way must compare positions first, as writeMinutesPdf does.
        m_error = QStringLiteral("有未知的引用");
        return false;
    }

    bool write(int size)
    {
        Output out(m_out);
        // Indexed by object number; slot 0 belongs to the table's free entry.
        std::vector<qint64> offsets(size_t(size), 0);
        const QByteArray &first = m_parts.front()->reader.bytes();
        // The header line, with its version, is the first file's.
        out.put(first.left(first.indexOf('\n') + 1));
        // Bytes above 127 in an early comment mark the file as binary for programs that would
        // otherwise treat it as text.
        out.put("%\xE2\xE3\xCF\xD3\n");

        // Must come right before the object's body, as the table is built from the position noted
        // here.
        auto begin = [&](int number) {
            offsets[size_t(number)] = out.position();
            out.put(QByteArray::number(number) + " 0 obj\n");
        };
        begin(1);
        out.put("<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n");
        begin(2);
        QByteArray kids;
        // The root's kids are the parts' nodes, not pages, so the joined tree has two levels; its
        // /Count is still that of the pages.
        for (const std::unique_ptr<Part> &part : m_parts)
            kids += QByteArray::number(part->numbers.at(part->pages)) + " 0 R\n";
        out.put(
            "<<\n/Type /Pages\n/Kids\n[\n" + kids + "]\n/Count " + QByteArray::number(m_pageCount) + "\n>>\nendobj\n");
        begin(3);
        {
            QByteArray info;
            const Part &part = *m_parts.front();
            // The first file's information stands for the whole. structure() found no reference in
            // it, so no part is needed.
            if (!serialise(nullptr, object(part, part.reader.info)->value, info))
                return unmapped();
            out.put(info + "\nendobj\n");
        }

        for (const std::unique_ptr<Part> &part : m_parts) {
            // The part's page tree under the joined file's root, with the
            // pages it keeps.
            Value tree = object(*part, part->pages)->value;
            // Changed on a copy. The kept pages go in under their old numbers, and serialise()
            // maps them.
            for (size_t i = 0; i < tree.keys.size(); ++i) {
                if (tree.keys[i] == "/Kids") {
                    tree.items[i].items.clear();
                    for (const int kid : part->kids) {
                        Value ref;
                        ref.type = Value::Type::Ref;
                        ref.ref = kid;
                        tree.items[i].items.push_back(ref);
                    }
                } else if (tree.keys[i] == "/Count") {
                    tree.items[i].token = QByteArray::number(qsizetype(part->kids.size()));
                }
            }
            // A Ref to 2 would be mapped as the part's own object 2, so the reference to the new
            // root is given as finished text.
            Value parent;
            parent.type = Value::Type::Number; // written as it stands
            parent.token = "2 0 R";
            // Keys and items are inserted at the same place to stay paired. structure() has found
            // /Type, so there is a first entry to follow.
            tree.keys.insert(tree.keys.begin() + 1, "/Parent");
            tree.items.insert(tree.items.begin() + 1, parent);
            QByteArray bytes;
            if (!serialise(part.get(), tree, bytes))
                return unmapped();
            begin(part->numbers.at(part->pages));
            out.put(bytes + "\nendobj\n");

            for (const int old : part->order) {
                const Object &found = *object(*part, old);
                const int number = part->numbers.at(old);
                QByteArray bytes;
                // The object is passed as a stream only when it has data, so that its /Length is
                // replaced; its new number makes a descriptor's font tag.
                if (!serialise(part.get(), found.value, bytes, found.stream ? &found : nullptr, number))
                    return unmapped();
                begin(number);
                out.put(bytes);
                if (found.stream) {
                    out.put("\nstream\n");
                    // Copied undecoded from the file, so the filters its dictionary names still
                    // apply.
                    out.put(QByteArrayView(part->reader.bytes()).sliced(found.dataStart, found.dataSize));
                    out.put("\nendstream");
                }
                out.put("\nendobj\n");
            }
        }

        // Taken before the table is put, because startxref must give the offset of the word xref.
        const qint64 xref = out.position();
        QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
        // An entry is exactly 20 bytes, which lets readers find one by arithmetic: offset 15 gives
        // "0000000015 00000 n " and a line feed. Numbers from 1 up have all been begun, so no
        // offset is left at zero.
        for (int number = 1; number < size; ++number)
            table += QByteArray::number(offsets[size_t(number)]).rightJustified(10, '0') + " 00000 n \n";
        table += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info 3 0 R\n/Root 1 0 R\n>>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n";
        out.put(table);
        // Sends what is still buffered; the result covers the earlier writes too.
        return out.flush();
    }

    const QList<QByteArray> &m_files;
    QIODevice &m_out;
    bool m_dropFirstPages;
    std::vector<std::unique_ptr<Part>> m_parts;
    // A form's key and its id, shared by the parts. The keys hold whole streams, so fonts and
    // pictures are in memory here once more during the join.
    QHash<QByteArray, int> m_forms;
    std::map<int, int> m_shared; // a font's or a picture's form: its number in the joined file
    int m_pageCount = 0;
    QString m_error;
};

} // namespace

PdfJoinResult joinPdfs(const QList<QByteArray> &files, QIODevice &out, bool dropFirstPages)
{
    // A new Joiner for the call, since page count, forms and numbers add up over a run.
    return Joiner(files, out, dropFirstPages).run();
}

} // namespace quorix
