#pragma once

#include "search/Index.h"
#include "search/SearchHitList.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace folianto {

using HitBatch = std::vector<SearchHit>;

// One full-text search of a volume window run on a worker thread: the search
// is started and its hits pulled there, and they reach the owner's thread in
// batches, in text order. The first hit travels alone so that it shows at
// once; after that a batch goes out every `batchInterval` or `batchSize` hits.
// The owner's thread never waits for the search and never processes events
// on its behalf; Cancel stops it within one hit or one word scan step.
class HitSearchRun : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int maxHits = 5000;
        bool collectForms = false;
        int batchSize = 2048;
        int batchIntervalMs = 40;
    };

    explicit HitSearchRun(QObject* parent = nullptr);
    // Cancels a running search and waits for its worker.
    ~HitSearchRun() override;

    // False (and nothing happens) while a search runs. The selection is
    // copied: the user may change it while the search runs.
    bool Start(std::shared_ptr<const Index> index, const SearchRequest& request,
        std::optional<Fundstellen> selection, const Options& options);
    void Cancel();
    bool Busy() const { return m_busy; }
    // The hit words with their counts, complete once finished() was sent.
    const WordForms& Forms() const { return m_forms; }
    // Blocks until the worker ended and its results were delivered (tests, closing).
    void Wait();

signals:
    // The search could not start (SearchSyntaxError, SearchNoIndex, ...) or is
    // ready (SearchReady); after a failure finished() follows with no hits.
    void started(int resultCode);
    void hitBatch(const folianto::HitBatch& hits, int firstNumber);
    void progress(int pagesDone, int pagesInAll);
    void finished(const folianto::HitListOutcome& outcome);

private:
    void run(std::shared_ptr<const Index> index, SearchRequest request, std::optional<Fundstellen> selection,
        Options options);
    void deliver(HitBatch batch, int firstNumber);

    CancelFlag m_cancel;
    QFuture<void> m_worker;
    WordForms m_forms;
    bool m_busy = false;
};

}
