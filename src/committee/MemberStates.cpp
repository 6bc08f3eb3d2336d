/*
 * Holds a table of states with their Chinese and English names and pinyin initials, looks a state
 * up by name, and filters a list of names by a piece of text. The literal tables become one static
 * vector on first use; the lookup index is built from that vector and points into it. Names and
 * search text go through the same folding before they are compared. A filter folds its names once,
 * when it is made, and each search remembers its text and the rows it found, so that a longer text
 * need only look through those rows.
 */
#include "committee/MemberStates.h"

#include <QHash>

#include <utility>

namespace quorix::committee {

namespace {

// One state as literals. The order of the rows carries through to memberStates(), so moving a row
// here moves the state there.
struct Row {
    const char16_t *chinese;
    const char16_t *english;
    // Lower-case ASCII, a letter for each character of the Chinese name with brackets left out:
    // 刚果（布） has ggb. They are compared unfolded with folded text, so a capital here would never
    // match. States may share them, as 喀麦隆 and 科摩罗 share kml, so they cannot serve as a key to one
    // state.
    const char *initials;
};

// The Chinese short names are those China's foreign ministry lists for the
// states (朝鲜, 韩国, 刚果（布）, 刚果（金）); the English short names are the
// United Nations' own, in its order.
constexpr Row rows[] = {
    {u"阿富汗", u"Afghanistan", "afh"},
    {u"阿尔巴尼亚", u"Albania", "aebny"},
    {u"阿尔及利亚", u"Algeria", "aejly"},
    {u"安道尔", u"Andorra", "ade"},
    {u"安哥拉", u"Angola", "agl"},
    {u"安提瓜和巴布达", u"Antigua and Barbuda", "atghbbd"},
    {u"阿根廷", u"Argentina", "agt"},
    {u"亚美尼亚", u"Armenia", "ymny"},
    {u"澳大利亚", u"Australia", "adly"},
    {u"奥地利", u"Austria", "adl"},
    {u"阿塞拜疆", u"Azerbaijan", "asbj"},
    {u"巴哈马", u"Bahamas", "bhm"},
    {u"巴林", u"Bahrain", "bl"},
    {u"孟加拉国", u"Bangladesh", "mjlg"},
    {u"巴巴多斯", u"Barbados", "bbds"},
    {u"白俄罗斯", u"Belarus", "bels"},
    {u"比利时", u"Belgium", "bls"},
    {u"伯利兹", u"Belize", "blz"},
    {u"贝宁", u"Benin", "bn"},
    {u"不丹", u"Bhutan", "bd"},
    {u"玻利维亚", u"Bolivia (Plurinational State of)", "blwy"},
    {u"波斯尼亚和黑塞哥维那", u"Bosnia and Herzegovina", "bsnyhhsgwn"},
    {u"博茨瓦纳", u"Botswana", "bcwn"},
    {u"巴西", u"Brazil", "bx"},
    {u"文莱", u"Brunei Darussalam", "wl"},
    {u"保加利亚", u"Bulgaria", "bjly"},
    {u"布基纳法索", u"Burkina Faso", "bjnfs"},
    {u"布隆迪", u"Burundi", "bld"},
    {u"佛得角", u"Cabo Verde", "fdj"},
    {u"柬埔寨", u"Cambodia", "jpz"},
    {u"喀麦隆", u"Cameroon", "kml"},
    {u"加拿大", u"Canada", "jnd"},
    {u"中非", u"Central African Republic", "zf"},
    {u"乍得", u"Chad", "zd"},
    {u"智利", u"Chile", "zl"},
    {u"中国", u"China", "zg"},
    {u"哥伦比亚", u"Colombia", "glby"},
    {u"科摩罗", u"Comoros", "kml"},
    {u"刚果（布）", u"Congo", "ggb"},
    {u"哥斯达黎加", u"Costa Rica", "gsdlj"},
    {u"科特迪瓦", u"Côte d'Ivoire", "ktdw"},
    {u"克罗地亚", u"Croatia", "kldy"},
    {u"古巴", u"Cuba", "gb"},
    {u"塞浦路斯", u"Cyprus", "spls"},
    {u"捷克", u"Czechia", "jk"},
    {u"朝鲜", u"Democratic People's Republic of Korea", "cx"},
    {u"刚果（金）", u"Democratic Republic of the Congo", "ggj"},
    {u"丹麦", u"Denmark", "dm"},
    {u"吉布提", u"Djibouti", "jbt"},
    {u"多米尼克", u"Dominica", "dmnk"},
    {u"多米尼加", u"Dominican Republic", "dmnj"},
    {u"厄瓜多尔", u"Ecuador", "egde"},
    {u"埃及", u"Egypt", "aj"},
    {u"萨尔瓦多", u"El Salvador", "sewd"},
    {u"赤道几内亚", u"Equatorial Guinea", "cdjny"},
    {u"厄立特里亚", u"Eritrea", "eltly"},
    {u"爱沙尼亚", u"Estonia", "asny"},
    {u"斯威士兰", u"Eswatini", "swsl"},
    {u"埃塞俄比亚", u"Ethiopia", "aseby"},
    {u"斐济", u"Fiji", "fj"},
    {u"芬兰", u"Finland", "fl"},
    {u"法国", u"France", "fg"},
    {u"加蓬", u"Gabon", "jp"},
    {u"冈比亚", u"Gambia", "gby"},
    {u"格鲁吉亚", u"Georgia", "gljy"},
    {u"德国", u"Germany", "dg"},
    {u"加纳", u"Ghana", "jn"},
    {u"希腊", u"Greece", "xl"},
    {u"格林纳达", u"Grenada", "glnd"},
    {u"危地马拉", u"Guatemala", "wdml"},
    {u"几内亚", u"Guinea", "jny"},
    {u"几内亚比绍", u"Guinea-Bissau", "jnybs"},
    {u"圭亚那", u"Guyana", "gyn"},
    {u"海地", u"Haiti", "hd"},
    {u"洪都拉斯", u"Honduras", "hdls"},
    {u"匈牙利", u"Hungary", "xyl"},
    {u"冰岛", u"Iceland", "bd"},
    {u"印度", u"India", "yd"},
    {u"印度尼西亚", u"Indonesia", "ydnxy"},
    {u"伊朗", u"Iran (Islamic Republic of)", "yl"},
    {u"伊拉克", u"Iraq", "ylk"},
    {u"爱尔兰", u"Ireland", "ael"},
    {u"以色列", u"Israel", "ysl"},
    {u"意大利", u"Italy", "ydl"},
    {u"牙买加", u"Jamaica", "ymj"},
    {u"日本", u"Japan", "rb"},
    {u"约旦", u"Jordan", "yd"},
    {u"哈萨克斯坦", u"Kazakhstan", "hskst"},
    {u"肯尼亚", u"Kenya", "kny"},
    {u"基里巴斯", u"Kiribati", "jlbs"},
    {u"科威特", u"Kuwait", "kwt"},
    {u"吉尔吉斯斯坦", u"Kyrgyzstan", "jejsst"},
    {u"老挝", u"Lao People's Democratic Republic", "lw"},
    {u"拉脱维亚", u"Latvia", "ltwy"},
    {u"黎巴嫩", u"Lebanon", "lbn"},
    {u"莱索托", u"Lesotho", "lst"},
    {u"利比里亚", u"Liberia", "lbly"},
    {u"利比亚", u"Libya", "lby"},
    {u"列支敦士登", u"Liechtenstein", "lzdsd"},
    {u"立陶宛", u"Lithuania", "ltw"},
    {u"卢森堡", u"Luxembourg", "lsb"},
    {u"马达加斯加", u"Madagascar", "mdjsj"},
    {u"马拉维", u"Malawi", "mlw"},
    {u"马来西亚", u"Malaysia", "mlxy"},
    {u"马尔代夫", u"Maldives", "medf"},
    {u"马里", u"Mali", "ml"},
    {u"马耳他", u"Malta", "met"},
    {u"马绍尔群岛", u"Marshall Islands", "mseqd"},
    {u"毛里塔尼亚", u"Mauritania", "mltny"},
    {u"毛里求斯", u"Mauritius", "mlqs"},
    {u"墨西哥", u"Mexico", "mxg"},
    {u"密克罗尼西亚联邦", u"Micronesia (Federated States of)", "mklnxylb"},
    {u"摩纳哥", u"Monaco", "mng"},
    {u"蒙古国", u"Mongolia", "mgg"},
    {u"黑山", u"Montenegro", "hs"},
    {u"摩洛哥", u"Morocco", "mlg"},
    {u"莫桑比克", u"Mozambique", "msbk"},
    {u"缅甸", u"Myanmar", "md"},
    {u"纳米比亚", u"Namibia", "nmby"},
    {u"瑙鲁", u"Nauru", "nl"},
    {u"尼泊尔", u"Nepal", "nbe"},
    {u"荷兰", u"Netherlands", "hl"},
    {u"新西兰", u"New Zealand", "xxl"},
    {u"尼加拉瓜", u"Nicaragua", "njlg"},
    {u"尼日尔", u"Niger", "nre"},
    {u"尼日利亚", u"Nigeria", "nrly"},
    {u"北马其顿", u"North Macedonia", "bmqd"},
    {u"挪威", u"Norway", "nw"},
    {u"阿曼", u"Oman", "am"},
    {u"巴基斯坦", u"Pakistan", "bjst"},
    {u"帕劳", u"Palau", "pl"},
    {u"巴拿马", u"Panama", "bnm"},
    {u"巴布亚新几内亚", u"Papua New Guinea", "bbyxjny"},
    {u"巴拉圭", u"Paraguay", "blg"},
    // 秘 reads bì in this name.
    {u"秘鲁", u"Peru", "bl"},
    {u"菲律宾", u"Philippines", "flb"},
    {u"波兰", u"Poland", "bl"},
    {u"葡萄牙", u"Portugal", "pty"},
    {u"卡塔尔", u"Qatar", "kte"},
    {u"韩国", u"Republic of Korea", "hg"},
    {u"摩尔多瓦", u"Republic of Moldova", "medw"},
    {u"罗马尼亚", u"Romania", "lmny"},
    {u"俄罗斯", u"Russian Federation", "els"},
    {u"卢旺达", u"Rwanda", "lwd"},
    {u"圣基茨和尼维斯", u"Saint Kitts and Nevis", "sjchnws"},
    {u"圣卢西亚", u"Saint Lucia", "slxy"},
    {u"圣文森特和格林纳丁斯", u"Saint Vincent and the Grenadines", "swsthglnds"},
    {u"萨摩亚", u"Samoa", "smy"},
    {u"圣马力诺", u"San Marino", "smln"},
    {u"圣多美和普林西比", u"São Tomé and Príncipe", "sdmhplxb"},
    {u"沙特阿拉伯", u"Saudi Arabia", "stalb"},
    {u"塞内加尔", u"Senegal", "snje"},
    {u"塞尔维亚", u"Serbia", "sewy"},
    {u"塞舌尔", u"Seychelles", "sse"},
    {u"塞拉利昂", u"Sierra Leone", "slla"},
    {u"新加坡", u"Singapore", "xjp"},
    {u"斯洛伐克", u"Slovakia", "slfk"},
    {u"斯洛文尼亚", u"Slovenia", "slwny"},
    {u"所罗门群岛", u"Solomon Islands", "slmqd"},
    {u"索马里", u"Somalia", "sml"},
    {u"南非", u"South Africa", "nf"},
    {u"南苏丹", u"South Sudan", "nsd"},
    {u"西班牙", u"Spain", "xby"},
    {u"斯里兰卡", u"Sri Lanka", "sllk"},
    {u"苏丹", u"Sudan", "sd"},
    {u"苏里南", u"Suriname", "sln"},
    {u"瑞典", u"Sweden", "rd"},
    {u"瑞士", u"Switzerland", "rs"},
    {u"叙利亚", u"Syrian Arab Republic", "xly"},
    {u"塔吉克斯坦", u"Tajikistan", "tjkst"},
    {u"泰国", u"Thailand", "tg"},
    {u"东帝汶", u"Timor-Leste", "ddw"},
    {u"多哥", u"Togo", "dg"},
    {u"汤加", u"Tonga", "tj"},
    {u"特立尼达和多巴哥", u"Trinidad and Tobago", "tlndhdbg"},
    {u"突尼斯", u"Tunisia", "tns"},
    {u"土耳其", u"Türkiye", "teq"},
    {u"土库曼斯坦", u"Turkmenistan", "tkmst"},
    {u"图瓦卢", u"Tuvalu", "twl"},
    {u"乌干达", u"Uganda", "wgd"},
    {u"乌克兰", u"Ukraine", "wkl"},
    {u"阿联酋", u"United Arab Emirates", "alq"},
    {u"英国", u"United Kingdom of Great Britain and Northern Ireland", "yg"},
    {u"坦桑尼亚", u"United Republic of Tanzania", "tsny"},
    {u"美国", u"United States of America", "mg"},
    {u"乌拉圭", u"Uruguay", "wlg"},
    {u"乌兹别克斯坦", u"Uzbekistan", "wzbkst"},
    {u"瓦努阿图", u"Vanuatu", "wnat"},
    {u"委内瑞拉", u"Venezuela (Bolivarian Republic of)", "wnrl"},
    {u"越南", u"Viet Nam", "yn"},
    {u"也门", u"Yemen", "ym"},
    {u"赞比亚", u"Zambia", "zby"},
    {u"津巴布韦", u"Zimbabwe", "jbbw"},
};

// Names chairs also use: the United Nations' own Chinese forms where they
// are longer than the short names above, and English names of before (or
// of everyday use).
struct OtherName {
    // Ties the name to its state by an exact comparison, without folding, so it must repeat the
    // spelling in rows down to the accents, as in Côte d'Ivoire. A spelling that fits no row drops
    // the name without any message.
    const char16_t *english; // of the state, as above
    const char16_t *name;
};

// A state may take several lines, as Congo does; its other names keep the order they have here.
constexpr OtherName otherNames[] = {
    {u"Bolivia (Plurinational State of)", u"多民族玻利维亚国"},
    {u"Brunei Darussalam", u"文莱达鲁萨兰国"},
    {u"Cabo Verde", u"Cape Verde"},
    {u"Central African Republic", u"中非共和国"},
    {u"Congo", u"刚果共和国"},
    {u"Congo", u"Republic of the Congo"},
    {u"Côte d'Ivoire", u"Ivory Coast"},
    {u"Czechia", u"Czech Republic"},
    {u"Democratic People's Republic of Korea", u"朝鲜民主主义人民共和国"},
    {u"Democratic People's Republic of Korea", u"North Korea"},
    {u"Democratic Republic of the Congo", u"刚果民主共和国"},
    {u"Democratic Republic of the Congo", u"DR Congo"},
    {u"Dominican Republic", u"多米尼加共和国"},
    {u"Eswatini", u"Swaziland"},
    {u"Lao People's Democratic Republic", u"老挝人民民主共和国"},
    {u"Lao People's Democratic Republic", u"Laos"},
    {u"Myanmar", u"Burma"},
    {u"Netherlands", u"Holland"},
    {u"North Macedonia", u"Macedonia"},
    {u"Republic of Korea", u"大韩民国"},
    {u"Republic of Korea", u"South Korea"},
    {u"Republic of Moldova", u"摩尔多瓦共和国"},
    {u"Russian Federation", u"俄罗斯联邦"},
    {u"Russian Federation", u"Russia"},
    {u"Syrian Arab Republic", u"阿拉伯叙利亚共和国"},
    {u"Syrian Arab Republic", u"Syria"},
    {u"Timor-Leste", u"East Timor"},
    {u"Türkiye", u"Turkey"},
    {u"United Arab Emirates", u"阿拉伯联合酋长国"},
    {u"United Kingdom of Great Britain and Northern Ireland", u"大不列颠及北爱尔兰联合王国"},
    {u"United Kingdom of Great Britain and Northern Ireland", u"United Kingdom"},
    {u"United Republic of Tanzania", u"坦桑尼亚联合共和国"},
    {u"United States of America", u"美利坚合众国"},
    {u"Venezuela (Bolivarian Republic of)", u"委内瑞拉玻利瓦尔共和国"},
    {u"Viet Nam", u"Vietnam"},
};

// Joins the two tables into the vector that memberStates() keeps.
std::vector<MemberState> madeStates()
{
    std::vector<MemberState> states;
    states.reserve(std::size(rows));
    for (const Row &row : rows) {
        MemberState state{
            QString::fromUtf16(row.chinese), QString::fromUtf16(row.english), QString::fromLatin1(row.initials)};
        // Goes through the whole list for each state, which is affordable because the result is
        // kept and this runs once. There is no early exit, since a state can have more than one
        // other name.
        for (const OtherName &other : otherNames)
            if (state.english == QStringView(other.english))
                state.otherNames.append(QString::fromUtf16(other.name));
        states.push_back(std::move(state));
    }
    return states;
}

// Every name of each state, folded, to the state.
const QHash<QString, const MemberState *> &statesByName()
{
    // Built on the first call and then kept. The pointers stay good because the vector behind
    // memberStates() is static and is not changed after it is made; adding to it later could move
    // its elements and leave this index dangling.
    static const QHash<QString, const MemberState *> byName = [] {
        QHash<QString, const MemberState *> made;
        for (const MemberState &state : memberStates()) {
            // Inserting replaces an entry with the same key, so if two states had names that fold
            // alike, the later state would win. Initials are left out because several states can
            // share them.
            made.insert(foldedForMatching(state.chinese), &state);
            made.insert(foldedForMatching(state.english), &state);
            for (const QString &other : state.otherNames)
                made.insert(foldedForMatching(other), &state);
        }
        return made;
    }();
    return byName;
}

// True for text that could be initials. It expects folded text: a capital letter makes it false,
// and so does empty text.
bool isAsciiLetters(const QString &text)
{
    for (const QChar c : text)
        if (!(c >= u'a' && c <= u'z'))
            return false;
    return !text.isEmpty();
}

} // namespace

// Made on the first call, and the same vector each time after, so pointers to its elements can be
// kept while the program runs.
const std::vector<MemberState> &memberStates()
{
    static const std::vector<MemberState> states = madeStates();
    return states;
}

// Takes a whole name in either language or one of the other names, ignoring case, accents and
// blanks at the ends. Part of a name or the initials find nothing, and the result is then null.
// The state belongs to the static table, so the caller must not delete it.
const MemberState *findMemberState(const QString &name)
{
    return statesByName().value(foldedForMatching(name.trimmed()), nullptr);
}

// Brings spellings that should count as equal to one form: "Türkiye" becomes "turkiye". The
// compatibility decomposition also turns full-width brackets into plain ones, so 刚果(布) typed with
// ASCII brackets still finds 刚果（布）. Both sides of a comparison must pass through here, or equal
// names will not meet.
QString foldedForMatching(const QString &text)
{
    // Accents come apart from their letters and go; the typographic
    // apostrophe is the one on the keyboard.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        folded += c == u'\u2019' ? u'\'' : c;
    }
    return folded.toCaseFolded();
}

namespace {

// Every name of a state, parted by a line break that no filter text holds.
QString allNames(const MemberState &state)
{
    // Without the separator, a search could match the end of one name run together with the start
    // of the next.
    return (QStringList{state.chinese, state.english} + state.otherNames).join(u'\n');
}

} // namespace

// Row numbers from matching() are positions in these entries. The keys are built here, and the
// span itself is not kept.
NameFilter::NameFilter(std::span<const MemberState> entries)
{
    m_keys.reserve(entries.size());
    for (const MemberState &each : entries)
        add(allNames(each), each.initials);
}

// Here the row numbers are positions in the list of names, so each name adds exactly one key,
// whether it is a known state or not.
NameFilter::NameFilter(const QStringList &names)
{
    m_keys.reserve(size_t(names.size()));
    for (const QString &name : names) {
        // A known state can be found by its other names and initials too: a list that says
        // "Russia" answers to 俄罗斯 and to els. An unknown name gets empty initials, which no search
        // text can match, and is found by its own text alone.
        if (const MemberState *state = findMemberState(name))
            add(name + u'\n' + allNames(*state), state->initials);
        else
            add(name, QString());
    }
}

// Folding is done here so that a search has only its own text to fold. The position of the key is
// its row number.
void NameFilter::add(const QString &names, const QString &initials)
{
    m_keys.push_back({foldedForMatching(names), initials});
}

// Returns the matching rows in ascending order. The call changes the filter, because it stores the
// text and the result for the next call.
std::vector<int> NameFilter::matching(const QString &text)
{
    const QString folded = foldedForMatching(text.trimmed());
    const bool byInitials = isAsciiLetters(folded);
    const auto matches = [&](const Key &key) {
        // Text may stand anywhere in a name but must begin the initials: "guinea" finds Papua New
        // Guinea as well as Guinea, while "zg" finds 中国 through its initials.
        return key.folded.contains(folded) || (byInitials && key.initials.startsWith(folded));
    };
    std::vector<int> found;
    // What matches the longer text matched the shorter one it extends.
    const bool narrowing = m_haveLast && !m_lastText.isEmpty() && folded.startsWith(m_lastText);
    // In the full table, "bl" finds 比利时 (bls) and 波兰 (bl) among others, and going on to "bls"
    // tests only those rows and leaves 比利时. Going back to "bl" does not extend "bls", so the keys
    // are searched anew.
    if (narrowing) {
        // Counts the rows this search tests, taken before m_lastFound is replaced below.
        m_examined = int(m_lastFound.size());
        for (const int row : m_lastFound)
            if (matches(m_keys[size_t(row)]))
                found.push_back(row);
    } else {
        m_examined = size();
        found.reserve(m_keys.size());
        // Empty text lists each row in order, without testing its key.
        for (int row = 0; row < size(); ++row)
            if (folded.isEmpty() || matches(m_keys[size_t(row)]))
                found.push_back(row);
    }
    // The folded text is kept, not the typed one, because the next call compares it with folded
    // text. Text and rows must be stored together: narrowing from rows that belong to another text
    // would lose matches. The rows also point into m_keys by position, so the keys must not change
    // between searches.
    m_lastText = folded;
    m_lastFound = found;
    m_haveLast = true;
    return found;
}

} // namespace quorix::committee
