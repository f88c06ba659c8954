/*
 * Periodically copies each open volume window's unsaved work into a recovery store, removes copies
 * that no longer stand for unsaved work, and at start offers stored work back to the user. The
 * keeper's timer drives Tick, which asks every top-level BandForm for its work and compares the
 * folders written this round with those of the last round (m_kept) to find stale copies.
 * OfferRecovery reads the store once, asks one question listing each volume's kinds of change, and
 * then either clears the store or opens each volume and hands the work to its window. A keeper
 * constructed while copies are in the store adopts them through Pending().
 */
#include "windows/RecoveryKeeper.h"

#include "app/Lookup.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandForm.h"
#include "windows/LibForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace folianto {

RecoveryKeeper::RecoveryKeeper(RecoveryStore& store, int intervalMs, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    // Copies already in the store (restored work) belong to this session now:
    // the rounds replace them or, once saved, remove them.
    for (const UnsavedWork& work : store.Pending())
        m_kept.insert(work.volumeFolder);
    // The first round runs one interval after construction, not at once.
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryKeeper::Tick);
    m_timer.start();
}

// The set of folders with copies is rebuilt from scratch each round: a folder written now enters
// the new set, and a folder kept last round but not written now (its window closed, or its work
// saved or discarded) has its copy removed after the loop.
void RecoveryKeeper::Tick()
{
    QSet<QString> kept;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<BandForm*>(widget);
        if (!window)
            continue;
        const UnsavedWork work = window->CollectUnsavedWork(m_store);
        if (work.volumeFolder.isEmpty())
            continue;
        // Nothing unsaved any more: the copy this session made for the folder goes at once.
        if (work.Empty()) {
            if (m_kept.contains(work.volumeFolder))
                m_store.Remove(work.volumeFolder);
            continue;
        }
        // A failed write keeps the older copy; the next round tries again.
        m_store.Write(work);
        kept.insert(work.volumeFolder);
    }
    for (const QString& folder : std::as_const(m_kept))
        if (!kept.contains(folder))
            m_store.Remove(folder);
    m_kept = kept;
}

RestoreQuestion AskRestoreInBox(QWidget* parent)
{
    // The callable keeps only the parent pointer; each call builds and runs its own modal box.
    // Escape or closing the box counts as discard, so only a click on the restore button gives
    // true.
    return [parent](const QString& text) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), text, QMessageBox::NoButton, parent);
        QPushButton* restore = box.addButton(
            Lookup("wiederherstellen", QStringLiteral("Wiederherstellen")), QMessageBox::AcceptRole);
        QPushButton* discard
            = box.addButton(Lookup("verwerfen", QStringLiteral("Verwerfen")), QMessageBox::DestructiveRole);
        box.setDefaultButton(restore);
        box.setEscapeButton(discard);
        box.exec();
        return box.clickedButton() == restore;
    };
}

void OfferRecovery(LibForm& library, Baende& baende, RecoveryStore& store, const RestoreQuestion& ask)
{
    const std::vector<UnsavedWork> pending = store.Pending();
    if (pending.empty()) {
        store.RemoveAll(); // leftovers that describe nothing
        return;
    }
    QStringList names;
    for (const UnsavedWork& work : pending) {
        QStringList parts;
        if (!work.marksCopy.isEmpty())
            parts << Lookup("wiederherstellen_markierungen", QStringLiteral("Markierungen"));
        if (work.hasNotes)
            parts << Lookup("wiederherstellen_notizen", QStringLiteral("Notizen"));
        if (work.hasTopic)
            parts << Lookup("wiederherstellen_thema", QStringLiteral("Themendefinition"));
        // For a folder ending in "Band1" with marks and notes the line reads "Band1: Markierungen,
        // Notizen".
        names << QStringLiteral("%1: %2").arg(QFileInfo(work.volumeFolder).fileName(), parts.join(QStringLiteral(", ")));
    }
    const QString text = LookupFormat("wiederherstellen_frage",
        QStringLiteral("Das Programm wurde beim letzten Mal nicht ordnungsgemäß beendet. Diese Änderungen waren "
                       "noch nicht gespeichert:\n\n%1\n\nSollen sie wiederhergestellt werden?"),
        names.join(QLatin1Char('\n')));
    // Declining removes every copy, not only those listed.
    if (!ask(text)) {
        store.RemoveAll();
        return;
    }
    // The copies stay until the keeper's rounds have copied the restored
    // windows again: a second crash right now must not lose them.
    for (const UnsavedWork& work : pending) {
        Band* band = nullptr;
        // Paths are compared as QDir objects rather than as strings, so two spellings of the same
        // folder can match.
        for (int i = 0; i < baende.Count() && !band; ++i)
            if (QDir(baende.At(i)->RootPath()) == QDir(work.volumeFolder))
                band = baende.At(i);
        // A copy whose volume is not in the list, or whose opened window is not a BandForm, is
        // removed, as no window can take it back.
        auto* window = band ? qobject_cast<BandForm*>(library.OpenVolume(*band)) : nullptr;
        if (window)
            window->RestoreUnsavedWork(work);
        else
            store.Remove(work.volumeFolder);
    }
}

}
