// Filing reports on loopback, the report server in this process over a
// temporary SQLite database:
//   FileTenPhotos          "Göndər" to the server's confirmation for a report
//                          with 10 photos of 4 MB each (goal <= 1.5 s), with
//                          the longest the window's event loop was held
//                          (max_stall_ms; goal: never more than one frame,
//                          16.7 ms) and the CPU time the thread itself spent
//                          in that longest hold (stall_cpu_ms);
//   OutboxHundredReturns   100 reports queued while the server was away,
//                          from its return (the address setting pointing at
//                          it) until the last one is on the server.
#include "ReportTestServer.h"
#include "support/FilledDraft.h"

#include "core/network/HttpClient.h"
#include "core/outbox/LocalReportStore.h"
#include "core/outbox/ReportOutbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr int kPhotos = 10;
constexpr qint64 kPhotoBytes = 4 * 1024 * 1024;

// Runs the event loop until `done` holds.
template <typename F> void spinUntil(F done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

qint64 threadCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64 { t.tv_sec } * 1000000000 + t.tv_nsec;
}

// The longest gap between ticks of a 1 ms timer on the window's thread: how
// long the event loop was held at most (a frame is 16.7 ms). With it, the CPU
// time the thread itself spent in that gap: a long gap with little CPU is the
// thread waiting (for a core the server's threads in this process or other
// programs hold, or for the disk), not work done on it.
class StallWatch final : public QObject
{
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestCpu = 0;
        m_clock.start();
        m_cpu = threadCpuNs();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        tick();
        return static_cast<double>(m_longest) / 1e6;
    }
    double stallCpuMs() const { return static_cast<double>(m_longestCpu) / 1e6; }

private:
    void tick()
    {
        const qint64 cpu = threadCpuNs();
        const qint64 gap = m_clock.nsecsElapsed();
        if (gap > m_longest) {
            m_longest = gap;
            m_longestCpu = cpu - m_cpu;
        }
        m_clock.restart();
        m_cpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
    qint64 m_cpu = 0;
};

// A PNG of about `bytes` that the server decodes and keeps: noise, which
// hardly compresses, at four bytes a pixel.
QString writePhoto(const QString &path, qint64 bytes, quint32 seed)
{
    const int side = static_cast<int>(std::sqrt(static_cast<double>(bytes) / 4.0));
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), side);
    return image.save(path, "PNG") ? path : QString();
}

// In use the server runs on a machine of its own; here its threads share the
// two cores with the window's thread. The server's threads (all there are
// once it has started) get the lowest share of a core, so the stall figures
// show the client's own holds of its loop rather than the server's work.
void serverThreadsGiveWay()
{
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &name : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int tid = name.toInt();
        if (tid > 0 && tid != self)
            setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19);
    }
}

struct Fixture
{
    QTemporaryDir dir;
    ReportTestServer server;
    QString baseUrl;
    QStringList photos;
    bool ok = false;

    Fixture()
    {
        QString error;
        if (!server.start(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("reports.db")),
                dir.filePath(QStringLiteral("photos")), &error)) {
            std::fprintf(stderr, "server: %s\n", qPrintable(error));
            return;
        }
        baseUrl = ReportFixtures::baseUrl(server.port());
        serverThreadsGiveWay();
        for (int i = 0; i < kPhotos; ++i) {
            photos << writePhoto(
                dir.filePath(QStringLiteral("şəkil %1.png").arg(i + 1)), kPhotoBytes, static_cast<quint32>(100 + i));
            if (photos.last().isEmpty())
                return;
        }
        ok = true;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void FileTenPhotos(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir local;
    LocalReportStore store;
    if (!store.open(local.path())) {
        state.SkipWithError("local store");
        return;
    }
    HttpClient http(f.baseUrl);
    http.setTokenProvider([] { return QString::fromLatin1(ReportTestServer::adminToken); });
    ReportOutbox outbox(store, http);
    StallWatch watch;
    double longest = 0;
    double longestCpu = 0;
    int delivered = 0;
    int failed = 0;
    QObject::connect(&outbox, &ReportOutbox::delivered, &outbox, [&] { ++delivered; });
    QObject::connect(&outbox, &ReportOutbox::attemptFailed, &outbox, [&] { ++failed; });
    int n = 0;
    for (auto _ : state) {
        const int before = delivered;
        watch.start();
        outbox.file(filledDraft(QStringLiteral("Ölçmə %1").arg(++n), f.photos));
        spinUntil([&] { return delivered > before || failed > 0; });
        const double stall = watch.stop();
        if (stall > longest) {
            longest = stall;
            longestCpu = watch.stallCpuMs();
        }
        if (failed > 0) {
            state.SkipWithError("the server did not take the report");
            return;
        }
    }
    state.counters["max_stall_ms"] = longest;
    state.counters["stall_cpu_ms"] = longestCpu;
    state.counters["MB"] = static_cast<double>(kPhotos * kPhotoBytes) / (1024.0 * 1024.0);
}

void OutboxHundredReturns(benchmark::State &state)
{
    Fixture &f = fixture();
    constexpr int kQueued = 100;
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString away = QStringLiteral("http://127.0.0.1:%1/brenmor").arg(probe.serverPort());
    probe.close();
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir local;
        LocalReportStore store;
        if (!store.open(local.path())) {
            state.SkipWithError("local store");
            return;
        }
        HttpClient http(away);
        http.setTokenProvider([] { return QString::fromLatin1(ReportTestServer::adminToken); });
        ReportOutbox outbox(store, http);
        outbox.setTiming(3600000, 3600000, 30000); // no retries of its own while the server is away
        int queued = 0;
        int refused = 0;
        QObject::connect(&outbox, &ReportOutbox::queued, &outbox, [&] { ++queued; });
        QObject::connect(&outbox, &ReportOutbox::queueFailed, &outbox, [&] { ++refused; });
        for (int i = 0; i < kQueued; ++i)
            outbox.file(filledDraft(QStringLiteral("Növbədə %1").arg(i + 1), { f.photos.first() }));
        spinUntil([&] { return refused > 0 || (queued == kQueued && outbox.sendingKey().isEmpty()); });
        if (refused > 0) {
            state.SkipWithError("a report was not queued");
            return;
        }
        int delivered = 0;
        int held = 0;
        QObject::connect(&outbox, &ReportOutbox::delivered, &outbox, [&] { ++delivered; });
        QObject::connect(&outbox, &ReportOutbox::attemptFailed, &outbox,
            [&](const QString &, const QString &, bool willRetry) { held += willRetry ? 0 : 1; });
        StallWatch watch;
        state.ResumeTiming();

        watch.start();
        http.setBaseUrl(f.baseUrl); // the server is back
        // A report the server refuses waits for the user: it would never be delivered.
        spinUntil([&] { return delivered + held == kQueued; });
        const double stall = watch.stop();
        if (held > 0) {
            state.SkipWithError("the server refused a report");
            return;
        }
        if (stall > longest) {
            longest = stall;
            longestCpu = watch.stallCpuMs();
        }

        state.PauseTiming();
        if (outbox.count() != 0)
            state.SkipWithError("reports left in the outbox");
        state.ResumeTiming();
    }
    state.counters["reports"] = kQueued;
    state.counters["max_stall_ms"] = longest;
    state.counters["stall_cpu_ms"] = longestCpu;
}

BENCHMARK(FileTenPhotos)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(OutboxHundredReturns)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!fixture().ok)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
