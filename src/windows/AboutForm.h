#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace folianto {

// The about box of the library window and of every volume window: the
// program's picture, version and legal notice, the maker's web site as a
// link, and whether the whole-library index is installed. It opens centred
// on the window that asked for it, so that closing it gives the focus back
// there and not to another window of the program.
class AboutForm : public QDialog
{
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QString& address)>;

    AboutForm(bool wholeIndexInstalled, LinkOpener openLink, QWidget* owner);

    QLabel* linkLabel() const { return m_link; }

private:
    QLabel* m_link = nullptr;
};

}
