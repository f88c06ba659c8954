#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace folianto {

class Band;
class GlobalUserData;
class MDBExtGrid;
class Prompts;
class Record;
struct TableDefinition;

// The tables panel of a volume window: a strip with the names of the
// volume's tables and, below it, one record grid per table, made when the
// table is first chosen. A row shows its page; rows whose page lies outside
// the volume's selection are grey. Cells of picture columns show "x" and open
// their picture; hovering over them previews it.
class TabsFrame : public QWidget
{
    Q_OBJECT
public:
    TabsFrame(Band& band, Prompts& prompts, GlobalUserData& userData, QWidget* parent = nullptr);
    ~TabsFrame() override;

    // The captions of the volume's tables, each reported by tableAdded; the
    // first table is shown when there is one.
    void InitTables();
    // Shows table i, making its grid on first use; the table shown already
    // stays as it is.
    void ShowTable(int index);
    // Frees every grid and its table (the volume window closes).
    void ReleaseTables();
    void ClosePreview();

    int TableCount() const { return static_cast<int>(m_tables.size()); }
    int ShownTable() const { return m_shown; }
    QStringList Captions() const;
    // The grid of table i; none before it was first shown, or when its
    // definition could not make one.
    MDBExtGrid* GridOf(int index) const;
    QLabel* NameLabel(int index) const;
    // The message shown instead of a grid whose definition is faulty.
    QString ProblemOf(int index) const;
    // Whether the preview of a picture cell is open now.
    bool PreviewOpen() const { return m_preview != nullptr; }

signals:
    void tableAdded(const QString& caption, int index);
    // A row became current (toText false) or was chosen with Enter or a double click.
    void pageRequested(int page, bool toText);
    // A picture cell was clicked: the picture's name in the image container.
    void pictureRequested(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Table
    {
        const TableDefinition* definition = nullptr;
        QString caption;
        QLabel* label = nullptr;
        QWidget* page = nullptr; // the grid, or the message of a faulty definition
        MDBExtGrid* grid = nullptr;
        QString problem;
    };

    void makeGrid(int index);
    void layoutLabels();
    int pageOf(const Record* record) const;
    bool isPictureField(const Table& table, int field) const;
    void cellHovered(Table& table, QPoint global, const QByteArray& raw, int field);
    void showPreview(const QByteArray& name, QPoint global);

    Band& m_band;
    Prompts& m_prompts;
    GlobalUserData& m_userData;
    QScrollArea* m_stripArea = nullptr;
    QWidget* m_strip = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::vector<Table> m_tables;
    int m_shown = -1;
    QByteArray m_previewed;
    QPointer<QWidget> m_preview;
};

// A picture name as the image container knows it: blanks become "_".
QByteArray PictureNameOf(QByteArrayView value);

}
