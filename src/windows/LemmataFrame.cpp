/*
 * Builds and runs a volume's register panel: a NavBar with a group of keyword-group check boxes
 * and a list with a type-ahead field. Init must run after construction. It loads the register,
 * restores the checked groups from the volume's user state or from the defaults, creates the boxes
 * and fills the list. Every refill filters by the checked-group bit mask and the volume's
 * selection, then stores the mask back as letters. A row change asks for its page without bringing
 * the text forward; activation or Enter brings it forward.
 */
#include "windows/LemmataFrame.h"

#include "app/BandUserData.h"
#include "app/Util.h"
#include "search/Fundstellen.h"
#include "search/Lemmata.h"
#include "search/RegisterModels.h"
#include "volume/Band.h"
#include "volume/Unicode.h"
#include "windows/NavBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace folianto {

LemmataFrame::LemmataFrame(Band& band, QWidget* parent)
    : QWidget(parent)
    , m_band(band)
    , m_model(std::make_unique<LemmataListModel>())
{
    setObjectName(QStringLiteral("LemmataFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);

    m_groupsGroup = m_navBar->addGroup(QStringLiteral("Stichwortgruppen"));
    m_groupsBox = new QWidget;
    // The grid starts empty; Init fills it once the group count is known and finds it again
    // through layout().
    new QGridLayout(m_groupsBox);
    m_navBar->setGroupWidget(m_groupsGroup, m_groupsBox, false);
    // Expanding or collapsing the groups header switches between the plain title and the list of
    // checked group names.
    connect(m_navBar, &NavBar::groupToggled, this, [this](int group) {
        if (group == m_groupsGroup)
            UpdateGroupCaption();
    });

    const int listGroup = m_navBar->addGroup(QStringLiteral("Stichwörter"));
    auto* listBox = new QWidget;
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_typeAhead = new QLineEdit(listBox);
    m_typeAhead->setObjectName(QStringLiteral("LemmataTypeAhead"));
    m_typeAhead->setAccessibleName(QStringLiteral("Registereintrag suchen"));
    m_typeAhead->setPlaceholderText(QStringLiteral("Stichwort eingeben"));
    m_typeAhead->setClearButtonEnabled(true);
    m_typeAhead->installEventFilter(this);
    m_list = new QTreeView(listBox);
    m_list->setObjectName(QStringLiteral("LemmataList"));
    m_list->setAccessibleName(QStringLiteral("Register"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_model.get());
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(LemmataListModel::KeywordColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(LemmataListModel::GroupColumn, QHeaderView::ResizeToContents);
    m_list->installEventFilter(this);
    listLayout->addWidget(m_typeAhead);
    listLayout->addWidget(m_list, 1);
    m_navBar->setGroupWidget(listGroup, listBox);

    connect(m_typeAhead, &QLineEdit::textEdited, this, &LemmataFrame::TypeAhead);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // m_filling suppresses this while FillList resets the current row, so a refill never moves
        // the window's page.
        if (!m_filling && current.isValid())
            emit pageRequested(m_model->PageAt(current.row()), false);
    });
    connect(m_list, &QTreeView::activated, this, [this](const QModelIndex& index) {
        emit pageRequested(m_model->PageAt(index.row()), true);
    });
}

LemmataFrame::~LemmataFrame()
{
    // m_model is destroyed before QWidget's destructor deletes the child view, so the view is
    // detached from the model first.
    m_list->setModel(nullptr);
}

bool LemmataFrame::Init()
{
    Lemmata& reg = m_band.Register();
    if (reg.GroupCount() == 0) {
        hide();
        return false;
    }
    reg.Load();
    QString stored;
    if (BandUserData* user = m_band.UserState())
        stored = user->get(BandPrefs::LemmataGroupsChecked);
    // Groups are stored as letters counted from 'A'. For example, "AC" sets bits 0 and 2, giving
    // mask 5. Letters beyond the group count are skipped.
    unsigned checked = 0;
    for (const QChar letter : stored) {
        const int group = letter.unicode() - 'A';
        if (group >= 0 && group < reg.GroupCount())
            checked |= 1u << group;
    }
    // An empty string, including the case of no user state, falls back to the default groups.
    // Because StoreCheckedGroups writes an empty string when no box is checked, that state also
    // comes back as the defaults.
    if (stored.isEmpty())
        for (int g = 0; g < reg.GroupCount(); ++g)
            if (Lemmata::InDefaultGroups(g))
                checked |= 1u << g;

    auto* grid = static_cast<QGridLayout*>(m_groupsBox->layout());
    // Row 0 holds the headers, so group g sits in row g + 1 with its size right-aligned beside it.
    grid->addWidget(new QLabel(QStringLiteral("<b>Gruppe</b>")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>Anzahl</b>")), 0, 1, Qt::AlignRight);
    QStringList names;
    for (int g = 0; g < reg.GroupCount(); ++g) {
        auto* box = new QCheckBox(reg.GroupName(g), m_groupsBox);
        box->setChecked(checked & (1u << g));
        connect(box, &QCheckBox::toggled, this, [this] {
            FillList();
            UpdateGroupCaption();
        });
        grid->addWidget(box, g + 1, 0);
        grid->addWidget(new QLabel(ThousandsDots(QString::number(reg.GroupSize(g)))), g + 1, 1, Qt::AlignRight);
        m_groupBoxes.push_back(box);
        names << reg.GroupName(g);
    }
    emit groupsKnown(names);
    FillList();
    UpdateGroupCaption();
    return true;
}

QCheckBox* LemmataFrame::groupBox(int group) const
{
    // Out-of-range groups, including any call before Init, give nullptr.
    return group >= 0 && group < static_cast<int>(m_groupBoxes.size()) ? m_groupBoxes[static_cast<size_t>(group)] : nullptr;
}

unsigned LemmataFrame::CheckedGroups() const
{
    unsigned checked = 0;
    for (size_t g = 0; g < m_groupBoxes.size(); ++g)
        if (m_groupBoxes[g]->isChecked())
            checked |= 1u << g;
    return checked;
}

void LemmataFrame::FillList()
{
    m_filling = true;
    const Fundstellen* selection = m_band.Selection();
    // Without a selection every page passes; otherwise only keywords whose page the selection
    // contains are listed.
    m_model->Fill(&m_band.Register(), CheckedGroups(),
        [selection](int page) { return selection == nullptr || selection->Contains(page); });
    // The mask is written back on every refill, including after ShowSingleGroup.
    StoreCheckedGroups();
    // The first row becomes current while m_filling is still set, so no page request follows.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
    // The typed prefix referred to the old list, so it is cleared.
    m_typeAhead->clear();
    m_filling = false;
    if (isVisible())
        m_list->setFocus();
}

void LemmataFrame::ShowSingleGroup(int group)
{
    for (size_t g = 0; g < m_groupBoxes.size(); ++g) {
        // The blockers stop each setChecked from triggering its own refill; one FillList and
        // caption update follow instead.
        const QSignalBlocker quiet(m_groupBoxes[g]);
        m_groupBoxes[g]->setChecked(static_cast<int>(g) == group);
    }
    FillList();
    UpdateGroupCaption();
}

void LemmataFrame::StoreCheckedGroups()
{
    BandUserData* user = m_band.UserState();
    if (!user || m_groupBoxes.empty())
        return;
    QString letters;
    for (size_t g = 0; g < m_groupBoxes.size(); ++g)
        if (m_groupBoxes[g]->isChecked())
            letters += QChar(static_cast<char16_t>('A' + g));
    user->set(BandPrefs::LemmataGroupsChecked, letters);
}

// Collapsed, the header tells which groups are shown.
void LemmataFrame::UpdateGroupCaption()
{
    QStringList names;
    for (QCheckBox* box : m_groupBoxes)
        if (box->isChecked())
            names << box->text();
    // Collapsed with at least one group checked, the header shows the checked names joined with ",
    // ".
    const bool expanded = m_navBar->isExpanded(m_groupsGroup);
    m_navBar->setGroupCaption(m_groupsGroup,
        expanded || names.isEmpty() ? QStringLiteral("Stichwortgruppen") : names.join(QStringLiteral(", ")));
}

void LemmataFrame::TypeAhead(const QString& text)
{
    const int row = m_model->TypeAhead(Unicode::FromDisplayText(text));
    // A negative row means nothing matched, and the current row stays where it was.
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index, QAbstractItemView::PositionAtTop);
}

bool LemmataFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Down in the field moves the focus to the list, and the key is consumed.
        if (watched == m_typeAhead && key->key() == Qt::Key_Down) {
            m_list->setFocus();
            return true;
        }
        if (watched == m_list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            const QModelIndex current = m_list->currentIndex();
            if (current.isValid())
                emit pageRequested(m_model->PageAt(current.row()), true);
            // Enter is consumed even when there is no current row, so the list never gets to
            // handle it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}
