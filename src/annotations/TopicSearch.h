#pragma once

#include "search/Index.h"
#include "volume/Inhalt.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace folianto {

// Pages per section of a topic search with fixed sections.
constexpr int MinPagesPerSection = 1;
constexpr int MaxPagesPerSection = 500;

// The volume in sections of `pagesPerSection` pages: 1..n, n+1..2n, ..., the
// last one ending at the last page. A count below 1 (a field left empty or
// set by hand) counts as 1, so that every page still falls in a section.
PageDivs FixedPageDivs(int pageCount, int pagesPerSection);
// One section per entry three levels below the title of the contents. Ranges
// outside 1..pageCount are cut to it; entries left without pages are dropped,
// since they could never score.
PageDivs ContentsPageDivs(const std::vector<Inhalt::PageRange>& ranges, int pageCount);
// The lines of a topic definition in the coding of the volume's index.
std::vector<QByteArray> TopicLines(const QStringList& lines);
// Whether any line holds a search expression (else the search has nothing to do).
bool HasTopicLines(const QStringList& lines);

// What a topic search came to: CountTopicHits' result (-1 success, -2
// cancelled, 0.. the faulty line) and one score per section.
struct TopicOutcome
{
    int result = -2;
    PageDivs sections;
    MatchResults scores;
};

// A topic search run on a worker thread: the window stays responsive, the
// progress reaches the owner's thread through its event queue, and Cancel
// stops the search within one hit or word scan step.
class TopicSearchRun : public QObject
{
    Q_OBJECT
public:
    explicit TopicSearchRun(QObject* parent = nullptr);
    // Cancels a running search and waits for its worker.
    ~TopicSearchRun() override;

    // False (and nothing happens) while a search runs.
    bool Start(std::shared_ptr<const Index> index, const QStringList& lines, PageDivs sections);
    void Cancel();
    bool Busy() const { return m_busy; }
    // Blocks until the worker ended and its outcome was delivered (tests, closing).
    void Wait();

signals:
    // Candidate pages of the current line: handled and in all.
    void progress(int pagesDone, int pagesInAll);
    void finished(const folianto::TopicOutcome& outcome);

private:
    CancelFlag m_cancel;
    QFuture<void> m_worker;
    bool m_busy = false;
};

}

Q_DECLARE_METATYPE(folianto::TopicOutcome)
