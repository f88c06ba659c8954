#pragma once

#include <QMainWindow>

namespace folianto {

class Globals;

// The library window, the program's main window.
class LibForm : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Folianto 4.0 - Bibliotheksverwaltung");

    explicit LibForm(Globals& globals, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void restorePlacement();
    void savePlacement();

    Globals& m_globals;
};

}
