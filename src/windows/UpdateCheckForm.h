#pragma once

#include "update/UpdateServer.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace folianto {

class GlobalUserData;
class Prompts;
class QuillonUpdate;
class Shell;

// "Auf neue Software prüfen": runs the news and update check, shows its
// status lines and the progress of the transfer, and lets the user cancel.
// A check started by the user keeps the window open when it has something to
// say (why it failed, a newer version with its download page, or that nothing
// is new); a check started automatically shows nothing until it finds
// something, and nothing at all when it fails. Newer news are shown in the
// news window after the check.
class UpdateCheckForm : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Auf neue Software prüfen");

    struct Environment
    {
        UpdateServer server;
        QString localControlFile;
        int ownBuild = 0;
        QDate today;
        Shell* shell = nullptr; // the desktop when none
        // Shows the news window; ShowNews when empty (tests replace it).
        std::function<void(const QuillonUpdate&)> showNews;
    };

    UpdateCheckForm(Environment environment, GlobalUserData& userData, Prompts& prompts, bool automatic,
        QWidget* owner = nullptr);
    ~UpdateCheckForm() override;

    // Starts the run; the window shows itself now for a check of the user's,
    // or later, when there is something to say, for an automatic one.
    void Start();
    // The user asked while an automatic check runs: it becomes the user's,
    // with its window shown.
    void TakeOver();
    bool IsRunning() const;
    bool IsAutomatic() const { return m_automatic; }
    QuillonUpdate& update() const { return *m_update; }
    QPlainTextEdit* statusBox() const { return m_statusBox; }
    QLabel* downloadLink() const { return m_downloadLink; }
    QPushButton* button() const { return m_button; }

signals:
    // The run has ended and what it found has been shown.
    void Done();

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void onFinished();
    void showDownloadPage();

    Environment m_environment;
    GlobalUserData& m_userData;
    Prompts& m_prompts;
    bool m_automatic;
    std::unique_ptr<Shell> m_ownShell;
    Shell* m_shell;
    std::unique_ptr<QuillonUpdate> m_update;
    QPlainTextEdit* m_statusBox;
    QProgressBar* m_gauge;
    QLabel* m_downloadLink;
    QPushButton* m_button;
    bool m_placed = false;
};

// "Auf Updates prüfen" of the library window. A check already running (an
// automatic one, say) is brought to the front instead of starting another.
void CheckForUpdates(QWidget* owner, GlobalUserData& userData, Prompts& prompts, bool automatic);

}
