/*
 * Finds the disc to start a volume from and decides whether it may open. FindCDVolumeRoots reads
 * each root afresh as a Band and keeps those with text. PickCDVolume repeats that scan, letting
 * the chooser pick among several discs or asking the user to insert one. DecideStartFromCD then
 * tests the disc's volume for an installed twin, a window already open from CD, and a newer
 * program build, in that order, and returns the first outcome that applies with its message.
 */
#include "volume/CDStart.h"

#include "app/Lookup.h"
#include "app/Prompts.h"
#include "volume/Baende.h"
#include "volume/Band.h"

#include <algorithm>
#include <memory>

namespace folianto {

QStringList FindCDVolumeRoots(const QStringList& cdRoots, Globals* globals)
{
    QStringList found;
    for (const QString& root : cdRoots) {
        // A new Band is made on each call, so a disc changed between scans is seen.
        Band volume(root, globals);
        if (volume.Kind() == Band::KindText)
            found << root;
    }
    return found;
}

QString PickCDVolume(const QStringList& cdRoots, Globals* globals, Prompts& prompts, const CDChooser& choose)
{
    if (cdRoots.isEmpty()) {
        prompts.ShowNote(Lookup("kein_cd_laufwerk", QStringLiteral("Es ist kein lokales CD-ROM Laufwerk installiert.")));
        return {};
    }
    // The loop ends only with a single disc found, a choice that is not Rescan, or an answer other
    // than Ok.
    for (;;) {
        const QStringList found = FindCDVolumeRoots(cdRoots, globals);
        if (found.size() == 1)
            return found.front();
        if (found.size() > 1) {
            // Without a chooser, the last root found is taken.
            const CDChoice choice = choose ? choose(found) : CDChoice { CDChoice::Root, found.back() };
            if (choice.kind == CDChoice::Rescan)
                continue;
            return choice.kind == CDChoice::Root ? choice.root : QString();
        }
        const Answer answer
            = prompts.AskWait(Lookup("cd_einlegen", QStringLiteral("Bitte legen Sie eine CD-ROM der Folianto ein.")));
        if (answer != Answer::Ok)
            return {};
    }
}

CDStartDecision DecideStartFromCD(Band& cdVolume, Baende& baende, const std::vector<int>& openFromCD,
    int programBuild)
{
    if (cdVolume.Kind() != Band::KindText)
        return { CDStartOutcome::NoVolume,
            Lookup("kein_band_auf_cd", QStringLiteral("Es wurde kein Band der Folianto im CD-ROM Laufwerk gefunden.")) };
    // A disc's number comes from its own information file, whatever folder it lies in.
    cdVolume.LoadInfo();
    const int major = cdVolume.GetVolumeNumber();
    QString title = cdVolume.GetTitle();
    if (title.isEmpty())
        title = cdVolume.InfoTitle();
    // Another Band object with the same major number and its text counts as the installed twin.
    // The disc's own object is excluded.
    Band* twin = baende.ByMajor(major);
    if (twin && twin != &cdVolume && twin->Kind() == Band::KindText)
        return { CDStartOutcome::AlreadyInstalled,
            title + QStringLiteral("\n\n")
                + Lookup("band_bereits_installiert", QStringLiteral("Dieser Band wurde bereits auf die Festplatte installiert."))
                + QStringLiteral("\n")
                + Lookup("band_unter_meine_baende",
                    QStringLiteral("Bitte starten Sie ihn unter der Rubrik \"Meine Bände\".")) };
    if (std::find(openFromCD.begin(), openFromCD.end(), major) != openFromCD.end())
        return { CDStartOutcome::AlreadyOpenFromCD,
            title + QStringLiteral("\n\n")
                + Lookup("band_bereits_von_cd", QStringLiteral("Dieser Band wurde bereits von CD-ROM geöffnet.")) };
    // Only a disc built for a later program is refused; an equal or older build opens.
    if (cdVolume.GetSoftwareBuild() > programBuild)
        return { CDStartOutcome::NewerSoftware,
            Lookup("neuere_software",
                QStringLiteral("Die CD-ROM enthält eine neuere Software, die zuerst installiert werden muss.")) };
    return { CDStartOutcome::Open, {} };
}

}
