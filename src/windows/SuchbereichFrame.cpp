/*
 * Builds the search panel and runs its two small state machines. Pressing "&Suchen" or Return in
 * the edit either starts a search, which sets the busy flag and emits searchRequested, or, while
 * busy, emits cancelRequested; SearchDone clears the flag again. A scope click first re-checks the
 * old scope's button and asks the gate; only when the gate agrees does setScope check the new
 * button, store it and emit scopeChanged. The distance spin box, its label, the gauge and the
 * macros button start hidden and are shown by the owner's calls.
 */
#include "windows/SuchbereichFrame.h"

#include "windows/EditMRU.h"
#include "windows/WidgetUtil.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace folianto {

SuchbereichFrame::SuchbereichFrame(MRUList& history, QWidget* parent)
    : QWidget(parent)
    , m_edit(new EditMRU(history, this))
    , m_tolerant(new QCheckBox(QStringLiteral("Tolerant"), this))
    , m_case(new QCheckBox(QStringLiteral("Groß-/Kleinschreibung"), this))
    , m_searchButton(new QPushButton(QStringLiteral("&Suchen"), this))
    , m_gauge(new QProgressBar(this))
{
    setObjectName(QStringLiteral("SuchbereichFrame"));
    SetAccessibleName(m_edit, QStringLiteral("Suchbegriff"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Suchbegriff"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(m_edit, 1);
    m_macrosButton = new QPushButton(QStringLiteral("&Makros"), this);
    m_macrosButton->setObjectName(QStringLiteral("MakrosButton"));
    m_macrosButton->hide();
    row->addWidget(m_macrosButton);
    row->addWidget(m_searchButton);
    layout->addLayout(row);
    layout->addWidget(m_tolerant);
    layout->addWidget(m_case);
    auto* distanceRow = new QHBoxLayout;
    m_distance = new QSpinBox(this);
    m_distance->setObjectName(QStringLiteral("MaxDeltaEdit"));
    SetAccessibleName(m_distance, QStringLiteral("Maximaler Wortabstand"));
    // The spin box takes any value from 1 to 500 and starts at 20, so distance() is never below 1.
    m_distance->setRange(1, 500);
    m_distance->setValue(20);
    m_distanceLabel = new QLabel(QStringLiteral("Abstand"), this);
    m_distanceLabel->setBuddy(m_distance);
    distanceRow->addWidget(m_distanceLabel);
    distanceRow->addWidget(m_distance);
    distanceRow->addStretch(1);
    layout->addLayout(distanceRow);
    // The distance row stays hidden until setFullTextMode(true) is called.
    m_distance->setVisible(false);
    m_distanceLabel->setVisible(false);
    m_gauge->setTextVisible(false);
    m_gauge->setMaximumHeight(8);
    // Nothing in this class shows the gauge; SearchDone hides it again after the owner has shown
    // it.
    m_gauge->hide();
    layout->addWidget(m_gauge);

    auto* scopeBox = new QGroupBox(QStringLiteral("Suchbereich"), this);
    auto* scopes = new QVBoxLayout(scopeBox);
    const char* captions[] = { "Meine Bände", "Alle Bände", "Auswahl" };
    for (int i = 0; i < 3; ++i) {
        m_scopeButtons[i] = new QRadioButton(QString::fromUtf8(captions[i]), scopeBox);
        scopes->addWidget(m_scopeButtons[i]);
        // Button i reports scope i + 1, so "Meine Bände" is 1 and "Auswahl" is 3. Clicks go
        // through clickScope, so the gate is always asked.
        connect(m_scopeButtons[i], &QRadioButton::clicked, this, [this, i] { clickScope(i + 1); });
    }
    // This matches the default m_scope of 1.
    m_scopeButtons[0]->setChecked(true);
    layout->addWidget(scopeBox);

    connect(m_searchButton, &QPushButton::clicked, this, &SuchbereichFrame::startSearch);
    // Return behaves exactly like the button, so it also cancels while a search is busy.
    connect(m_edit->lineEdit(), &QLineEdit::returnPressed, this, &SuchbereichFrame::startSearch);
    // Tolerant spelling works on folded case only.
    connect(m_tolerant, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_case->setChecked(false);
        // Unchecking "Tolerant" enables the case box again but leaves it unchecked.
        m_case->setEnabled(!on);
    });
}

QString SuchbereichFrame::text() const
{
    return m_edit->currentText();
}

void SuchbereichFrame::setText(const QString& text)
{
    m_edit->setEditText(text);
}

bool SuchbereichFrame::tolerant() const
{
    return m_tolerant->isChecked();
}

bool SuchbereichFrame::caseSensitive() const
{
    return m_case->isChecked();
}

int SuchbereichFrame::distance() const
{
    return m_distance->value();
}

void SuchbereichFrame::setFullTextMode(bool on)
{
    m_distance->setVisible(on);
    m_distanceLabel->setVisible(on);
}

void SuchbereichFrame::setMacroPicker(std::function<std::optional<QString>()> picker)
{
    m_macroPicker = std::move(picker);
    // An empty function hides the button.
    m_macrosButton->setVisible(static_cast<bool>(m_macroPicker));
    // Any earlier handler is removed first; otherwise each call would add one more handler, and
    // one click would insert the macro several times.
    disconnect(m_macrosButton, &QPushButton::clicked, this, nullptr);
    connect(m_macrosButton, &QPushButton::clicked, this, [this] {
        if (!m_macroPicker)
            return;
        // The chosen macro is referred to at the end of the expression.
        if (const std::optional<QString> name = m_macroPicker())
            m_edit->setEditText(m_edit->currentText() + QLatin1Char('<') + *name + QLatin1Char('>'));
        // The edit gets the focus back even when the picker returns no name.
        m_edit->setFocus();
    });
}

void SuchbereichFrame::clickScope(int scope)
{
    // The clicked button checked itself; until the gate agrees (the
    // selection dialog is confirmed) the old scope is the one shown.
    if (m_scope >= 1 && m_scope <= 3)
        m_scopeButtons[m_scope - 1]->setChecked(true);
    // Without a gate, every click is accepted. For example, with scope 1 a click on "Auswahl"
    // re-checks button 0 and calls the gate with 3; if it returns false, the scope stays 1 and no
    // signal is sent.
    if (m_gate && !m_gate(scope))
        return;
    setScope(scope);
}

void SuchbereichFrame::setScope(int scope)
{
    // Scope 0 exists only as a step for reading the marks anew.
    if (scope >= 1 && scope <= 3)
        m_scopeButtons[scope - 1]->setChecked(true);
    // For scope 0 no button changes, so the buttons still show the previous scope.
    m_scope = scope;
    emit scopeChanged(scope);
}

void SuchbereichFrame::startSearch()
{
    // While the owner searches, the button reads "&Abbrechen".
    if (m_busy) {
        emit cancelRequested();
        return;
    }
    // The flag is set before the signal, so a SearchDone called synchronously by a handler leaves
    // the frame not busy.
    m_busy = true;
    // The edit commits its text before the signal, so handlers read text() after the commit.
    m_edit->Commit();
    emit searchRequested();
}

void SuchbereichFrame::SearchBusy()
{
    // No signal is emitted; this only makes the next press of the button cancel.
    m_busy = true;
}

void SuchbereichFrame::SearchDone()
{
    m_busy = false;
    m_gauge->hide();
}

}
