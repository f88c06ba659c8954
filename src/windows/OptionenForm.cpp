/*
 * Implements the dialog for options that apply across volumes. Five tab pages are built by the
 * create*Page methods, which keep pointers to their controls in members. values and setValues
 * translate between those controls and an OptionenValues record. The constructor fills the
 * controls from ReadOptionen, and only accept writes them back with WriteOptionen, so a cancel
 * changes nothing. The page font and colours are edited as a working copy in m_scheme, which the
 * pickers and presets change and the sample label shows. The font, colour and folder pickers can
 * be replaced through members, and otherwise the real dialogs are used. ShowOptions runs the
 * dialog and reports whether it was confirmed and any new install folder.
 */
#include "windows/OptionenForm.h"

#include "app/AskOnce.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/InstallFolder.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "display/QtTextMetrics.h"
#include "windows/OptionsColorsForm.h"
#include "windows/OptionsFontsForm.h"
#include "windows/PathSelectionForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace folianto {

namespace {

// The label text is taken as UTF-8 so umlauts survive. The object name is plain Latin-1. Adding
// the box to the layout reparents it to the page.
QCheckBox* addCheck(QVBoxLayout* layout, const char* text, const char* name)
{
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

}

// The pages have to be built before setValues runs at the end, because setValues dereferences
// every control pointer they set.
OptionenForm::OptionenForm(Globals& globals, Prompts& prompts, Shell& shell, QWidget* parent)
    : QDialog(parent)
    , m_globals(globals)
    , m_prompts(prompts)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("OptionenForm"));
    setWindowTitle(QStringLiteral("Bandübergreifende Optionen"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    // The tab order fixes the index that ShowOptions passes as startPage: 0 is Programm, 1 is
    // Seite, 2 Bildvorschau, 3 Updates and 4 Diverses.
    m_pages->addTab(createProgrammPage(), QStringLiteral("&Programm"));
    m_pages->addTab(createSeitePage(), QStringLiteral("&Seite"));
    m_pages->addTab(createBildvorschauPage(), QStringLiteral("Bildvorschau"));
    m_pages->addTab(createUpdatesPage(), QStringLiteral("Updates"));
    m_pages->addTab(createDiversesPage(), QStringLiteral("Diverses"));
    layout->addWidget(m_pages);

    auto* buttons = new QDialogButtonBox(this);
    // OK is the default button, so Enter confirms and writes the options.
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    // Confirming goes through the overridden accept, which writes the options. Cancelling uses the
    // base reject and writes nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionenForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    setValues(ReadOptionen(m_globals.UserData()));
}

QWidget* OptionenForm::createProgrammPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_autoImages = addCheck(layout, "Bilder automatisch als Vorschau", "AutoImages");
    m_showHints = addCheck(layout, "Schnellhilfe aktiv", "ShowHints");
    m_imagesNewWindow = addCheck(layout, "Bilder in neuem Fenster öffnen", "ImagesNewWindow");
    m_autoLoadMarkers = addCheck(layout, "Markierungen automatisch laden", "AutoLoadMarkers");
    m_autoSaveMarkers = addCheck(layout, "Markierungen automatisch speichern", "AutoSaveMarkers");
    layout->addStretch(1);
    return page;
}

QWidget* OptionenForm::createSeitePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_rightJustified = addCheck(layout, "&Blocksatz", "PageRightJustified");
    m_originalPagination = addCheck(layout, "Seiten&umbrüche der Vorlage sichtbar", "PageOriginalPagination");
    m_showGreek = addCheck(layout, "&Griechische Wörter einblenden", "PageShowGreek");
    m_hardCR = addCheck(layout, "Harter Zeilenumbruch beim Kopieren", "PageHardCR");

    auto* look = new QGroupBox(QStringLiteral("Schrift und Farben der Seiten"), page);
    auto* lookLayout = new QVBoxLayout(look);
    m_schemeSample = new QLabel(look);
    m_schemeSample->setObjectName(QStringLiteral("SchemeSample"));
    m_schemeSample->setAutoFillBackground(true);
    m_schemeSample->setFrameShape(QFrame::StyledPanel);
    m_schemeSample->setMargin(8);
    // Reserves four lines of the dialog font: a 16-pixel line height gives 64 pixels.
    m_schemeSample->setMinimumHeight(fontMetrics().height() * 4);
    lookLayout->addWidget(m_schemeSample);
    auto* row = new QHBoxLayout;
    auto* fontButton = new QPushButton(QStringLiteral("&Schriftart ..."), look);
    fontButton->setObjectName(QStringLiteral("FontButton"));
    connect(fontButton, &QPushButton::clicked, this, &OptionenForm::chooseFont);
    auto* coloursButton = new QPushButton(QStringLiteral("&Farben ..."), look);
    coloursButton->setObjectName(QStringLiteral("ColoursButton"));
    connect(coloursButton, &QPushButton::clicked, this, &OptionenForm::chooseColours);
    m_standardButton = new QPushButton(QStringLiteral("Stan&dard"), look);
    m_standardButton->setObjectName(QStringLiteral("StandardButton"));
    // Beside the standard look the button offers a dark one, for reading at night.
    auto* presets = new QMenu(m_standardButton);
    presets->addAction(QStringLiteral("&Hell (Standard)"), this, &OptionenForm::resetToStandard)
        ->setObjectName(QStringLiteral("StandardLight"));
    presets->addAction(QStringLiteral("&Dunkel"), this, &OptionenForm::resetToDark)
        ->setObjectName(QStringLiteral("StandardDark"));
    presets->addAction(QStringLiteral("Hoher &Kontrast"), this, [this] { resetScheme(HighContrastPageScheme()); })
        ->setObjectName(QStringLiteral("StandardHighContrast"));
    m_standardButton->setMenu(presets);
    row->addWidget(fontButton);
    row->addWidget(coloursButton);
    row->addWidget(m_standardButton);
    row->addStretch(1);
    lookLayout->addLayout(row);
    layout->addWidget(look);
    layout->addStretch(1);
    return page;
}

QWidget* OptionenForm::createBildvorschauPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* quality = new QGroupBox(QStringLiteral("Vorschaubilder"), page);
    auto* qualityLayout = new QVBoxLayout(quality);
    m_fast = new QRadioButton(QStringLiteral("Schnell, 100 Pixel"), quality);
    m_fast->setObjectName(QStringLiteral("Fast"));
    m_slower = new QRadioButton(QStringLiteral("Langsamer, besser"), quality);
    m_slower->setObjectName(QStringLiteral("Slower"));
    // The button group keeps the two quality choices mutually exclusive. Only "Langsamer" enables
    // the size box.
    auto* group = new QButtonGroup(quality);
    group->addButton(m_fast);
    group->addButton(m_slower);
    qualityLayout->addWidget(m_fast);
    qualityLayout->addWidget(m_slower);
    auto* sizeRow = new QHBoxLayout;
    m_thumbDim = new QSpinBox(quality);
    m_thumbDim->setObjectName(QStringLiteral("ThumbDim"));
    // The spin box clamps any stored size to MinThumbDim..MaxThumbDim when setValues loads it, and
    // the arrows step in tens.
    m_thumbDim->setRange(MinThumbDim, MaxThumbDim);
    m_thumbDim->setSingleStep(10);
    m_thumbDimLabel = new QLabel(QStringLiteral("Pixel"), quality);
    m_thumbDimLabel->setBuddy(m_thumbDim);
    // The indent of three average character widths places the size box under the radio buttons it
    // depends on.
    sizeRow->addSpacing(fontMetrics().averageCharWidth() * 3);
    sizeRow->addWidget(m_thumbDim);
    sizeRow->addWidget(m_thumbDimLabel);
    sizeRow->addStretch(1);
    qualityLayout->addLayout(sizeRow);
    // toggled fires on both checking and unchecking, so the size box is enabled or disabled
    // whichever way the choice changes.
    connect(m_slower, &QRadioButton::toggled, this, &OptionenForm::updateEnabled);
    layout->addWidget(quality);

    auto* linesRow = new QHBoxLayout;
    m_thumbLines = new QSpinBox(page);
    m_thumbLines->setObjectName(QStringLiteral("ThumbLineCount"));
    // The caption line count starts at 0.
    m_thumbLines->setRange(0, MaxThumbLineCount);
    auto* linesLabel = new QLabel(QStringLiteral("Anzahl Zeilen der Bildunterschrift"), page);
    linesLabel->setBuddy(m_thumbLines);
    linesRow->addWidget(linesLabel);
    linesRow->addWidget(m_thumbLines);
    linesRow->addStretch(1);
    layout->addLayout(linesRow);
    layout->addStretch(1);
    return page;
}

QWidget* OptionenForm::createUpdatesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_autoUpdate = addCheck(layout, "Verfügbarkeit von Updates und Meldungen automatisch prüfen", "AutoUpdate");
    connect(m_autoUpdate, &QCheckBox::toggled, this, &OptionenForm::updateEnabled);
    auto* intervalRow = new QHBoxLayout;
    m_interval = new QComboBox(page);
    m_interval->setObjectName(QStringLiteral("Interval"));
    // Combo index i stands for IntervalEntries[i]; the index itself is what values stores as
    // intervalIndex.
    for (const IntervalEntry& entry : IntervalEntries)
        m_interval->addItem(QString::fromUtf8(entry.text));
    m_intervalLabel = new QLabel(QStringLiteral("&Prüfen:"), page);
    m_intervalLabel->setBuddy(m_interval);
    intervalRow->addSpacing(fontMetrics().averageCharWidth() * 3);
    intervalRow->addWidget(m_intervalLabel);
    intervalRow->addWidget(m_interval);
    intervalRow->addStretch(1);
    layout->addLayout(intervalRow);
    auto* loadRow = new QHBoxLayout;
    m_autoLoad = new QCheckBox(QStringLiteral("Wenn ein Update verfügbar ist dieses automatisch laden"), page);
    m_autoLoad->setObjectName(QStringLiteral("AutoLoad"));
    m_autoLoad->setToolTip(QStringLiteral("Die Download-Seite einer neueren Version wird gleich geöffnet."));
    loadRow->addSpacing(fontMetrics().averageCharWidth() * 3);
    loadRow->addWidget(m_autoLoad);
    loadRow->addStretch(1);
    layout->addLayout(loadRow);
    layout->addStretch(1);
    return page;
}

QWidget* OptionenForm::createDiversesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_trackbar = new QComboBox(page);
    m_trackbar->setObjectName(QStringLiteral("TrackbarPos"));
    // As with the interval, the stored trackbarIndex is the position in TrackbarPositionEntries.
    for (const char* entry : TrackbarPositionEntries)
        m_trackbar->addItem(QString::fromUtf8(entry));
    form->addRow(QStringLiteral("Position des Schiebereglers"), m_trackbar);
    layout->addLayout(form);

    auto* folderGroup = new QGroupBox(QStringLiteral("Installationsverzeichnis"), page);
    auto* folderLayout = new QVBoxLayout(folderGroup);
    // The folder is read once, when the page is built. A change of folder closes the dialog, so
    // this label never needs refreshing.
    m_installFolder = new QLabel(QDir::toNativeSeparators(m_globals.GetHDPath()), folderGroup);
    m_installFolder->setObjectName(QStringLiteral("InstallFolder"));
    m_installFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderLayout->addWidget(m_installFolder);
    auto* change = new QPushButton(QStringLiteral("Installationsverzeichnis ändern"), folderGroup);
    change->setObjectName(QStringLiteral("ChangeInstallFolder"));
    connect(change, &QPushButton::clicked, this, &OptionenForm::changeInstallFolder);
    auto* changeRow = new QHBoxLayout;
    changeRow->addWidget(change);
    changeRow->addStretch(1);
    folderLayout->addLayout(changeRow);
    layout->addWidget(folderGroup);
    layout->addStretch(1);
    return page;
}

// The page look comes from m_scheme, not from any control, because the font and colours are edited
// only through the pickers and presets.
OptionenValues OptionenForm::values() const
{
    OptionenValues values;
    values.autoImages = m_autoImages->isChecked();
    values.showHints = m_showHints->isChecked();
    values.imagesNewWindow = m_imagesNewWindow->isChecked();
    values.autoLoadMarkers = m_autoLoadMarkers->isChecked();
    values.autoSaveMarkers = m_autoSaveMarkers->isChecked();
    values.rightJustified = m_rightJustified->isChecked();
    values.originalPagination = m_originalPagination->isChecked();
    values.showGreek = m_showGreek->isChecked();
    values.hardCR = m_hardCR->isChecked();
    values.page = m_scheme;
    values.slowerBetter = m_slower->isChecked();
    values.thumbDim = m_thumbDim->value();
    values.thumbLineCount = m_thumbLines->value();
    values.autoUpdate = m_autoUpdate->isChecked();
    values.intervalIndex = m_interval->currentIndex();
    values.autoLoad = m_autoLoad->isChecked();
    values.trackbarIndex = m_trackbar->currentIndex();
    return values;
}

// Replaces the working scheme and every control state. It is called once from the constructor with
// the stored options.
void OptionenForm::setValues(const OptionenValues& values)
{
    m_autoImages->setChecked(values.autoImages);
    m_showHints->setChecked(values.showHints);
    m_imagesNewWindow->setChecked(values.imagesNewWindow);
    m_autoLoadMarkers->setChecked(values.autoLoadMarkers);
    m_autoSaveMarkers->setChecked(values.autoSaveMarkers);
    m_rightJustified->setChecked(values.rightJustified);
    m_originalPagination->setChecked(values.originalPagination);
    m_showGreek->setChecked(values.showGreek);
    m_hardCR->setChecked(values.hardCR);
    m_scheme = values.page;
    (values.slowerBetter ? m_slower : m_fast)->setChecked(true);
    m_thumbDim->setValue(values.thumbDim);
    m_thumbLines->setValue(values.thumbLineCount);
    m_autoUpdate->setChecked(values.autoUpdate);
    m_interval->setCurrentIndex(values.intervalIndex);
    m_autoLoad->setChecked(values.autoLoad);
    m_trackbar->setCurrentIndex(values.trackbarIndex);
    // Called explicitly because setChecked emits toggled only when the state changes, so loading
    // an unchanged state would otherwise leave the enabled states and the sample stale.
    showScheme();
    updateEnabled();
}

// With automatic checking off, the interval, its label and automatic loading are greyed out, but
// their values are still read and written.
void OptionenForm::updateEnabled()
{
    const bool slower = m_slower->isChecked();
    m_thumbDim->setEnabled(slower);
    m_thumbDimLabel->setEnabled(slower);
    const bool automatic = m_autoUpdate->isChecked();
    m_interval->setEnabled(automatic);
    m_intervalLabel->setEnabled(automatic);
    m_autoLoad->setEnabled(automatic);
}

void OptionenForm::showScheme()
{
    // The working copy as the pages will show it: normal text, the search
    // colour and a link on the page colour, in the page font.
    QPalette palette = m_schemeSample->palette();
    palette.setColor(QPalette::Window, ToQColor(m_scheme.background));
    palette.setColor(QPalette::WindowText, ToQColor(m_scheme.text[0]));
    m_schemeSample->setPalette(palette);
    // The family is resolved from the scheme's font name, and the size is 1.3 times the dialog
    // font: 9 pt gives 11.7 pt.
    QFont font(QtTextMetrics::ResolveFamily(m_scheme.fontName));
    font.setPointSizeF(this->font().pointSizeF() * 1.3);
    m_schemeSample->setFont(font);
    // The <br> makes the label render rich text. The font name is therefore HTML-escaped, and the
    // colours come from text[8], text[9] and text[1].
    m_schemeSample->setText(QStringLiteral("%1<br>Normaler Text, <span style=\"color:%2\">Fundstelle</span>, "
                                           "<span style=\"color:%3\"><u>Verweis</u></span>, "
                                           "<span style=\"color:%4\">Sonderfarbe 1</span>")
                                .arg(m_scheme.fontName.toHtmlEscaped(), ToQColor(m_scheme.text[8]).name(),
                                    ToQColor(m_scheme.text[9]).name(), ToQColor(m_scheme.text[1]).name()));
}

// Works on a copy of the name; a cancelled dialog or an empty name leaves the scheme untouched.
void OptionenForm::chooseFont()
{
    QString name = m_scheme.fontName;
    const bool confirmed = m_fontPicker
        ? m_fontPicker(name)
        : OptionsFontsForm::PickFont(name, m_prompts, m_globals.UserData(), m_shell, this);
    if (confirmed && !name.isEmpty()) {
        m_scheme.fontName = name;
        showScheme();
    }
}

// The background and all 11 text colours are copied out and written back only when the picker
// confirms.
void OptionenForm::chooseColours()
{
    WinColour background = m_scheme.background;
    std::array<WinColour, 11> text = m_scheme.text;
    const bool confirmed = m_colourPicker ? m_colourPicker(background, text)
                                          : OptionsColorsForm::PickColours(background, text, this);
    if (confirmed) {
        m_scheme.background = background;
        m_scheme.text = text;
        showScheme();
    }
}

// Replaces the font along with the colours. Like every other change here, it is written only when
// the dialog is confirmed.
void OptionenForm::resetScheme(const PageScheme& scheme)
{
    m_scheme = scheme;
    showScheme();
    m_prompts.ShowNote(Lookup("farben_zurueckgesetzt", QStringLiteral("Die Farben und die Schriftart wurden zurückgesetzt.")));
}

void OptionenForm::resetToStandard()
{
    // The standard look depends on the screen's colour depth.
    resetScheme(DefaultPageScheme(m_globals.Screen().colourDepth));
}

void OptionenForm::resetToDark()
{
    resetScheme(DarkPageScheme());
}

void OptionenForm::changeInstallFolder()
{
    const QString current = m_globals.GetHDPath();
    const QString chosen
        = m_folderPicker ? m_folderPicker() : PathSelectionForm::PickInstallFolder(current, m_prompts, this);
    // An empty result, as from a cancelled picker, or the current folder does nothing.
    if (chosen.isEmpty() || SameFolder(chosen, current))
        return;
    // Goes ahead only when AskOnce under the key "InstDirMove" agrees.
    if (!AskOnce(m_prompts, m_globals.UserData(), QStringLiteral("InstDirMove")))
        return;
    // The owner ends the program through its normal shutdown once the dialog
    // has closed; what else was set here is kept as with OK.
    m_newInstallFolder = chosen;
    accept();
}

// Also reached from changeInstallFolder, so the options are written there too before the dialog
// closes.
void OptionenForm::accept()
{
    WriteOptionen(values(), m_globals.UserData());
    QDialog::accept();
}

OptionsOutcome ShowOptions(QWidget* owner, Globals& globals, Prompts& prompts, Shell& shell, int startPage)
{
    OptionenForm form(globals, prompts, shell, owner);
    // startPage is a tab index in the order the pages were added in the constructor.
    form.pages()->setCurrentIndex(startPage);
    OptionsOutcome outcome;
    outcome.confirmed = form.exec() == QDialog::Accepted;
    // The new folder is set only by changeInstallFolder, just before it accepts; otherwise it is
    // left unset.
    outcome.newInstallFolder = form.newInstallFolder();
    return outcome;
}

}
