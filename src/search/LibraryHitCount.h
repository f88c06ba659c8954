#pragma once

#include "search/Index.h"

#include <QObject>
#include <QThreadPool>

#include <map>
#include <memory>
#include <vector>

namespace folianto {

// Counts the hits of one expression in several volumes, two volumes at a time
// on workers of its own. Results reach the owner's thread in the order of the
// volumes, whatever order the workers finish in; a syntax error (the same for
// every volume) ends the whole search.
class LibraryHitCount : public QObject
{
    Q_OBJECT
public:
    static constexpr int VolumesAtATime = 2;

    explicit LibraryHitCount(QObject* parent = nullptr);
    ~LibraryHitCount() override;

    // One index per volume, in volume order (none: no hits). False while busy.
    bool Start(std::vector<std::shared_ptr<const Index>> indexes, const SearchRequest& request);
    void Cancel();
    bool Busy() const { return m_busy; }
    bool Cancelled() const { return m_cancel && m_cancel->load(); }
    void Wait();

signals:
    // Volume `position` (in the order given) has `hits` hits; after a cancel
    // the hits found before it.
    void volumeCounted(int position, int hits);
    // So many volumes of all are done, in their order.
    void progress(int volumesDone, int volumes);
    void finished(int totalHits, bool syntaxError, bool cancelled);

private:
    void counted(int position, int hits, int code);
    void finish();

    QThreadPool m_pool;
    CancelFlag m_cancel;
    std::map<int, std::pair<int, int>> m_pending; // position -> (hits, code), arrived early
    int m_next = 0;
    int m_count = 0;
    int m_total = 0;
    bool m_syntaxError = false;
    bool m_busy = false;
};

}
