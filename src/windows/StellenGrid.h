#pragma once

#include "windows/MDBGrid.h"

#include <vector>

namespace folianto {

class Band;
class Record;
class Stellen;

// A record grid over one of the volume's passage tables (marks, search hits,
// topic hits). Its commands keep the volume's marking state in step with the
// marks list, and copy and paste go through the volume's passage clipboard,
// which the three lists of a window share.
class StellenGrid : public MDBGrid
{
    Q_OBJECT
public:
    enum ChangeCode { PassagesDeleted = 0, ColourChanged = 1 };

    StellenGrid(Band& band, int kind, Prompts& prompts, GlobalUserData* userData, QWidget* parent = nullptr);

    int Kind() const { return m_kind; }
    Stellen* Passages() const;
    bool ItemEnabled(int command) const override;

    // The comment dialog of one marked passage (marks list only).
    void EditPassage(Record* record);
    void EditCurrent();
    void CopyPassages();
    void CutPassages();
    void DeletePassages();
    void PastePassages();
    void SelectAllRows();
    // The selected rows as shown, TAB between columns, CR LF after each row.
    void CopyPassageText();
    QString PassageText(const std::vector<int>& rows) const;

    // Rows from 1: the range from the top to the bottom selected row (the
    // current row without a selection).
    std::vector<int> SelectedRows() const;
    std::vector<const Record*> SelectedRecords() const;
    std::vector<const Record*> AllRecords() const;

signals:
    void passagesChanged(int code);

private:
    QString shownCell(int row, const QByteArray& raw, int field) const;
    void removeMark(const Record& passage);
    void insertMark(const Record& passage);

    Band& m_band;
    int m_kind;
};

}
