/*
 * Connects the library window's installation hooks to their dialogs. The wizard hook hands a
 * package file to CDForm. The properties hook opens EigenschaftenForm with two callbacks, one that
 * adds a volume and one that opens an address. The disc hook labels each disc root and lets
 * CDSelectForm choose among them.
 */
#include "windows/Installation.h"

#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Shell.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/CDForm.h"
#include "windows/EigenschaftenForm.h"
#include "windows/LibForm.h"
#include "windows/WidgetShell.h"

#include <QDir>

#include <memory>

namespace folianto {

void ConnectInstallation(LibForm& library, Globals& globals, Baende& baende, Prompts& prompts)
{
    library.setInstallWizard([&library, &globals, &baende, &prompts](const QString& packageFile) {
        return CDForm::Run(globals, baende, prompts, packageFile, &library);
    });
    library.setVolumeProperties([&library, &globals, &prompts](Band& band) {
        // The address callback captures this shared pointer by value, so the shell stays alive as
        // long as that callback is kept.
        auto shell = std::make_shared<WidgetShell>();
        return EigenschaftenForm::ShowProperties(
            band, prompts, [&library] { library.AddVolume(); },
            [&prompts, &globals, shell](const QString& address) {
                OpenWithShell(prompts, globals.UserData(), *shell, true, address);
            },
            &library);
    });
    library.setCDVolumeChooser([&library, &baende](const QStringList& roots) {
        QStringList lines;
        for (const QString& root : roots) {
            // A temporary Band reads only the disc's info. If a known volume has the same major
            // number, it supplies the folder code and title; otherwise the code stays empty and
            // the disc's own info title is used.
            Band volume(root);
            volume.LoadInfo();
            Band* known = baende.ByMajor(volume.GetVolumeNumber());
            const QString code = known ? known->GetFolderName() : QString();
            const QString title = known ? known->GetTitle() : volume.InfoTitle();
            lines << QDir::toNativeSeparators(root) + QStringLiteral(":  ") + code + QStringLiteral(": ") + title;
        }
        return CDSelectForm::Choose(roots, lines, &library);
    });
}

}
