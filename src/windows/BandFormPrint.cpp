// The volume window's printing commands: "Drucken ..." is a toggle that
// shows and hides the print window, "Drucker einrichten ..." the printer
// set-up of that window.
#include "windows/BandForm.h"

#include "windows/PrintForm.h"

#include <QAction>

namespace folianto {

void BandForm::setupPrinting()
{
    QAction* print = action(QStringLiteral("PrintAction"));
    MarkHandled(print);
    connect(print, &QAction::toggled, this, [this](bool on) {
        PrintForm* form = printForm();
        if (!form)
            return;
        if (on) {
            form->show();
            form->raise();
            form->activateWindow();
        } else {
            form->hide();
        }
    });
    QAction* setup = action(QStringLiteral("Action17"));
    MarkHandled(setup);
    connect(setup, &QAction::triggered, this, [this] {
        if (PrintForm* form = printForm())
            form->SetupPrinter();
    });
}

PrintForm* BandForm::printForm()
{
    if (!m_printForm && m_band) {
        m_printForm = new PrintForm(*m_band, m_globals, m_prompts, [this] { return m_currentPage; }, this);
        // Closing the window by any of its buttons unchecks the command.
        connect(m_printForm, &QDialog::finished, this, [this] {
            if (QAction* print = action(QStringLiteral("PrintAction")))
                print->setChecked(false);
        });
    }
    return m_printForm;
}

}
