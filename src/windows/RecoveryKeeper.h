#pragma once

#include "annotations/RecoveryStore.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

namespace folianto {

class Baende;
class LibForm;

// Copies the unsaved work of every open volume window into the recovery
// store at a fixed interval, and forgets the copies of windows whose work
// has been saved, discarded or closed.
class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    RecoveryKeeper(RecoveryStore& store, int intervalMs, QObject* parent = nullptr);

    // One round now (the timer runs it on its own).
    void Tick();

private:
    RecoveryStore& m_store;
    QTimer m_timer;
    QSet<QString> m_kept; // volume folders with copies in the store
};

// Asks "Wiederherstellen"/"Verwerfen"; true restores.
using RestoreQuestion = std::function<bool(const QString& text)>;
// The question as a message box over `parent`.
RestoreQuestion AskRestoreInBox(QWidget* parent);

// At start: work kept by a session that did not end normally is offered
// back. Restoring opens each volume's window with its marks, notes and topic
// as unsaved changes (their copies stay for the keeper to renew); discarding
// removes the copies.
void OfferRecovery(LibForm& library, Baende& baende, RecoveryStore& store, const RestoreQuestion& ask);

}
