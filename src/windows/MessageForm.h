#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;

namespace folianto {

// Opens an address clicked in a message; the prompts decide how (with or
// without the security question) and which guard applies.
using LinkOpener = std::function<void(const QString& address)>;

// A message with an optional clickable address ("Info:") and "&OK".
class MessageForm : public QDialog
{
    Q_OBJECT
public:
    MessageForm(const QString& text, const QString& title, const QString& address, LinkOpener opener,
        QWidget* parent = nullptr);

    // The label that shows the address; null without one.
    QLabel* AddressLabel() const { return m_address; }

private:
    QLabel* m_address = nullptr;
};

// The label of a message's address: the address shown literally, clickable
// when an opener is given (otherwise plain text that can be selected).
QLabel* MakeAddressLabel(const QString& address, const LinkOpener& opener, QWidget* parent);

}
