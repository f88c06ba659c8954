#pragma once

#include <QDialog>

class QLineEdit;

namespace folianto {

class Prompts;

// "Installationsverzeichnis festlegen": where installed volumes go.
class PathSelectionForm : public QDialog
{
    Q_OBJECT
public:
    PathSelectionForm(const QString& currentFolder, Prompts& prompts, QWidget* parent = nullptr);

    // The chosen folder after the dialog was accepted.
    QString folder() const { return m_folder; }
    void setFieldText(const QString& text);

    // Shows the dialog; the chosen folder, or empty when it was closed.
    static QString PickInstallFolder(const QString& currentFolder, Prompts& prompts, QWidget* parent = nullptr);

public slots:
    void browse();
    void tryAccept();

private:
    Prompts& m_prompts;
    QLineEdit* m_field;
    QString m_folder;
};

}
