#include "windows/MDBExtGrid.h"

#include "database/GridColumns.h"
#include "database/MDB.h"
#include "windows/MDBGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace folianto {

namespace {

constexpr int TopPanelHeight = 26;

}

MDBExtGrid::MDBExtGrid(Prompts& prompts, GlobalUserData* userData, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_top = new QWidget(this);
    m_top->setFixedHeight(TopPanelHeight);
    m_search = new QLineEdit(m_top);
    m_search->setObjectName(QStringLiteral("QuickSearch"));
    m_search->setAccessibleName(QStringLiteral("Schnellsuche"));
    m_search->setPlaceholderText(QStringLiteral("Schnellsuche"));
    m_search->setToolTip(QStringLiteral("Springt zum ersten Eintrag der Sortierspalte, der mit dem Text beginnt"));
    m_search->move(0, 3);
    m_grid = new MDBGrid(prompts, userData, this);
    layout->addWidget(m_top);
    layout->addWidget(m_grid, 1);

    m_top->installEventFilter(this);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, this, &MDBExtGrid::Search);
    connect(m_grid, &MDBGrid::gridLayoutChanged, this, &MDBExtGrid::PlaceSearchField);
    connect(m_grid, &MDBGrid::sortChanged, this, [this] {
        m_search->clear();
        PlaceSearchField();
    });
    connect(m_grid, &MDBGrid::quickSearchWanted, this, [this] { m_search->setFocus(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &MDBExtGrid::PlaceSearchField);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &MDBExtGrid::PlaceSearchField);
}

MDBExtGrid::~MDBExtGrid()
{
    // The grid resets as it goes, after the search field has gone: it must
    // not call back into this half-destroyed panel.
    m_grid->disconnect(this);
    m_grid->horizontalHeader()->disconnect(this);
    m_grid->horizontalScrollBar()->disconnect(this);
}

// The field stands over the sort column, as wide as it (but inside the grid),
// and hides while that column is scrolled out of view.
void MDBExtGrid::PlaceSearchField()
{
    const int column = m_grid->SortColumn();
    const int left = column >= 0 && column < m_grid->Model().columnCount() ? m_grid->columnViewportPosition(column) : -1;
    if (left < 0 || left >= m_grid->viewport()->width()) {
        m_search->hide();
        return;
    }
    const int x = left + m_grid->viewport()->mapTo(this, QPoint(0, 0)).x();
    const int width = std::min(m_grid->columnWidth(column), this->width() - x - 2);
    if (width <= 0) {
        m_search->hide();
        return;
    }
    m_search->setGeometry(x, 3, width, TopPanelHeight - 5);
    m_search->show();
}

void MDBExtGrid::Search(const QString& text)
{
    const int row = m_grid->Model().QuickSearchRow(text);
    m_grid->SetCurrentRow(row, true);
    m_grid->viewport()->repaint();
    m_search->setFocus();
}

// To the next column in that direction that can be sorted by; false when
// there is none.
bool MDBExtGrid::MoveSortColumn(int step)
{
    const RecordGridModel& model = m_grid->Model();
    if (!model.Table())
        return false;
    for (int c = m_grid->SortColumn() + step; c >= 0 && c < model.columnCount(); c += step)
        if (SortableField(*model.Table(), model.ColumnField(c))) {
            m_grid->SetSortColumn(c);
            m_search->setFocus();
            return true;
        }
    return false;
}

bool MDBExtGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_top && event->type() == QEvent::Resize)
        PlaceSearchField();
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left and right move the caret inside the text and, at its ends,
        // move the search to the neighbouring column.
        switch (key->key()) {
        case Qt::Key_Left:
            if (m_search->cursorPosition() == 0 && MoveSortColumn(-1))
                return true;
            break;
        case Qt::Key_Right:
            if (m_search->cursorPosition() == m_search->text().size() && MoveSortColumn(1))
                return true;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            m_grid->setFocus();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}
