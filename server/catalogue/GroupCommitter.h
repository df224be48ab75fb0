#pragma once

#include "catalogue/CatalogueRecord.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

class CatalogueStore;

// Applies catalogue changes on one writer thread. Changes that arrive while a
// commit is under way are gathered and committed together, so one disk sync
// acknowledges many requests (group commit). submit() returns only after the
// change is durably committed.
class GroupCommitter final
{
public:
    explicit GroupCommitter(CatalogueStore &store, std::size_t maxBatch = 256);
    ~GroupCommitter();
    GroupCommitter(const GroupCommitter &) = delete;
    GroupCommitter &operator=(const GroupCommitter &) = delete;

    // Blocks until the change is committed. Returns the stored record, or nothing
    // when the change named an id that does not exist. Throws StoreError.
    std::optional<CatalogueRecord> submit(CatalogueChange change);

private:
    struct Pending;
    void run();
    void commit(const std::deque<Pending *> &batch);

    CatalogueStore &m_store;
    const std::size_t m_maxBatch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending *> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};
