/*
 * Shows a volume's extra tables as a strip of underlined, clickable labels above a stacked widget.
 * InitTables makes one label for each table definition and shows the first table. ShowTable builds
 * a table's grid only when the table is first shown, or a message page when the definition check
 * or the loading fails. A grid turns rows into pageRequested signals, taking the page number from
 * the last field; it shows picture fields as "x", and a click on one emits pictureRequested while
 * hovering shows a floating preview. Tables are addressed by their index in m_tables, and m_shown,
 * m_preview and m_previewed are shared by the methods.
 */
#include "windows/TabsFrame.h"

#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/Lookup.h"
#include "database/DBException.h"
#include "database/MDB.h"
#include "search/Fundstellen.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "volume/VolumeTables.h"
#include "windows/MDBExtGrid.h"
#include "windows/MDBGrid.h"
#include "windows/PageLinks.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace folianto {

namespace {

constexpr int LabelGap = 8;
constexpr int HeaderHeight = 21;
// Text colour for rows whose page lies outside the volume's selection.
const QColor OutsideSelection(128, 128, 128);

// Upper-cases byte by byte through the CP1252 mapping and works on its own copy of the text.
QByteArray upperCase(QByteArray text)
{
    for (char& c : text)
        c = static_cast<char>(Cp1252Upper(static_cast<unsigned char>(c)));
    return text;
}

}

// Blanks become underscores, so "Abb 12" gives "Abb_12"; the same name is used for loading
// pictures and in the upper-cased first column.
QByteArray PictureNameOf(QByteArrayView value)
{
    QByteArray name = value.toByteArray();
    name.replace(' ', '_');
    return name;
}

TabsFrame::TabsFrame(Band& band, Prompts& prompts, GlobalUserData& userData, QWidget* parent)
    : QWidget(parent)
    , m_band(band)
    , m_prompts(prompts)
    , m_userData(userData)
{
    setObjectName(QStringLiteral("TabsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stripArea = new QScrollArea(this);
    m_stripArea->setObjectName(QStringLiteral("TabellenNamen"));
    m_stripArea->setAccessibleName(QStringLiteral("Tabellen"));
    m_stripArea->setFrameShape(QFrame::NoFrame);
    m_stripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The strip has no layout: layoutLabels places the labels and sets its size.
    m_strip = new QWidget;
    m_stripArea->setWidget(m_strip);
    layout->addWidget(m_stripArea);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
}

TabsFrame::~TabsFrame()
{
    // The preview label has no parent, so it must be closed here or it would outlive the frame.
    ClosePreview();
}

void TabsFrame::InitTables()
{
    // Starting from an empty list makes a second call rebuild every table.
    ReleaseTables();
    for (const TableDefinition* definition : m_band.TableDefinitions()) {
        Table table;
        table.definition = definition;
        // The lookup key is used when there is one, with the plain caption as its fallback.
        table.caption = definition->captionKey.isEmpty()
            ? definition->caption
            : Lookup(definition->captionKey.toLatin1().constData(), definition->caption);
        auto* label = new QLabel(table.caption, m_strip);
        // Labels are numbered from 0 by their table index.
        label->setObjectName(QStringLiteral("TabellenName%1").arg(m_tables.size()));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
        label->setPalette(palette);
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        label->show();
        table.label = label;
        m_tables.push_back(table);
        emit tableAdded(table.caption, static_cast<int>(m_tables.size()) - 1);
    }
    layoutLabels();
    // After ReleaseTables m_shown is -1, so ShowTable(0) is not skipped.
    if (!m_tables.empty())
        ShowTable(0);
}

QStringList TabsFrame::Captions() const
{
    QStringList captions;
    for (const Table& table : m_tables)
        captions.append(table.caption);
    return captions;
}

MDBExtGrid* TabsFrame::GridOf(int index) const
{
    return index >= 0 && index < TableCount() ? m_tables[static_cast<std::size_t>(index)].grid : nullptr;
}

QLabel* TabsFrame::NameLabel(int index) const
{
    return index >= 0 && index < TableCount() ? m_tables[static_cast<std::size_t>(index)].label : nullptr;
}

QString TabsFrame::ProblemOf(int index) const
{
    return index >= 0 && index < TableCount() ? m_tables[static_cast<std::size_t>(index)].problem : QString();
}

void TabsFrame::ShowTable(int index)
{
    // Showing the table already shown, or an index out of range, does nothing.
    if (index == m_shown || index < 0 || index >= TableCount())
        return;
    m_shown = index;
    Table& table = m_tables[static_cast<std::size_t>(index)];
    if (!table.page)
        makeGrid(index);
    m_stack->setCurrentWidget(table.page);
    // The labels are laid out again because bold text changes their widths.
    layoutLabels();
}

void TabsFrame::layoutLabels()
{
    int x = LabelGap;
    int height = 0;
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        QLabel* label = m_tables[i].label;
        QFont font = label->font();
        font.setBold(static_cast<int>(i) == m_shown);
        label->setFont(font);
        label->adjustSize();
        label->move(x, LabelGap);
        x += label->width() + LabelGap;
        height = std::max(height, label->height());
    }
    // Example: labels 60 and 80 wide and 20 high give x = 8+60+8+80+8 = 164, so the strip is
    // 164x36.
    m_strip->setFixedSize(x, height + 2 * LabelGap);
    // With no tables, the strip area collapses to zero height.
    m_stripArea->setFixedHeight(m_tables.empty() ? 0 : height + 2 * LabelGap);
}

void TabsFrame::makeGrid(int index)
{
    Table& table = m_tables[static_cast<std::size_t>(index)];
    const TableDefinition& definition = *table.definition;
    // A non-empty problem means no grid is tried at all; the message page below is shown instead.
    table.problem = CheckTableDefinition(definition);
    if (table.problem.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto* ext = new MDBExtGrid(m_prompts, &m_userData, m_stack);
        MDBGrid* grid = ext->Grid();
        grid->SetVolume(&m_band);
        // A missing file leaves the grid empty; the user is not told.
        const QString path = m_band.Folder().find(QStringLiteral("Data/") + definition.file)
                                 .value_or(m_band.DataFolder() + definition.file);
        try {
            grid->CreateTable(path, definition.tableName, definition.fields, definition.fileMode);
            grid->SetColumns(definition.columns);
            grid->SetAlignment(definition.alignments);
            grid->SetFieldWidths(definition.widths);
        } catch (const DBException& e) {
            // The message is kept as the problem, and the half-built grid is deleted below.
            table.problem = e.Message();
        }
        // The cursor is restored both on success and after a DBException.
        QApplication::restoreOverrideCursor();
        if (!table.problem.isEmpty()) {
            delete ext;
        } else {
            table.grid = ext;
            table.page = ext;
            grid->horizontalHeader()->setFixedHeight(HeaderHeight);
            grid->setFrameShape(QFrame::NoFrame);
            grid->viewport()->installEventFilter(this);
            const bool upperFirst = definition.upperFirstColumn;
            // The hook finds the table by index on each call instead of holding a reference into
            // m_tables.
            grid->Model().SetCellTextHook([this, index, upperFirst](int, const QByteArray& raw, int field, int column) {
                // The picture test comes first, so a picture field in column 0 still shows "x"
                // rather than upper-cased text.
                if (isPictureField(m_tables[static_cast<std::size_t>(index)], field))
                    return raw.isEmpty() ? QString() : QStringLiteral("x");
                if (upperFirst && column == 0)
                    return FromCp1252(PictureNameOf(upperCase(raw)));
                return FromCp1252(raw);
            });
            grid->Refresh();
            // Selected rows, rows without a record, a closed volume and a volume with no selection
            // keep the normal colours.
            grid->OnCellColour = [this](Record* record, bool selected, QStyleOptionViewItem& option) {
                if (!record || selected)
                    return;
                const Fundstellen* selection = m_band.IsOpen() ? m_band.Selection() : nullptr;
                if (selection && !selection->Contains(pageOf(record)))
                    option.palette.setColor(QPalette::Text, OutsideSelection);
            };
            // Selecting a row requests its page with false; Enter and a double click request it
            // with true.
            connect(grid, &MDBGrid::rowSelected, this, [this](Record* record) { emit pageRequested(pageOf(record), false); });
            connect(grid, &MDBGrid::rowEntered, this, [this](Record* record) { emit pageRequested(pageOf(record), true); });
            connect(grid, &MDBGrid::rowDoubleClicked, this,
                [this](Record* record) { emit pageRequested(pageOf(record), true); });
            connect(grid, &MDBGrid::cellClicked, this, [this, index](int, const QByteArray& raw, int field, int) {
                // Only non-empty picture cells react. The name is decoded with underscores but is
                // not upper-cased.
                if (isPictureField(m_tables[static_cast<std::size_t>(index)], field) && !raw.isEmpty())
                    emit pictureRequested(FromCp1252(PictureNameOf(raw)));
            });
            connect(grid, &MDBGrid::cellHovered, this,
                [this, index, grid](int x, int y, const QByteArray& raw, int field, int, int) {
                    // The viewport coordinates are mapped to the screen so that the preview can be
                    // placed there.
                    cellHovered(m_tables[static_cast<std::size_t>(index)], grid->viewport()->mapToGlobal(QPoint(x, y)), raw, field);
                });
        }
    }
    // This covers both a failed definition check and a failed load.
    if (!table.page) {
        auto* message = new QLabel(table.problem, m_stack);
        message->setObjectName(QStringLiteral("TabellenProblem"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        message->setMargin(8);
        table.page = message;
    }
    // Every table gets exactly one page in the stack: either its grid or its message.
    m_stack->addWidget(table.page);
}

int TabsFrame::pageOf(const Record* record) const
{
    // The last field of every volume table is the screen page.
    return record ? record->GetField(record->FieldCount() - 1).trimmed().toInt() : 0;
}

bool TabsFrame::isPictureField(const Table& table, int field) const
{
    // A table without picture fields, or a field index out of range, never counts as a picture
    // field.
    if (table.definition->pictureFields.isEmpty() || field < 0
        || field >= static_cast<int>(table.definition->fields.size()))
        return false;
    return table.definition->pictureFields.contains(table.definition->fields[static_cast<std::size_t>(field)].name);
}

void TabsFrame::cellHovered(Table& table, QPoint global, const QByteArray& raw, int field)
{
    QWidget* viewport = table.grid->Grid()->viewport();
    if (!isPictureField(table, field)) {
        viewport->unsetCursor();
        ClosePreview();
        return;
    }
    viewport->setCursor(Qt::PointingHandCursor);
    // The hand cursor still shows over empty cells, when automatic images are off, and over the
    // value already previewed, so moving within one cell does not reopen the preview.
    if (raw.isEmpty() || !m_userData.get(UserPrefs::AutoImages) || raw == m_previewed)
        return;
    ClosePreview();
    showPreview(raw, global);
}

void TabsFrame::showPreview(const QByteArray& value, QPoint global)
{
    // The value is stored even when no preview follows, so it is not tried again until
    // ClosePreview clears it.
    m_previewed = value;
    if (!m_band.IsOpen())
        return;
    const ImageLibrary::Picture picture = m_band.Images().Load(PictureNameOf(value), 1, true);
    if (picture.image.isNull())
        return; // a picture that cannot be read gives no preview
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label->setObjectName(QStringLiteral("TabellenVorschau"));
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAttribute(Qt::WA_DeleteOnClose);
    // The picture is scaled to fit within 200x200, keeping its aspect ratio.
    label->setPixmap(QPixmap::fromImage(picture.image.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    label->adjustSize();
    QScreen* screen = QGuiApplication::screenAt(global);
    // The work area of the screen under the pointer, or else of the primary screen, limits where
    // PreviewPosition puts the label.
    const QRect work = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    label->move(PreviewPosition(global, label->size(), work));
    label->show();
    m_preview = label;
}

void TabsFrame::ClosePreview()
{
    // Closing deletes the label, because it was made with WA_DeleteOnClose, so the pointer is
    // cleared.
    if (m_preview)
        m_preview->close();
    m_preview = nullptr;
    m_previewed.clear();
}

void TabsFrame::ReleaseTables()
{
    ClosePreview();
    for (Table& table : m_tables) {
        // The grid owns the table it made, and frees it with itself.
        delete table.page;
        delete table.label;
    }
    m_tables.clear();
    // Resetting to -1 makes the next ShowTable(0) take effect.
    m_shown = -1;
    layoutLabels();
}

bool TabsFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release on a name label switches to that table and is consumed.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (std::size_t i = 0; i < m_tables.size(); ++i) {
            if (watched == m_tables[i].label) {
                ShowTable(static_cast<int>(i));
                return true;
            }
        }
    }
    // Leaving the shown grid's viewport closes any preview.
    if (event->type() == QEvent::Leave && m_shown >= 0) {
        const Table& table = m_tables[static_cast<std::size_t>(m_shown)];
        if (table.grid && watched == table.grid->Grid()->viewport())
            ClosePreview();
    }
    return QWidget::eventFilter(watched, event);
}

}
