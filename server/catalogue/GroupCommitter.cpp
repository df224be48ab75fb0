/*
 * Turns blocking submits from many threads into batched transactions on one thread. Each submitter
 * queues a pointer to its own Pending and sleeps; the writer takes up to the batch limit, commits
 * without the lock, then wakes each owner with its record or error.
 */
#include "catalogue/GroupCommitter.h"

#include "catalogue/CatalogueStore.h"
#include "store/StoreError.h"

#include <exception>
#include <vector>

// Lives on the submitter's stack. The queued pointer stays valid because submit does not return
// before done is set.
struct GroupCommitter::Pending
{
    CatalogueChange change;
    std::optional<CatalogueRecord> result;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
};

GroupCommitter::GroupCommitter(CatalogueStore &store, std::size_t maxBatch)
    : m_store(store)
    , m_maxBatch(maxBatch == 0 ? 1 : maxBatch)
    , m_thread([this] { run(); })
{ }

GroupCommitter::~GroupCommitter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::optional<CatalogueRecord> GroupCommitter::submit(CatalogueChange change)
{
    Pending pending;
    pending.change = std::move(change);
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        throw StoreError("the server is stopping");
    m_queue.push_back(&pending);
    m_wake.notify_one();
    pending.finished.wait(lock, [&] { return pending.done; });
    if (pending.error)
        std::rethrow_exception(pending.error);
    return std::move(pending.result);
}

void GroupCommitter::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        // Stopping alone does not end the loop: changes already queued are still committed, so no
        // submitter is left waiting when the destructor joins.
        if (m_queue.empty() && m_stopping)
            return;
        std::deque<Pending *> batch;
        while (!m_queue.empty() && batch.size() < m_maxBatch) {
            batch.push_back(m_queue.front());
            m_queue.pop_front();
        }
        // Released during the commit so that new changes can queue up and form the next batch.
        lock.unlock();
        commit(batch);
        lock.lock();
        for (Pending *p : batch) {
            // Done is set and signalled under the lock. Otherwise the submitter could wake by
            // itself, return and destroy the condition variable before it is notified.
            p->done = true;
            p->finished.notify_one();
        }
    }
}

void GroupCommitter::commit(const std::deque<Pending *> &batch)
{
    std::vector<CatalogueChange> changes;
    changes.reserve(batch.size());
    for (const Pending *p : batch)
        changes.push_back(p->change);
    try {
        auto results = m_store.apply(changes);
        for (std::size_t i = 0; i < batch.size(); ++i)
            batch[i]->result = std::move(results[i]);
        return;
    } catch (...) {
        // A lone change has nothing to be separated from, so its error is final and is not
        // retried.
        if (batch.size() == 1) {
            batch.front()->error = std::current_exception();
            return;
        }
    }
    // The batch was rolled back as a whole: retry each change on its own so
    // that one failing change does not fail the others.
    for (Pending *p : batch) {
        try {
            p->result = std::move(m_store.apply({ p->change }).front());
        } catch (...) {
            p->error = std::current_exception();
        }
    }
}
