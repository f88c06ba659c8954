// The volume window's navigation history: a timer samples the page shown, and
// "Im Verlauf zurück"/"Im Verlauf vor" step through what it recorded.
#include "windows/BandForm.h"

#include "annotations/History.h"

#include <QAction>
#include <QTimer>

namespace folianto {

namespace {

    // How often the shown page is sampled: pages turned faster than this (holding
    // a key down) do not flood the history.
    constexpr int HistorySampleMs = 200;

}

void BandForm::setupHistory()
{
    if (m_history)
        return;
    m_history = std::make_unique<History>();
    m_historyTimer = new QTimer(this);
    m_historyTimer->setObjectName(QStringLiteral("HistoryTimer"));
    m_historyTimer->setInterval(HistorySampleMs);
    connect(m_historyTimer, &QTimer::timeout, this, &BandForm::SampleHistory);
    const std::pair<const char*, bool> steps[]
        = { { "PrevHistoryAction", false }, { "NextHistoryAction", true } };
    for (const auto& [name, forward] : steps) {
        QAction* step = action(QString::fromLatin1(name));
        if (!step)
            continue;
        MarkHandled(step);
        connect(step, &QAction::triggered, this, [this, forward = forward] { stepHistory(forward); });
    }
    updateHistoryActions();
    m_historyTimer->start();
}

void BandForm::SampleHistory()
{
    if (!m_history || m_closing || m_currentPage < 1)
        return;
    m_history->AddPage(m_currentPage);
    updateHistoryActions();
}

void BandForm::stepHistory(bool forward)
{
    if (!m_history || m_closing)
        return;
    // The page shown now first, so that a step right after turning a page
    // (before the timer fired) starts from it.
    SampleHistory();
    const int page = forward ? m_history->Forward() : m_history->Back();
    RequestPage(this, 2, false, 0, 0, page);
    updateHistoryActions();
}

void BandForm::updateHistoryActions()
{
    UpdateCommands();
}

}
