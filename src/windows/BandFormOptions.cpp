#include "windows/BandForm.h"

#include "windows/OptionenForm.h"

#include <QMetaMethod>

namespace folianto {

void BandForm::showOptions()
{
    const OptionsOutcome outcome = ShowOptions(this, m_globals, m_prompts, *m_shell, 0);
    if (!outcome.confirmed)
        return;
    // The library applies the options to every open window, this one among
    // them; a window on its own (no library listening) applies them itself.
    if (isSignalConnected(QMetaMethod::fromSignal(&BandForm::optionsChanged)))
        emit optionsChanged();
    else
        ApplyOptions();
    if (!outcome.newInstallFolder.isEmpty())
        emit installFolderChosen(outcome.newInstallFolder);
}

}
