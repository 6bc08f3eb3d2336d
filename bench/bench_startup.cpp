// Start-up to the first painted maximised main window, for the real program
// and for a bare Qt program that shows one empty maximised QMainWindow,
// each started as a fresh process on the same display and measured the same
// way: from just before the process is spawned to the first paint event of
// its maximised window. Also the peak memory of each once it is up, and the
// program's peak once it has loaded a 5 MB record, beside the bare window's
// plus the file's size (budget: at most twice that) and beside the bare
// window's alone.
//
// Needs a display (bench/run starts a virtual one with a window manager).
// Prints medians and ratios; nothing here fails on time.

#include "BenchReport.h"

#include "RecordText.h"

#include "app/Program.h"
#include "forms/Form1.h"
#include "platform/FileDialogs.h"
#include "platform/QtServices.h"
#include "record/RecordFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

long long nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// The process's peak resident set, in KiB, as the kernel counts it.
long long peakResidentKiB()
{
    // /proc files report no size, so read them whole rather than by line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Reports the first paint of `window` once it is shown maximised, then ends
// the process at once: the figure is the time to the first picture, and
// nothing of closing belongs in it.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, long long spawnedAt)
        : m_window(window)
        , m_spawnedAt(spawnedAt)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window && m_window->isVisible() && m_window->isMaximized() &&
            fillsScreen()) {
            m_done = true;
            const double milliseconds = double(nowNanoseconds() - m_spawnedAt) / 1e6;
            // Let this paint finish, then report.
            QTimer::singleShot(0, [milliseconds] {
                std::printf("%.3f %lld\n", milliseconds, peakResidentKiB());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    // The window manager may paint the window once at its first size before
    // it applies the maximised state; only the full-size picture counts.
    bool fillsScreen() const
    {
        const QRect screen = m_window->screen()->availableGeometry();
        return m_window->width() * 10 >= screen.width() * 9 && m_window->height() * 10 >= screen.height() * 8;
    }

    QWidget *m_window;
    long long m_spawnedAt;
    bool m_done = false;
};

// The open dialog, answered with the file the benchmark wrote.
class ChosenFile final : public quorix::FileDialogs {
public:
    explicit ChosenFile(QString path)
        : m_path(std::move(path))
    {
    }
    quorix::FileDialogResult show(QWidget *, const quorix::FileDialogRequest &) override { return {1, m_path}; }

private:
    QString m_path;
};

// The real program's window and services, but for the open dialog; loads the
// record file through 加载记录 once the window is up, then reports the peak.
int loadAndReport(const char *path)
{
    quorix::QtServices system;
    quorix::Services services = system.services();
    ChosenFile chosen(QString::fromLocal8Bit(path));
    services.fileDialogs = &chosen;
    quorix::Form1 window(services);
    window.show();
    QTimer::singleShot(0, [&window] {
        window.findChild<QAction *>(QStringLiteral("fileOpen"))->trigger();
        QApplication::processEvents();
        std::printf("0 %lld\n", peakResidentKiB());
        std::fflush(stdout);
        std::_Exit(0);
    });
    return QApplication::exec();
}

int runChild(const std::string &kind, long long spawnedAt, const char *file)
{
    int argc = 1;
    char name[] = "bench_startup";
    char *argv[] = {name, nullptr};
    // The program starts as its main() does; the bare window is Qt's alone.
    if (kind != "bare")
        quorix::startBeforeApplication();
    QApplication app(argc, argv);
    if (kind == "bare") {
        QMainWindow window;
        window.setWindowState(Qt::WindowMaximized);
        window.show();
        FirstPaintWatch watch(&window, spawnedAt);
        return QApplication::exec();
    }
    if (kind == "load")
        return loadAndReport(file);
    std::optional<FirstPaintWatch> watch;
    return quorix::runProgram([&](quorix::Form1 &window) { watch.emplace(&window, spawnedAt); });
}

struct Sample {
    double milliseconds = 0;
    long long peakKiB = 0;
};

std::optional<Sample> spawnChild(const char *self, const std::string &kind, const std::string &file = {})
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

    const std::string spawnedAt = std::to_string(nowNanoseconds());
    std::vector<std::string> args = {self, "--child", kind, spawnedAt, file};
    std::vector<char *> argv;
    for (auto &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Each start has a data folder of its own, as a start after a run that
    // ended normally finds it: the children end without cleaning up, and
    // the next one would otherwise spend its start clearing their lock files
    // away as after a crash.
    const QTemporaryDir dataFolder;
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "XDG_DATA_HOME=", 14) != 0)
            environment.emplace_back(*variable);
    environment.push_back("XDG_DATA_HOME=" + dataFolder.path().toStdString());
    std::vector<char *> envp;
    for (auto &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    Sample sample;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "%lf %lld", &sample.milliseconds, &sample.peakKiB) != 2)
        return std::nullopt;
    return sample;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2], std::atoll(argv[3]), argv[4]);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "bench_startup: needs a display (bench/run starts a virtual one)\n");
        return 1;
    }
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 11;

    // Alternate the two so that a disturbance on the machine hits both alike.
    std::vector<double> bareTimes, quorixTimes;
    std::vector<double> barePeaks, quorixPeaks;
    for (int i = 0; i < runs; ++i) {
        for (const char *kind : {"bare", "quorix"}) {
            const auto sample = spawnChild(argv[0], kind);
            if (!sample) {
                std::fprintf(stderr, "bench_startup: the %s program did not report its first paint\n", kind);
                return 1;
            }
            const bool bare = std::strcmp(kind, "bare") == 0;
            (bare ? bareTimes : quorixTimes).push_back(sample->milliseconds);
            (bare ? barePeaks : quorixPeaks).push_back(double(sample->peakKiB));
        }
    }
    const double bare = bench::median(bareTimes);
    const double quorix = bench::median(quorixTimes);
    std::printf("start-up to the first painted maximised window, median of %d starts:\n", runs);
    std::printf("  bare Qt window %.1f ms, Quorix %.1f ms: %.2fx\n", bare, quorix, quorix / bare);
    std::printf(
        "  peak memory: bare %.0f KiB, Quorix %.0f KiB\n", bench::median(barePeaks), bench::median(quorixPeaks));
    bench::result("start-up to first painted maximised window", quorix, "ms", bare, 1.5);

    // Peak memory once a 5 MB record is loaded, against the bare program's
    // peak plus the file's size.
    const QString path = QDir::temp().filePath(QStringLiteral("quorix-bench-%1.txt").arg(getpid()));
    {
        QFile file(path);
        const QByteArray bytes =
            quorix::record::recordFileBytes(QStringLiteral("<发言名单>\r\n"), records::recordText(5'000'000));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_startup: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const double fileKiB = double(QFileInfo(path).size()) / 1024;
    std::vector<double> loadedPeaks;
    for (int i = 0; i < std::min(runs, 5); ++i) {
        const auto sample = spawnChild(argv[0], "load", path.toStdString());
        if (!sample) {
            std::fprintf(stderr, "bench_startup: the program did not load the record\n");
            QFile::remove(path);
            return 1;
        }
        loadedPeaks.push_back(double(sample->peakKiB));
    }
    QFile::remove(path);
    const double loaded = bench::median(loadedPeaks);
    const double barePeak = bench::median(barePeaks);
    const double allowance = barePeak + fileKiB;
    std::printf("  peak memory with a 5 MB record loaded: %.0f KiB; bare peak %.0f KiB, plus the file: %.0f KiB\n",
        loaded, barePeak, allowance);
    bench::result("peak memory after loading a 5 MB record", loaded, "KiB", allowance, 2.0);
    bench::contrast("the same beside the bare window alone", loaded, "KiB", barePeak);
    return 0;
}
