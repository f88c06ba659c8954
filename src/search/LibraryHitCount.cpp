/*
 * Counts the hits of one search in several volumes on a private thread pool and reports the counts
 * back on the object's own thread in volume order. Start queues one task per index; each task
 * counts its hits by stepping through NextHit and posts the result to counted through a queued
 * call. counted holds results that arrive early until every earlier volume is in, then emits
 * volumeCounted and progress, and calls finish once all volumes are done. One cancel flag, made
 * anew for each run, is shared by all tasks of that run; a syntax error in any volume sets it,
 * which stops the rest.
 */
#include "search/LibraryHitCount.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace folianto {

LibraryHitCount::LibraryHitCount(QObject* parent)
    : QObject(parent)
{
    // The pool caps how many counting tasks run at once, so at most VolumesAtATime volumes are
    // searched at the same time.
    m_pool.setMaxThreadCount(VolumesAtATime);
}

LibraryHitCount::~LibraryHitCount()
{
    // Tasks capture `this`, so they are told to stop and then waited for before the object goes
    // away.
    Cancel();
    m_pool.waitForDone();
}

bool LibraryHitCount::Start(std::vector<std::shared_ptr<const Index>> indexes, const SearchRequest& request)
{
    if (m_busy)
        return false;
    m_busy = true;
    // A fresh flag per run keeps an earlier cancel from reaching this run; each task holds its own
    // copy of the shared pointer, so the flag outlives the object if it must.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_pending.clear();
    m_next = 0;
    m_total = 0;
    m_syntaxError = false;
    m_count = static_cast<int>(indexes.size());
    if (m_count == 0) {
        // With no volumes, finish is posted rather than called, so the caller still gets
        // finished(0, false, false) only after Start has returned, as in any other run.
        QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
        return true;
    }
    for (int position = 0; position < m_count; ++position) {
        std::shared_ptr<const Index> index = indexes[static_cast<std::size_t>(position)];
        const CancelFlag cancel = m_cancel;
        m_pool.start([this, position, index, request, cancel] {
            int hits = 0;
            // A null index, or a cancel before the task starts, reports 0 hits with SearchNoIndex.
            int code = SearchNoIndex;
            if (index && !cancel->load()) {
                SearchCallbacks callbacks;
                callbacks.onWordScan = [cancel](int) { return !cancel->load(); };
                SearchStart start = index->StartSearch(request, callbacks, cancel);
                code = start.result;
                if (code == SearchSyntaxError)
                    cancel->store(true); // the same error in every volume
                SearchHit hit;
                // After a cancel, NextHit stops early and the hits found so far are reported; a
                // null search counts 0.
                while (start.search && start.search->NextHit(nullptr, 0, hit))
                    ++hits;
            }
            // Posting back keeps every change to m_pending and the totals on the object's thread,
            // so counted needs no lock.
            QMetaObject::invokeMethod(this, [this, position, hits, code] { counted(position, hits, code); },
                Qt::QueuedConnection);
        });
    }
    return true;
}

void LibraryHitCount::Cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}

void LibraryHitCount::Wait()
{
    m_pool.waitForDone();
    // waitForDone leaves the posted counted calls undelivered; delivering the queued meta-calls
    // here runs them until finish clears m_busy.
    while (m_busy)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void LibraryHitCount::counted(int position, int hits, int code)
{
    // Example with three volumes arriving 1, 0, 2: volume 1 waits in the map; volume 0 then
    // releases 0 and 1; volume 2 releases itself and ends the run.
    m_pending[position] = { hits, code };
    // Volumes are reported in their order: a later one waits for the earlier.
    while (!m_pending.empty() && m_pending.begin()->first == m_next) {
        const auto [volumeHits, volumeCode] = m_pending.begin()->second;
        m_pending.erase(m_pending.begin());
        ++m_next;
        if (volumeCode == SearchSyntaxError)
            m_syntaxError = true;
        // After a syntax error, no further volume is reported and the total stops growing; volumes
        // with 0 hits are never signalled but still advance progress.
        if (!m_syntaxError && volumeHits > 0) {
            m_total += volumeHits;
            emit volumeCounted(m_next - 1, volumeHits);
        }
        emit progress(m_next, m_count);
    }
    if (m_next == m_count)
        finish();
}

void LibraryHitCount::finish()
{
    m_busy = false;
    // A cancel set by a syntax error is not reported as a cancel, and its total is reported as 0.
    emit finished(m_syntaxError ? 0 : m_total, m_syntaxError, m_cancel && m_cancel->load() && !m_syntaxError);
}

}
