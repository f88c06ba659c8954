#include "volume/Links.h"

#include "app/Cp1252.h"
#include "search/IndexFormat.h"
#include "volume/VolumeFolder.h"

namespace folianto {

Links::Links(const VolumeFolder& folder)
    : m_folder(folder)
{
}

QByteArray Links::Normalise(QByteArrayView name)
{
    QByteArray kept;
    kept.reserve(name.size());
    for (char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        const bool keep = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == 0x8A
            || b == 0x8C || b == 0x9A || b == 0x9C || b >= 0xC0;
        if (keep)
            kept.append(ch);
    }
    return kept;
}

std::optional<std::int32_t> Links::Lookup(QByteArrayView name)
{
    if (m_state == 0)
        m_state = m_index.Open(m_folder, QStringLiteral("Data/links")) ? 1 : 2;
    if (m_state != 1)
        return std::nullopt;
    // The name is looked up as one word, never read as a search expression:
    // a target called "UND" or "ODER" is a name like any other.
    const QByteArray word = Cp1252Lower(Normalise(name.first(std::min<qsizetype>(name.size(), 255))));
    const std::optional<WordRecord> record = m_index.FindWord(word);
    if (!record)
        return std::nullopt;
    for (std::int32_t page : m_index.Pages(*record)) {
        if (page >= 1 && page <= IndexFormat::MaxPages)
            return page;
    }
    return std::nullopt;
}

}
