/*
 * Turns bursts of change notices into occasional writes of the form's draft. The first touch()
 * starts a single-shot timer, and its timeout, or an earlier flush(), takes a fresh snapshot and
 * hands it to the store.
 */
#include "core/outbox/DraftAutosave.h"

#include "core/outbox/LocalReportStore.h"

#include <QTimer>

DraftAutosave::DraftAutosave(LocalReportStore *store, std::function<ReportDraft()> snapshot, QObject *parent, int delayMs)
    : QObject(parent)
    , m_store(store)
    , m_snapshot(std::move(snapshot))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    connect(m_timer, &QTimer::timeout, this, &DraftAutosave::save);
}

// A waiting save is not written here, so an owner that wants it must call flush() first.
DraftAutosave::~DraftAutosave() = default;

void DraftAutosave::touch()
{
    // Not restarted by later changes: a restart would postpone the save for
    // as long as the user keeps typing.
    if (!m_timer->isActive())
        m_timer->start();
}

void DraftAutosave::flush()
{
    if (m_timer->isActive()) {
        m_timer->stop();
        save();
    }
}

void DraftAutosave::cancel()
{
    m_timer->stop();
}

bool DraftAutosave::pending() const
{
    return m_timer->isActive();
}

void DraftAutosave::save()
{
    if (!m_store || !m_store->isOpen() || !m_snapshot)
        return;
    const ReportDraft draft = m_snapshot();
    // Emptying the form deletes the stored draft; a successful deletion also counts in saves() and
    // emits saved().
    const bool ok = draft.hasUserInput() ? m_store->saveDraft(draft) : m_store->discardDraft();
    if (ok) {
        ++m_saves;
        Q_EMIT saved();
    }
}
