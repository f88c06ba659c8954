#pragma once

#include <QString>

#include <vector>

namespace folianto {

// What one volume window held that was not yet in the user's files: its
// marks, its notes and its topic definition, with the files they belong to.
struct UnsavedWork
{
    QString volumeFolder;     // the volume's folder, absolute
    QString marksCopy;        // the marks as a passage file in the store; empty: none unsaved
    QString markerFile;       // the file the marks belong to
    bool markerFileLoaded = false; // the marks came from that file, so it may be written
    bool hasNotes = false;
    QString notesFile;        // may be empty: notes never saved
    QString notesText;
    bool hasTopic = false;
    QString topicFile;
    QString topicText;

    bool Empty() const { return marksCopy.isEmpty() && !hasNotes && !hasTopic; }
};

// Copies of unsaved work, kept so that a crash, a kill or a power loss does
// not take hours of marking with it. Every running program keeps its copies
// in a folder of the user's state folder of its own settings file, rewritten
// while it runs and removed when it ends normally: copies found at a start
// are what a program that did not end normally left behind.
//
// Each window's work is a set of files named after its volume folder; the
// description file is written last, so a description never names a copy
// that is not complete.
class RecoveryStore
{
public:
    explicit RecoveryStore(QString folder);

    // $XDG_STATE_HOME/folianto/Wiederherstellung/<the settings file's digest>.
    static QString DefaultFolder(const QString& settingsFile);

    const QString& Folder() const { return m_folder; }
    // Where the marks of a volume window are copied before Write.
    QString MarksCopyPath(const QString& volumeFolder) const;
    // Writes the work's texts and description; false when any of it could
    // not be written completely (an older complete copy then stays).
    bool Write(const UnsavedWork& work);
    // Forgets one window's work (it was saved or discarded).
    void Remove(const QString& volumeFolder);
    void RemoveAll();
    // The work described in the folder, complete copies only.
    std::vector<UnsavedWork> Pending() const;

private:
    QString stem(const QString& volumeFolder) const;

    QString m_folder;
};

}
