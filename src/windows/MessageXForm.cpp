#include "windows/MessageXForm.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace folianto {

MessageXForm::MessageXForm(const OnceQuestion& question, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(question.title);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(question.text, this);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);
    if (!question.address.isEmpty()) {
        // The address is shown literally and opened without a further question.
        auto* address = new QLabel(this);
        address->setTextFormat(Qt::RichText);
        address->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(question.address.toHtmlEscaped(), question.address.toHtmlEscaped()));
        address->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(address, &QLabel::linkActivated, this, [](const QString& link) {
            QDesktopServices::openUrl(QUrl(link));
        });
        layout->addWidget(address);
    }
    m_dontShowAgain = new QCheckBox(QStringLiteral("Diese Meldung nicht mehr zeigen"), this);
    layout->addWidget(m_dontShowAgain);

    auto* buttons = new QDialogButtonBox(this);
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
    return m_dontShowAgain->isChecked();
}

}
