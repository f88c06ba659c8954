/*
 * A stay-on-top wait dialog with a status line, a gauge and a cancel button. Long work calls
 * SetProgress again and again: it updates the gauge, lets events run so a click on the button is
 * seen, and returns false once cancelled.
 */
#include "windows/WaitForm.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace folianto {

WaitForm::WaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_gauge(new QProgressBar(this))
    , m_status(new QLabel(this))
{
    setWindowTitle(WaitTitle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_gauge);
    auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

void WaitForm::showEvent(QShowEvent* event)
{
    // Each showing starts uncancelled, so a cancel from an earlier job cannot stop the next one.
    m_cancelled = false;
    QDialog::showEvent(event);
}

void WaitForm::SetStatus(const QString& text)
{
    m_status->setText(text);
}

bool WaitForm::SetProgress(qint64 minimum, qint64 position, qint64 maximum)
{
    // The qint64 values go through ClampGauge before the casts to the gauge's int.
    const GaugeRange range = ClampGauge(minimum, position, maximum);
    m_gauge->setRange(static_cast<int>(range.minimum), static_cast<int>(range.maximum));
    m_gauge->setValue(static_cast<int>(range.position));
    // Without this the cancel click would never be handled during the work.
    QApplication::processEvents();
    return !m_cancelled;
}

}
