/*
 * Builds a plain message dialog with a single "&OK" and, when an address is given, an "Info:" row.
 * Its label comes from MakeAddressLabel, which shows the address either as selectable plain text
 * or, with an opener, as a link. A click on the link hands the unchanged address to the opener.
 */
#include "windows/MessageForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folianto {

QLabel* MakeAddressLabel(const QString& address, const LinkOpener& opener, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("AddressLabel"));
    // Without an opener nothing can be clicked, but the address can still be selected and copied.
    if (!opener) {
        label->setTextFormat(Qt::PlainText);
        label->setText(address);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    }
    label->setTextFormat(Qt::RichText);
    // The link carries an index, not the address: the label must never turn
    // an address into markup or hand a rewritten one to the opener.
    label->setText(QStringLiteral("<a href=\"#0\">%1</a>").arg(address.toHtmlEscaped()));
    // Example: "a&b" is written as "a&amp;b" inside the markup but shown as "a&b".
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setCursor(Qt::PointingHandCursor);
    // The lambda holds copies of the opener and the address and ignores the "#0" it receives, so
    // the click passes exactly the text the label was given.
    QObject::connect(label, &QLabel::linkActivated, label, [opener, address](const QString&) { opener(address); });
    return label;
}

MessageForm::MessageForm(const QString& text, const QString& title, const QString& address, LinkOpener opener,
    QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("MessageLabel"));
    // Plain text, so no part of the message is read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    layout->addWidget(message);
    // Without an address m_address stays null, which is what AddressLabel then reports.
    if (!address.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Info:"), this));
        m_address = MakeAddressLabel(address, opener, this);
        row->addWidget(m_address, 1);
        layout->addLayout(row);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}
