#pragma once

#include <QWidget>

class QLineEdit;

namespace folianto {

class GlobalUserData;
class MDBGrid;
class Prompts;

// A record grid with a quick-search field standing over its sort column:
// typing moves to the first record at or after the text in that column's
// order (dates by year).
class MDBExtGrid : public QWidget
{
    Q_OBJECT
public:
    MDBExtGrid(Prompts& prompts, GlobalUserData* userData, QWidget* parent = nullptr);
    ~MDBExtGrid() override;

    MDBGrid* Grid() const { return m_grid; }
    QLineEdit* SearchField() const { return m_search; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceSearchField();
    void Search(const QString& text);
    bool MoveSortColumn(int step);

    QWidget* m_top = nullptr;
    QLineEdit* m_search = nullptr;
    MDBGrid* m_grid = nullptr;
};

}
