// Sign-in and session figures of the server, over a real SQLite database in a
// temporary folder (synchronous=FULL, as the server runs it):
//   BM_PasswordVerify   one argon2id verify (m=19 MiB, t=2): the floor of a sign-in
//   BM_SignIn           a whole sign-in (lookup, verify, new session row): sign-ins per second
//   BM_SignInUnknown    a sign-in for an unknown address (the dummy verify): the same time
//   BM_TokenCheck       the token check a change passes (digest, session lookup)
//   BM_DurableSave      one catalogue save committed to disk, what the token check is added to
// The token check's share of a change is BM_TokenCheck / BM_DurableSave (goal: under 2 %).
#include "auth/AuthService.h"
#include "auth/AuthStore.h"
#include "auth/PasswordDigest.h"
#include "catalogue/CatalogueStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const std::string kPassword = "Sample#2026";

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<CatalogueStore> catalogues;
    std::unique_ptr<AuthStore> users;
    std::unique_ptr<AuthService> auth;

    Fixture()
    {
        const std::string url = "sqlite:" + dir.filePath(QStringLiteral("bench.sqlite")).toStdString();
        catalogues = CatalogueStore::open(url, 2);
        users = AuthStore::open(url, 2);
        users->addUser("admin@ncrdesk.az", PasswordDigest::hash(kPassword), 1, nowMs());
        AuthService::Settings settings;
        settings.throttle.freeFailures = 1 << 30;
        auth = std::make_unique<AuthService>(*users, settings);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_PasswordVerify(benchmark::State &state)
{
    const std::string digest = PasswordDigest::hash(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordDigest::verify(digest, kPassword));
}
BENCHMARK(BM_PasswordVerify)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SignIn(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const AuthService::Login login = f.auth->login("admin@ncrdesk.az", kPassword, "127.0.0.1");
        if (login.outcome != AuthService::Login::Outcome::SignedIn)
            state.SkipWithError("sign-in refused");
    }
    state.counters["signins_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SignIn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SignInUnknown(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.auth->login("nobody@ncrdesk.az", kPassword, "127.0.0.2"));
}
BENCHMARK(BM_SignInUnknown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TokenCheck(benchmark::State &state)
{
    Fixture &f = fixture();
    const std::string header = "Bearer " + f.auth->login("admin@ncrdesk.az", kPassword, "127.0.0.1").token;
    for (auto _ : state) {
        if (!f.auth->identify(header))
            state.SkipWithError("token refused");
    }
}
BENCHMARK(BM_TokenCheck)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DurableSave(benchmark::State &state)
{
    Fixture &f = fixture();
    CatalogueChange change;
    change.kind = CatalogueChange::Kind::Add;
    change.catalogue = Catalogue::Section;
    change.name = "Ölçmə bölməsi";
    change.status = "0";
    for (auto _ : state)
        benchmark::DoNotOptimize(f.catalogues->apply({ change }));
}
BENCHMARK(BM_DurableSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
