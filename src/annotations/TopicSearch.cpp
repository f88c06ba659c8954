/*
 * Splits a volume's pages into sections and runs a topic search over them on a worker thread.
 * Start turns the lines into the index's coding and hands them, with the sections, to
 * QtConcurrent. Progress and the final outcome are posted back to the owner's thread, where m_busy
 * is cleared just before finished is emitted. Cancel and the destructor act through a shared flag
 * that the worker polls.
 */
#include "annotations/TopicSearch.h"

#include "app/Cp1252.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace folianto {

PageDivs FixedPageDivs(int pageCount, int pagesPerSection)
{
    PageDivs sections;
    if (pageCount < 1)
        return sections;
    // With 10 pages and 4 per section, the sections are 1-4, 5-8 and 9-10; the loop ends as soon
    // as a section reaches the last page.
    const int n = std::max(MinPagesPerSection, pagesPerSection);
    sections.reserve(static_cast<std::size_t>(pageCount / n + 1));
    for (int first = 1; first <= pageCount; first += n) {
        const int last = pageCount - first < n ? pageCount : first + n - 1;
        sections.push_back({ first, last });
        if (last == pageCount)
            break;
    }
    return sections;
}

PageDivs ContentsPageDivs(const std::vector<Inhalt::PageRange>& ranges, int pageCount)
{
    PageDivs sections;
    sections.reserve(ranges.size());
    // With 10 pages, a range 0-12 becomes 1-10, and a range 11-15 is dropped.
    for (const Inhalt::PageRange& range : ranges) {
        const int first = std::max(1, range.first);
        const int last = std::min(pageCount, range.last);
        if (first <= last)
            sections.push_back({ first, last });
    }
    return sections;
}

std::vector<QByteArray> TopicLines(const QStringList& lines)
{
    std::vector<QByteArray> bytes;
    bytes.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        bytes.push_back(ToCp1252(line));
    return bytes;
}

bool HasTopicLines(const QStringList& lines)
{
    return std::any_of(
        lines.begin(), lines.end(), [](const QString& line) { return !line.trimmed().isEmpty(); });
}

TopicSearchRun::TopicSearchRun(QObject* parent)
    : QObject(parent)
{
    // Registering the type lets finished be delivered over queued connections.
    qRegisterMetaType<folianto::TopicOutcome>();
}

TopicSearchRun::~TopicSearchRun()
{
    Cancel();
    m_worker.waitForFinished();
}

bool TopicSearchRun::Start(std::shared_ptr<const Index> index, const QStringList& lines, PageDivs sections)
{
    if (m_busy)
        return false;
    m_busy = true;
    // Each run gets a fresh flag, so a Cancel of an earlier run cannot stop this one, and the
    // worker keeps its own reference to it.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const CancelFlag cancel = m_cancel;
    m_worker = QtConcurrent::run([this, cancel, index = std::move(index), lines = TopicLines(lines),
                                     sections = std::move(sections)]() mutable {
        // Everything goes through the owner's event queue, in order.
        const auto post = [this](auto function) {
            QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
        };
        TopicOutcome outcome;
        outcome.sections = std::move(sections);
        if (index) {
            SearchCallbacks callbacks;
            callbacks.onWordScan = [cancel](int) { return !cancel->load(); };
            QElapsedTimer clock;
            clock.start();
            // Progress is posted at most about every 50 ms, except for the last page of a line,
            // which always gets through.
            callbacks.onPageProgress = [this, post, clock](int done, int all) mutable {
                if (clock.elapsed() < 50 && done < all)
                    return;
                clock.restart();
                post([this, done, all] { emit progress(done, all); });
            };
            outcome.result
                = index->CountTopicHits(lines, outcome.sections, outcome.scores, callbacks, cancel);
        } else {
            // Without an index every section scores 0, and the result keeps its default of -2.
            outcome.scores.assign(outcome.sections.size(), 0);
        }
        if (cancel->load())
            outcome.result = -2;
        post([this, outcome = std::move(outcome)] {
            // m_busy is cleared on the owner's thread only when the outcome arrives, so Busy stays
            // true until finished is emitted.
            m_busy = false;
            emit finished(outcome);
        });
    });
    return true;
}

void TopicSearchRun::Cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}

void TopicSearchRun::Wait()
{
    m_worker.waitForFinished();
    // Waiting for the worker is not enough: its outcome is still a posted call, which is delivered
    // here.
    while (m_busy)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

}
