#pragma once

#include "volume/VolumeFolder.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

namespace folianto {

// The HTML pages of a volume: single files in "Html/" or pages packed into
// "Html/HTMLs.dat" with the line index "Html/HTMLs.idx" (name, one separator
// character, offset, TAB, length).
class HTMLStream
{
public:
    explicit HTMLStream(VolumeFolder volume);

    void OpenIndex();
    // Index bytes given directly (tests, tools).
    void OpenIndexBytes(QByteArrayView index);
    void CloseIndex();
    int PageCount() const { return static_cast<int>(m_pages.size()); }

    // The packed page of exactly this name (case counts); empty when it is not
    // in the index or cannot be read.
    QByteArray ReadHtml(const QByteArray& name) const;
    // The page as the HTML window shows it: a single file of that name first,
    // else the packed page.
    QByteArray Page(const QByteArray& name) const;

private:
    struct Place
    {
        qint64 offset = 0;
        qint64 length = 0;
    };

    VolumeFolder m_volume;
    QHash<QByteArray, Place> m_pages;
};

}
