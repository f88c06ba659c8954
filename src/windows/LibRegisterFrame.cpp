/*
 * Builds the library register panel: a NavBar whose search group holds a SuchbereichFrame and an
 * "&Alle" button, and whose list group shows a LibRegisterModel in a flat QTreeView. Search builds
 * the merged register through Build on the first search after it was dropped, then filters it;
 * ShowAll clears the text and shows every entry. m_built records whether the model holds a merged
 * register, and Search, ShowAll, UpdateCaption and Drop all check it. Drop clears the model and
 * releases the registers, and runs on a scope change, when the list group is folded, in
 * UnloadUnused and in the destructor.
 */
#include "windows/LibRegisterFrame.h"

#include "app/AskOnce.h"
#include "app/BandUserData.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "app/Util.h"
#include "search/Lemmata.h"
#include "search/RegisterModels.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "volume/LibInhaltModel.h"
#include "windows/LibraryScope.h"
#include "windows/NavBar.h"
#include "windows/SuchbereichFrame.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>

namespace folianto {

namespace {

// Scope value for which Build first asks through AskOnce before loading the registers.
constexpr int AllVolumesScope = 2;
// Background given to the model for entries from other volumes.
const QColor OtherVolumeBackground(0xF7, 0xF7, 0xF7);

}

LibRegisterFrame::LibRegisterFrame(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , m_baende(baende)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_model(std::make_unique<LibRegisterModel>())
{
    setObjectName(QStringLiteral("SucheRegisterFrame"));
    m_model->SetOtherVolumeColour(OtherVolumeBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navBar = new NavBar(this);
    layout->addWidget(m_navBar);

    const int searchGroup = m_navBar->addGroup(QStringLiteral("Suche in den Registern"));
    auto* searchBox = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_range = new SuchbereichFrame(globals.UserData().MRU(), searchBox);
    m_range->setScopeGate(LibraryScopeGate(baende, globals, prompts, this,
        [this](Band* band, int page) { emit openVolumeAt(band, page); }));
    m_allButton = new QPushButton(QStringLiteral("&Alle"), searchBox);
    m_allButton->setObjectName(QStringLiteral("AlleButton"));
    m_allButton->setToolTip(QStringLiteral("Alle Stichwörter zeigen"));
    searchLayout->addWidget(m_range);
    searchLayout->addWidget(m_allButton, 0, Qt::AlignLeft);
    m_navBar->setGroupWidget(searchGroup, searchBox, false);
    connect(m_range, &SuchbereichFrame::searchRequested, this, &LibRegisterFrame::Search);
    connect(m_range, &SuchbereichFrame::scopeChanged, this, &LibRegisterFrame::Drop);
    connect(m_allButton, &QPushButton::clicked, this, &LibRegisterFrame::ShowAll);

    m_listGroup = m_navBar->addGroup(QStringLiteral("Kumuliertes Register der Bände"));
    m_list = new QTreeView;
    m_list->setObjectName(QStringLiteral("LibRegisterList"));
    m_list->setAccessibleName(QStringLiteral("Register"));
    m_list->setModel(m_model.get());
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(LibRegisterModel::KeywordColumn, QHeaderView::Stretch);
    m_list->header()->resizeSection(LibRegisterModel::GroupColumn, 120);
    m_list->header()->resizeSection(LibRegisterModel::VolumeColumn, 220);
    m_list->installEventFilter(this);
    m_navBar->setGroupWidget(m_listGroup, m_list);
    connect(m_list, &QTreeView::doubleClicked, this, &LibRegisterFrame::OpenCurrent);
    // Folding the list group drops the merged list and can unload its registers.
    connect(m_navBar, &NavBar::groupToggled, this, [this](int group, bool expanded) {
        if (group == m_listGroup && !expanded)
            Drop();
    });
    // Before any build the caption shows only the plain label.
    UpdateCaption(0);
}

LibRegisterFrame::~LibRegisterFrame()
{
    // Drop runs while the model still lists its sources, so each register can be released before
    // the model is detached.
    Drop();
    m_list->setModel(nullptr);
}

// Returns false only when the AskOnce question for the all-volumes scope is declined; a volume
// whose register does not load is left out of the merge without a message.
bool LibRegisterFrame::Build()
{
    if (m_range->scope() == AllVolumesScope && !AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("LemAll")))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QProgressBar* gauge = m_range->gauge();
    gauge->setRange(0, 1000);
    gauge->setValue(0);
    gauge->show();
    // One reporter serves both the loading loop and MergedRegister::Build, and always returns
    // true.
    const auto report = [gauge](int value) {
        gauge->setValue(value);
        // Repaint the gauge, but let no command in while the list is built.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    std::vector<MergedRegister::Source> sources;
    const int count = m_baende.Count();
    for (int i = 0; i < count; ++i) {
        Band* band = m_baende.At(i);
        if (!band)
            continue;
        const bool marked = band->UserState() && band->UserState()->get(BandPrefs::InSelection);
        if (!VolumeInScope(m_range->scope(), band->Kind(), marked))
            continue;
        Lemmata& reg = band->Register();
        if (reg.Load()) {
            // SetMergedUse(true) is undone in Drop, which then unloads the register unless
            // something else still uses it.
            reg.SetMergedUse(true);
            // The volume pointer stored here is what OpenCurrent casts back to a Band.
            sources.push_back({ &reg, band->GetTitle(), band->Kind() == Band::KindText, band });
        }
        // Loading takes the first 150 of the 1000 gauge steps: with 4 volumes, the second reports
        // 150 * 2 / 4 = 75.
        report(150 * (i + 1) / std::max(1, count));
    }
    m_model->Register().Build(std::move(sources), report);
    m_model->ShowAll();
    m_built = true;
    gauge->hide();
    QApplication::restoreOverrideCursor();
    return true;
}

bool LibRegisterFrame::Search()
{
    // m_busy turns away a second search while one runs; the scope guard below clears it and calls
    // SearchDone on every return path.
    if (m_busy)
        return false;
    m_busy = true;
    const auto done = qScopeGuard([this] {
        m_busy = false;
        m_range->SearchDone();
    });
    const std::optional<ExprStruct> pattern
        = RegisterSearchPattern(m_range->text(), m_range->tolerant(), m_range->caseSensitive());
    if (!pattern) {
        m_prompts.ShowProblem(Lookup("ungueltiger_suchausdruck", QStringLiteral("Ungültiger Suchausdruck.")));
        return false;
    }
    // A declined build ends the search with false and leaves m_built false.
    if (!m_built && !Build())
        return false;
    if (m_model->Register().Count() == 0) {
        UpdateCaption(0);
        m_prompts.ShowNote(Lookup("keine_registereintraege", QStringLiteral("Es sind keine Registereinträge vorhanden.")));
        return false;
    }
    // Filter returns the number of rows left; when any are left the first is made current and the
    // list takes focus.
    const int shown = m_model->Filter(*pattern);
    UpdateCaption(shown);
    if (shown > 0) {
        m_list->setCurrentIndex(m_model->index(0, 0));
        m_list->setFocus();
    }
    return shown > 0;
}

// The search text is cleared even before a build; the list only changes once built.
void LibRegisterFrame::ShowAll()
{
    m_range->setText(QString());
    if (!m_built)
        return;
    m_model->ShowAll();
    UpdateCaption(m_model->rowCount());
}

// When not built only the plain label is shown; otherwise the total is given, and the hit part is
// added only when fewer rows are shown than the register holds, so 500 of 500 shows no hit count.
void LibRegisterFrame::UpdateCaption(int shown)
{
    const int total = m_model->Register().Count();
    if (!m_built) {
        m_navBar->setGroupCaption(m_listGroup, QStringLiteral("Stichwörter"));
        return;
    }
    QString caption = LookupFormat("n_stichwoerter_geladen", QStringLiteral("%1 Stichwörter geladen"),
        ThousandsDots(QString::number(total)));
    if (shown < total)
        caption += LookupFormat("darunter_n_treffer", QStringLiteral(", darunter %1 Treffer gefunden"),
            ThousandsDots(QString::number(shown)));
    m_navBar->setGroupCaption(m_listGroup, caption);
}

// The registers are collected before Clear, which empties the source list; each is then released
// from merged use and unloaded only when nothing else uses it.
void LibRegisterFrame::Drop()
{
    if (!m_built)
        return;
    std::vector<Lemmata*> registers;
    for (const MergedRegister::Source& source : m_model->Register().Sources())
        registers.push_back(const_cast<Lemmata*>(source.reg));
    m_model->Clear();
    m_built = false;
    for (Lemmata* reg : registers) {
        reg->SetMergedUse(false);
        if (!reg->InUse())
            reg->Unload();
    }
    UpdateCaption(0);
}

void LibRegisterFrame::UnloadUnused()
{
    // The merged list refers into the registers: it goes first.
    Drop();
}

void LibRegisterFrame::OpenCurrent()
{
    // ItemAt maps the view row to a register item; a negative result, such as for no current row,
    // opens nothing.
    const int item = m_model->ItemAt(m_list->currentIndex().row());
    if (item < 0)
        return;
    const MergedRegister& merged = m_model->Register();
    auto* band = static_cast<Band*>(merged.SourceOf(merged.At(item)).volume);
    emit openVolumeAt(band, merged.Page(item));
}

bool LibRegisterFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter open the entry whatever modifiers are held.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}
