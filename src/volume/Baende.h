#pragma once

#include "volume/Catalogue.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace folianto {

class Band;
class Globals;

// The library's volumes: one Band per catalogue edition, in the library folder
// or not, plus the volumes found in the library folder that the catalogue
// lacks. Sorted by volume code (ordinal comparison).
class Baende
{
public:
    static constexpr int LowestMajor = -77;
    static constexpr int HighestMajor = 119;

    // `libraryFolder` defaults to the installation folder of `globals`; the
    // temporary folder stands in when none is set.
    explicit Baende(Globals* globals, const Catalogue& catalogue = Catalogue::Builtin(),
        const QString& libraryFolder = {});
    ~Baende();
    Baende(const Baende&) = delete;
    Baende& operator=(const Baende&) = delete;

    int Count() const { return static_cast<int>(m_volumes.size()); }
    Band* At(int i) const;
    Band* ByMajor(int major) const;
    Band* ByCode(const QString& code) const;
    // The volume code (folder name) under which volume i is listed.
    const QString& CodeAt(int i) const;

    // Every volume forgets its kind and information (they are read again on
    // the next question), after an installation or removal.
    void ForgetState();

private:
    struct Entry
    {
        QString code;
        std::unique_ptr<Band> band;
    };

    void addCatalogue(Globals* globals, const Catalogue& catalogue, const QString& library);
    void addUncatalogued(Globals* globals, const Catalogue& catalogue, const QString& library);
    void buildMajorIndex(std::size_t catalogueCount);

    std::vector<Entry> m_volumes;
    std::array<int, HighestMajor - LowestMajor + 1> m_byMajor {};
};

}
