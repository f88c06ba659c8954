/*
 * Runs one search on a thread-pool thread through QtConcurrent and hands progress, hit batches and
 * the outcome back as queued calls on this object. Start marks the run busy, clears the word forms
 * and makes a fresh cancel flag. run then starts the index search and fills the hit list in
 * batches. It posts finished last, and only that call clears m_busy. Cancel only sets the shared
 * flag, while the destructor and Wait block on the worker's future.
 */
#include "search/HitSearchRun.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

namespace folianto {

HitSearchRun::HitSearchRun(QObject* parent)
    : QObject(parent)
{
}

HitSearchRun::~HitSearchRun()
{
    // Cancel comes before the wait, so the destructor blocks only until the engine's next check of
    // the flag, not until the search ends.
    Cancel();
    m_worker.waitForFinished();
}

bool HitSearchRun::Start(std::shared_ptr<const Index> index, const SearchRequest& request,
    std::optional<Fundstellen> selection, const Options& options)
{
    // m_busy is cleared only when the posted finished call runs on the owner's thread, not when
    // the worker returns.
    if (m_busy)
        return false;
    m_busy = true;
    m_forms.Clear();
    // Each search gets a new flag, because a flag once set is never reset and would stop the next
    // search at once.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_worker = QtConcurrent::run(
        [this, index = std::move(index), request, selection = std::move(selection), options]() mutable {
            run(std::move(index), std::move(request), std::move(selection), options);
        });
    return true;
}

void HitSearchRun::Cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}

void HitSearchRun::Wait()
{
    // The loop ends once the finished call, posted last, has cleared m_busy.
    m_worker.waitForFinished();
    // What the worker posted is handed over now.
    while (m_busy)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void HitSearchRun::run(std::shared_ptr<const Index> index, SearchRequest request,
    std::optional<Fundstellen> selection, Options options)
{
    const CancelFlag cancel = m_cancel;
    // Everything the worker hands over goes through the owner's event queue,
    // so it arrives in the order it was sent and never after the owner is gone.
    const auto post = [this](auto function) {
        QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
    };
    HitListOutcome outcome;
    int code = SearchNoIndex;
    std::unique_ptr<Search> search;
    // A fault of the engine (a failed allocation, damaged data it throws on)
    // ends the search in order: the owner learns of it and is idle again.
    try {
        if (index) {
            SearchCallbacks callbacks;
            // The engine goes on scanning while this returns true, so setting the flag stops it at
            // the next word scan step.
            callbacks.onWordScan = [cancel](int) { return !cancel->load(); };
            QElapsedTimer progressClock;
            progressClock.start();
            callbacks.onPageProgress = [this, post, progressClock](int done, int all) mutable {
                // Progress is posted at most every 50 ms, but the final step (done == all) always
                // goes out.
                if (progressClock.elapsed() < 50 && done < all)
                    return;
                progressClock.restart();
                post([this, done, all] { emit progress(done, all); });
            };
            SearchStart start = index->StartSearch(request, std::move(callbacks), cancel);
            code = start.result;
            search = std::move(start.search);
        }
        // started is posted even with no index (code stays SearchNoIndex), so the owner always
        // sees started before finished.
        post([this, code] { emit started(code); });
        if (code == SearchReady && search) {
            // The forms are held by a shared pointer so that the posted call can still copy them
            // after run has returned; they are filled only when collectForms is set.
            auto forms = std::make_shared<WordForms>();
            HitListOptions listOptions;
            listOptions.maxHits = options.maxHits;
            listOptions.wordForms = options.collectForms ? forms.get() : nullptr;
            HitBatch batch;
            int batchFirst = 1;
            QElapsedTimer clock;
            clock.start();
            const auto flush = [&] {
                if (batch.empty())
                    return;
                post([this, hits = std::move(batch), batchFirst] { deliver(std::move(hits), batchFirst); });
                batch = {};
                clock.restart();
            };
            outcome = FillHitList(*search, selection ? &*selection : nullptr, listOptions,
                [&](const SearchHit& hit, int number) {
                    if (batch.empty())
                        batchFirst = number;
                    batch.push_back(hit);
                    // Hit 1 flushes at once; later hits flush when the batch reaches batchSize or
                    // batchIntervalMs has passed since the last flush.
                    if (number == 1 || static_cast<int>(batch.size()) >= options.batchSize
                        || clock.elapsed() >= options.batchIntervalMs)
                        flush();
                });
            flush();
            // The copy into m_forms runs on the owner's thread and is posted before finished, so
            // Forms() is complete when finished arrives.
            post([this, forms] { m_forms = *forms; });
        }
    } catch (...) {
        outcome.internalError = true;
    }
    // The flag also counts when the engine itself did not report the cancel.
    outcome.cancelled = outcome.cancelled || cancel->load();
    outcome.status = HitCountStatus(outcome.hits, outcome.reachedMax);
    post([this, outcome] {
        m_busy = false;
        emit finished(outcome);
    });
}

void HitSearchRun::deliver(HitBatch batch, int firstNumber)
{
    emit hitBatch(batch, firstNumber);
}

}
