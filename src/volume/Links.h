#pragma once

#include "search/IndexFiles.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace folianto {

class VolumeFolder;

// The volume's link index "Data/links.*": the name of a link target is a
// word whose page list holds the target's screen page.
class Links
{
public:
    explicit Links(const VolumeFolder& folder);

    // The screen page of a link target; opens the index on first use.
    std::optional<std::int32_t> Lookup(QByteArrayView name);
    // 0 not yet tried, 1 open, 2 not available.
    int State() const { return m_state; }

    // Keeps digits, ASCII letters, 0x8A, 0x8C, 0x9A, 0x9C and 0xC0..0xFF.
    static QByteArray Normalise(QByteArrayView name);

private:
    const VolumeFolder& m_folder;
    IndexFiles m_index;
    int m_state = 0;
};

}
