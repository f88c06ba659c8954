#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_set>

namespace folianto {

// Decoded thumbnails of a grid, the most recently used kept up to a
// capacity. Only what a view asks for is decoded: Get of a picture not yet
// cached starts its decoding on a worker thread and returns nothing; when the
// picture is ready the cache emits `ready`, and the view asks again.
//
// Reading the stored bytes touches the container's file, which is not safe
// across threads; so the cache asks its job maker on the calling (GUI)
// thread for a job, which must capture everything it needs (the bytes), and
// only runs that job on the worker: decode and scale.
class ThumbnailCache : public QObject
{
    Q_OBJECT
public:
    using Key = std::uint64_t;
    struct Thumb
    {
        QImage image;
        QString text; // the caption shown under the thumbnail
    };
    using Job = std::function<Thumb()>;
    using JobMaker = std::function<Job(Key)>;

    static Key MakeKey(int source, int index)
    {
        return (static_cast<Key>(static_cast<std::uint32_t>(source)) << 32) | static_cast<std::uint32_t>(index);
    }

    explicit ThumbnailCache(JobMaker maker, int capacity = 600, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // The thumbnail when cached (then it is the most recent), else nullptr
    // and its decoding is started unless it already runs.
    const Thumb* Get(Key key);
    bool Contains(Key key) const { return m_entries.contains(key); }
    // Forgets everything (a new search, other thumbnail options); jobs still
    // running are dropped when they finish.
    void Clear();
    int Size() const { return static_cast<int>(m_entries.size()); }
    int Capacity() const { return m_capacity; }
    void SetCapacity(int capacity);
    // How many decodings were started since the last Clear.
    int DecodeCount() const { return m_decodes; }
    // Waits until every started decoding is delivered (tests, benchmarks).
    void WaitIdle();

signals:
    void ready(quint64 key);

private:
    void deliver(Key key, std::uint64_t generation, Thumb thumb);
    void trim();

    JobMaker m_maker;
    int m_capacity;
    std::list<Key> m_order; // most recent first
    struct Entry
    {
        Thumb thumb;
        std::list<Key>::iterator place;
    };
    QHash<Key, Entry> m_entries;
    std::unordered_set<Key> m_pending;
    std::uint64_t m_generation = 0;
    int m_decodes = 0;
    std::unique_ptr<QThreadPool> m_pool;
};

}
