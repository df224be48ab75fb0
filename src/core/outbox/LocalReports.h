#pragma once

#include "core/outbox/ReportOutbox.h"
#include "core/outbox/LocalReportStore.h"

#include <memory>

// The run's local store of drafts and unsent reports and the outbox that
// sends them, opened in the data folder of the settings at first use.
class LocalReports final
{
public:
    static LocalReports &instance();
    static bool exists();
    // Closes the store so the next instance() reads the settings again (tests;
    // also run when the application ends).
    static void resetForTests();

    LocalReportStore &store() { return m_store; }
    ReportOutbox &outbox() { return *m_outbox; }
    // What the user should be told once about opening the store (a file set
    // aside); empty after the first call.
    QString takeNotice();

    ~LocalReports();
    Q_DISABLE_COPY_MOVE(LocalReports)

private:
    LocalReports();
    static std::unique_ptr<LocalReports> &slot();

    LocalReportStore m_store;
    std::unique_ptr<ReportOutbox> m_outbox;
    QString m_notice;
};
