#pragma once

// The library window on the sample library (FOLIANTO_SAMPLE_LIBRARY), with its
// volume windows connected, for the walks under Xvfb.
#include "app/AppCore.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/TempSettings.h"
#include "volume/Baende.h"
#include "volume/Band.h"
#include "windows/BandButton.h"
#include "windows/BandForm.h"
#include "windows/LibForm.h"
#include "windows/VolumeWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace folianto::testing {

struct SampleLibrary
{
    TempSettings temp;
    std::unique_ptr<AppCore> core = temp.core();
    ScriptedPrompts prompts;
    std::unique_ptr<Baende> baende;
    std::unique_ptr<LibForm> library;

    // Volume windows still open go before their volumes do.
    ~SampleLibrary()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<BandForm*>(top))
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // False when FOLIANTO_SAMPLE_LIBRARY does not name the sample library.
    bool open()
    {
        const QString samples = qEnvironmentVariable("FOLIANTO_SAMPLE_LIBRARY");
        if (samples.isEmpty() || !QFileInfo(samples + "/DeutschEnglisch/Data/Text.dki").exists())
            return false;
        core->globals().SetHDPath(samples);
        baende = std::make_unique<Baende>(&core->globals());
        library = std::make_unique<LibForm>(core->globals(), *baende, prompts);
        ConnectVolumeWindows(*library, core->globals(), prompts);
        return true;
    }

    // Opens a volume from its cover, shown at `size`; null when it did not open.
    BandForm* openVolume(const QString& folder, QSize size)
    {
        for (BandButton* cover : library->buttons()) {
            if (cover->band().GetFolderName() != folder)
                continue;
            QTest::mouseClick(cover, Qt::LeftButton);
            auto* window = qobject_cast<BandForm*>(cover->window());
            if (!window)
                return nullptr;
            window->showNormal();
            window->resize(size);
            window->activateWindow();
            if (!QTest::qWaitForWindowExposed(window))
                return nullptr;
            Settle();
            return window;
        }
        return nullptr;
    }
};

}
