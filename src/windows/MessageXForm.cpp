/*
 * Builds the dialog for a once-only question. It shows the text, an optional address label, the
 * "Diese Meldung nicht mehr zeigen" check box, and either a single OK or Ja/Nein. The caller reads
 * the answer from exec and the box from dontShowAgain.
 */
#include "windows/MessageXForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folianto {

MessageXForm::MessageXForm(const OnceQuestion& question, LinkOpener opener, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageXForm"));
    setWindowTitle(question.title);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(question.text, this);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);
    if (!question.address.isEmpty())
        layout->addWidget(MakeAddressLabel(question.address, opener, this));
    m_dontShowAgain = new QCheckBox(QStringLiteral("Diese Meldung nicht mehr zeigen"), this);
    layout->addWidget(m_dontShowAgain);

    auto* buttons = new QDialogButtonBox(this);
    // With only OK, the dialog is rejected only by Escape or by closing the window.
    if (question.okOnly) {
        buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    } else {
        buttons->addButton(QStringLiteral("&Ja"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("&Nein"), QDialogButtonBox::RejectRole);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool MessageXForm::dontShowAgain() const
{
    // The box is read whichever button closed the dialog, so "Nein" with the box checked also
    // reports true.
    return m_dontShowAgain->isChecked();
}

}
