#pragma once

#include <QWidget>

#include <vector>

namespace folianto {

class Band;
class Globals;
class Prompts;
class Record;
class StellenGrid;

// One of the volume's passage lists in a panel: the marks (kind 0), the
// passages of the search (kind 1) or of a topic search (kind 2). It clears,
// loads and saves passage files, exports rows for other programs, and for
// the marks keeps the volume's marking state in step with the list.
class StellenFrame : public QWidget
{
    Q_OBJECT
public:
    StellenFrame(Band& band, Globals& globals, Prompts& prompts, QWidget* parent = nullptr);

    void Setup(int kind);
    int Kind() const { return m_kind; }
    StellenGrid* Grid() const { return m_grid; }

    void ClearPassages();
    void LoadPassageFile();
    // Loads this file as the dialog's choice would be: the question before
    // unsaved marks go, the conversion of the old format. True when loaded.
    bool LoadPassageFileFrom(QString fileName);
    // Asks for a file only when the list has changes. True when there was
    // nothing to save or the list was saved; false when the user cancelled or
    // the save failed (the list then stays Modified).
    bool SavePassageFileAs();
    void RebuildMarks();
    // After the table was filled from outside (restored work): marks and
    // list follow it.
    void ShowTableAgain();
    // The comment dialog of the marked passage with exactly this page and range.
    void EditPassageAt(int page, int firstAtom, int lastAtom);
    // Save dialogs never offer the old format: this program writes only the current one.
    QString FileFilter(bool withOldFormat) const;
    void ReleaseTable();
    // All rows, or the selected ones, as UTF-8 CSV or Markdown.
    void ExportRows(bool selectedOnly, bool markdown);

signals:
    // mode 2, not to the text; atoms only for the search list.
    void showPassage(int mode, bool toText, int atomFrom, int atomTo, int page);
    void passagesChanged(int code);
    // The marks list was loaded from or saved as this file.
    void markerFileChosen(const QString& fileName);
    // A damaged marks file was loaded as far as it could be read: its marks
    // are shown, but it must never be the target of an automatic save.
    void markerFileReadInPart(const QString& fileName);

private:
    void rowSelected(Record* record);
    QString proposedFile() const;
    void rememberFile(const QString& fileName);

    Band& m_band;
    Globals& m_globals;
    Prompts& m_prompts;
    StellenGrid* m_grid = nullptr;
    int m_kind = 0;
    bool m_edited = false;
};

}
