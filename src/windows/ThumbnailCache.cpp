/*
 * A least-recently-used cache of thumbnails. m_entries maps each key to its thumbnail and to its
 * node in m_order, which lists keys newest first, so a hit can move its node to the front in
 * constant time. On a miss, the job maker runs on the caller's thread and the job itself runs on
 * the pool. The result returns to the cache's thread through a queued call to deliver, which
 * stores it, trims the oldest entries and emits ready. m_generation is raised by Clear, so results
 * started before a Clear are dropped.
 */
#include "windows/ThumbnailCache.h"

#include <QCoreApplication>
#include <QPointer>

namespace folianto {

// A capacity below 1 becomes 1, so a thumbnail just delivered always survives trim.
ThumbnailCache::ThumbnailCache(JobMaker maker, int capacity, QObject* parent)
    : QObject(parent)
    , m_maker(std::move(maker))
    , m_capacity(capacity < 1 ? 1 : capacity)
    , m_pool(std::make_unique<QThreadPool>())
{
    // The machine is shared with the page rendering: one decoder is enough
    // to keep ahead of scrolling.
    m_pool->setMaxThreadCount(2);
}

ThumbnailCache::~ThumbnailCache()
{
    // clear drops queued jobs that have not started, and waitForDone waits for the running ones,
    // so no job outlives the cache.
    m_pool->clear();
    m_pool->waitForDone();
}

const ThumbnailCache::Thumb* ThumbnailCache::Get(Key key)
{
    const auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        // splice moves the node without copying it, so the iterator kept in Entry stays valid.
        m_order.splice(m_order.begin(), m_order, found->place);
        return &found->thumb;
    }
    if (m_pending.contains(key) || !m_maker)
        return nullptr;
    Job job = m_maker(key);
    if (!job)
        return nullptr;
    m_pending.insert(key);
    ++m_decodes;
    const std::uint64_t generation = m_generation;
    QPointer<ThumbnailCache> self(this);
    m_pool->start([self, key, generation, job = std::move(job)] {
        Thumb thumb = job();
        // The cache waits for its jobs before it goes, so `self` is alive
        // here; the queued call is dropped if it is gone by delivery time.
        QMetaObject::invokeMethod(
            self.data(), [self, key, generation, thumb = std::move(thumb)]() mutable {
                if (self)
                    self->deliver(key, generation, std::move(thumb));
            },
            Qt::QueuedConnection);
    });
    return nullptr;
}

void ThumbnailCache::deliver(Key key, std::uint64_t generation, Thumb thumb)
{
    // A result from before the last Clear is dropped. Clear has already emptied m_pending, so the
    // key can be requested again.
    if (generation != m_generation)
        return;
    m_pending.erase(key);
    m_order.push_front(key);
    m_entries.insert(key, Entry { std::move(thumb), m_order.begin() });
    trim();
    emit ready(key);
}

void ThumbnailCache::trim()
{
    while (static_cast<int>(m_order.size()) > m_capacity) {
        m_entries.remove(m_order.back());
        m_order.pop_back();
    }
}

void ThumbnailCache::Clear()
{
    ++m_generation;
    m_entries.clear();
    m_order.clear();
    m_pending.clear();
    m_decodes = 0;
}

void ThumbnailCache::SetCapacity(int capacity)
{
    m_capacity = capacity < 1 ? 1 : capacity;
    trim();
}

void ThumbnailCache::WaitIdle()
{
    m_pool->waitForDone();
    // Queued deliveries target this object, so sendPostedEvents runs them before WaitIdle returns.
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}

}
