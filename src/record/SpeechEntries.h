#pragma once

// The entries the speakers' workflow writes into the record, made and read
// back in one place, so that the speaking statistics come from the record
// alone: a record loaded from a file gives the same figures as the session
// that wrote it.
//
// Every content below goes into the record under the usual stamp
// (record::entry). Times are "m:ss": whole minutes, a colon, two-digit
// seconds ("0:05", "1:25", "12:00"). The parentheses, comma and colon are
// full-width, the blank after 用时 / 剩余 / 总时间 is an ASCII blank.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quorix::record {

// "1:25" for 85; a negative number of seconds gives "0:00".
QString speechTimeText(int seconds);
// The seconds of an "m:ss" text (minutes one or more ASCII digits, seconds
// exactly two below 60); no value for anything else.
std::optional<int> parseSpeechTime(QStringView text);

// "法国发言": written by 下一位发言 when the speech starts.
QString speechContent(const QString &delegation);
// "（用时 1:25）": put at the end of a speech's or a yield's entry when the
// speech ends (time up, 停止, the next speaker, a yield, the caucus's end).
QString timeUsedSuffix(int seconds);

enum class YieldTarget { Chair, Delegation, Questions };
// "法国让渡给德国，剩余 0:40", "法国让渡给主席，剩余 0:40",
// "法国让渡给提问，剩余 0:40". A yield to the chair ends the speech and never
// gets a suffix; to a delegation or to questions the countdown goes on, and
// the time used after the yield is put at the end of this entry.
QString yieldContent(const QString &from, YieldTarget target, const QString &to, int secondsLeft);

enum class CaucusKind { Moderated, Unmoderated };
// "有主持核心磋商开始：就气候变化问题，总时间 3:00，每位代表发言时间 0:45"
// ("有主持核心磋商开始：总时间 3:00，每位代表发言时间 0:45" without a topic),
// "自由磋商开始：总时间 10:00" (a topic, if any: "自由磋商开始：就气候变化问题，总时间 10:00").
QString caucusStartContent(CaucusKind kind, const QString &topic, int totalSeconds, int speakingSeconds);
// "有主持核心磋商结束（用时 3:00）", "自由磋商结束（用时 9:12）".
QString caucusEndContent(CaucusKind kind, int secondsUsed);

// One finished speech read back from the record.
struct SpokenTime {
    enum class Kind {
        Speech, // "法国发言（用时 1:25）"
        Yielded, // "法国让渡给德国，剩余 0:40（用时 0:38）": 德国 spoke
        Questions, // "法国让渡给提问，剩余 0:40（用时 0:30）": 法国's time
    };
    Kind kind = Kind::Speech;
    QString delegation; // who spoke: 德国 for a yield to 德国, 法国 for questions
    int seconds = 0;
    friend bool operator==(const SpokenTime &, const SpokenTime &) = default;
};

// Every finished speech in the record, in order. An entry counts only when
// its stamp's line (isEntryStamp) is followed by exactly one content line
// that is one of the forms above with its time-used suffix, and that line
// ends the text or is followed by an empty line. Everything else (a speech
// still running, a yield to the chair, a note typed by hand such as
// "中国代表发言", a line the chair has edited) is ignored, never misread.
// Names are read from the end of the entry, so a name may hold 发言 or the
// format's other words; only a yield between names that hold 让渡给 cannot be
// split and is not counted. A name of blanks only is no name.
QList<SpokenTime> speechesInRecord(QStringView record);

// Each delegation's speeches and speaking time, in the order of its first
// speech. A yield to a delegation is a speech of that delegation; a yield to
// questions adds its time to the yielding delegation without a speech.
struct SpeakingTotal {
    QString delegation;
    int speeches = 0;
    int seconds = 0;
    friend bool operator==(const SpeakingTotal &, const SpeakingTotal &) = default;
};
QList<SpeakingTotal> speakingStatistics(QStringView record);

// The values the chair filled into the last 有主持核心磋商 or 自由磋商 template
// entry of the record (编辑 → 插入模板), so that a caucus can start from them:
// "就 气候变化 问题进行有主持核心磋商" / "总时间: 10 分钟" / "每位代表发言时间: 45 秒"
// (blanks around the values as the chair typed them; whole numbers only).
// No value when the record holds no such entry with its numbers filled in.
struct CaucusTemplateValues {
    CaucusKind kind = CaucusKind::Moderated;
    QString topic; // trimmed; may be empty
    int totalSeconds = 0;
    int speakingSeconds = 0; // 0 for 自由磋商
    friend bool operator==(const CaucusTemplateValues &, const CaucusTemplateValues &) = default;
};
std::optional<CaucusTemplateValues> lastCaucusTemplate(QStringView record);

} // namespace quorix::record
