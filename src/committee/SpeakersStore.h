#pragma once

// The speaking time and the run-over choice kept between runs, in the
// program's own data folder beside the roster (the user's alone: the folder
// 0700, the file 0600, no link followed, written whole or not at all).
//
// The file, speakers.txt, is UTF-8 text, one setting a line:
//   Quorix speakers 1
//   speaking-time<TAB>90
//   run-over<TAB>no
// A file that does not read so (or a link) gives the defaults, and the next
// save writes a file of its own in its place. The defaults are kept as no
// file at all, so that a run that never changed them leaves the data folder
// as it found it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorix::committee {

struct SpeakersSettings {
    int speakingTime = 90;
    bool runOver = false;
    friend bool operator==(const SpeakersSettings &, const SpeakersSettings &) = default;
};

QByteArray speakersFileBytes(const SpeakersSettings &settings);
std::optional<SpeakersSettings> readSpeakersFile(const QByteArray &bytes);

class SpeakersStore {
public:
    explicit SpeakersStore(QString folder);

    QString path() const;
    SpeakersSettings load() const;
    // False, with the reason, when the file could not be written; the old
    // file is then as it was.
    bool save(const SpeakersSettings &settings, QString *reason);

private:
    QString m_folder;
};

} // namespace quorix::committee
