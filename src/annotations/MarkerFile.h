#pragma once

#include "annotations/Stellen.h"

#include <QString>

namespace folianto {

class Marker;
class Prompts;

// The marked-passage file of one volume window: loaded when the window opens
// and saved when it closes. It never overwrites a file it did not load: when
// the file was refused (another volume, another data version) or could not be
// read, or was never loaded, the marks go to a new file beside it. A file it
// replaces is kept as "<name>.bak" first; without that copy nothing is written.
class MarkerFile
{
public:
    enum class Saved { Nothing, Saved, SavedElsewhere, Failed };

    explicit MarkerFile(QString fileName);

    const QString& FileName() const { return m_fileName; }
    // Loads the file into the (empty) kind-0 table without conversion and
    // rebuilds the marks. A missing file is no error.
    PassageLoad AutoLoad(Stellen& table, Marker& marker, Prompts& prompts);
    // Saves the table when it has changes; a failure is told through `prompts`
    // and leaves the table Modified. After SavedElsewhere, FileName() is the
    // file written.
    Saved AutoSave(Stellen& table, Prompts& prompts);
    // The user loaded or saved the marks as this file: it is the one the
    // marks came from now, and the automatic save writes to it.
    void Adopt(const QString& fileName)
    {
        m_fileName = fileName;
        m_loaded = true;
    }
    // The file may be written: it was loaded, or there is none.
    bool MayOverwrite() const;

private:
    QString m_fileName;
    bool m_loaded = false;
};

}
