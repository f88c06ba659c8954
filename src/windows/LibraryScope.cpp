/*
 * Builds the callable that the library's search panels consult before a scope click takes effect:
 * it returns whether the new scope may be taken, after a one-time notice for scope 2 or a modal
 * volume selection for scope 3.
 */
#include "windows/LibraryScope.h"

#include "app/AskOnce.h"
#include "app/Colours.h"
#include "app/Globals.h"
#include "volume/Band.h"
#include "windows/AuswahlForm.h"

namespace folianto {

SuchbereichFrame::ScopeGate LibraryScopeGate(Baende& baende, Globals& globals, Prompts& prompts, QWidget* parent,
    std::function<void(Band* band, int page)> openVolumeAt)
{
    // baende, globals and prompts are captured by reference and must outlive the returned gate.
    return [&baende, &globals, &prompts, parent, openVolumeAt = std::move(openVolumeAt)](int scope) {
        if (scope == 2) {
            // Only a notice: the scope changes whatever the answer.
            AskOnce(prompts, globals.UserData(), QStringLiteral("AlleBaende"));
            return true;
        }
        if (scope != 3)
            return true;
        AuswahlForm dialog(baende, UIColours(globals.Screen().colourDepth), parent);
        if (openVolumeAt)
            QObject::connect(&dialog, &AuswahlForm::openVolumeAt, parent, [openVolumeAt](Band* band, int page) {
                openVolumeAt(band, page);
            });
        return dialog.exec() == QDialog::Accepted;
    };
}

}
