#pragma once

#include "volume/VolumeProperties.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace folianto {

class Band;
class Prompts;

// "Eigenschaften" of a catalogue volume: what is installed of it, its data
// version, its page on the maker's web site, and the buttons to install or
// remove it.
class EigenschaftenForm : public QDialog
{
    Q_OBJECT
public:
    // `addVolume` is the library's "Band hinzufügen"; `openAddress` opens the
    // info page through the shell-open prompt.
    EigenschaftenForm(Band& band, Prompts& prompts, std::function<void()> addVolume,
        std::function<void(const QString&)> openAddress, QWidget* parent = nullptr);

    bool removeRequested() const { return m_remove; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_removeButton; }
    const VolumeFacts& properties() const { return m_properties; }

    // Shows the dialog; true when the user asked to remove the volume.
    static bool ShowProperties(Band& band, Prompts& prompts, const std::function<void()>& addVolume,
        const std::function<void(const QString&)>& openAddress, QWidget* parent);

private:
    VolumeFacts m_properties;
    Prompts& m_prompts;
    bool m_remove = false;
    QPushButton* m_add = nullptr;
    QPushButton* m_removeButton = nullptr;
};

// "Band auswählen": one line per disc with a volume; empty when cancelled,
// "rescan" when the user asked to read the drives again.
class CDSelectForm : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Rescan = QStringLiteral("\x01rescan");
    CDSelectForm(const QStringList& roots, const QStringList& lines, QWidget* parent = nullptr);
    QString chosenRoot() const { return m_chosen; }
    static QString Choose(const QStringList& roots, const QStringList& lines, QWidget* parent);

private:
    QString m_chosen;
};

}
