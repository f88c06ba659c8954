#pragma once

#include "app/Prompts.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace folianto {

// The progress dialog of long work on the window's thread: it stays on top and
// lets the user cancel.
class WaitForm : public QDialog, public WaitProgress
{
    Q_OBJECT
public:
    explicit WaitForm(QWidget* parent = nullptr);
    void SetStatus(const QString& text) override;
    bool SetProgress(qint64 minimum, qint64 position, qint64 maximum) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* m_gauge;
    QLabel* m_status;
    bool m_cancelled = false;
};

}
