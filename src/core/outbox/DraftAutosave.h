#pragma once

#include "core/outbox/ReportDraft.h"

#include <QObject>

#include <functional>

class QTimer;
class LocalReportStore;

// Saves the form's draft shortly after each change: the first change starts a
// short wait and every change during the wait is saved with it, so steady
// typing is written at least every `delayMs` and a crash loses at most that
// much. A draft without any user input is not kept.
class DraftAutosave final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultDelayMs = 500;

    DraftAutosave(LocalReportStore *store, std::function<ReportDraft()> snapshot, QObject *parent = nullptr,
        int delayMs = kDefaultDelayMs);
    ~DraftAutosave() override;
    Q_DISABLE_COPY_MOVE(DraftAutosave)

    // Something changed: save within delayMs.
    void touch();
    // Saves now if a change is waiting (closing the form).
    void flush();
    // Drops a waiting save (the draft was filed or discarded).
    void cancel();
    bool pending() const;
    int saves() const { return m_saves; }

Q_SIGNALS:
    void saved();

private:
    void save();

    LocalReportStore *m_store;
    std::function<ReportDraft()> m_snapshot;
    QTimer *m_timer;
    int m_saves = 0;
};
