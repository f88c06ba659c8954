#include "windows/BandForm.h"

#include "app/Colours.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/PageScheme.h"
#include "volume/Band.h"
#include "windows/OptionenForm.h"
#include "windows/PaneRow.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/ThumbsFrame.h"

#include <QMetaMethod>
#include <QSplitter>

namespace folianto {

void BandForm::ApplyOptions()
{
    GlobalUserData& user = m_globals.UserData();
    m_pagePanel->SetShowBookPages(user.get(UserPrefs::PageOriginalPagination));
    m_pagePanel->SetJustified(user.get(UserPrefs::PageRightJustified) && m_band && m_band->UsesJustifiedFormat());
    m_pagePanel->SetShowGreek(user.get(UserPrefs::PageShowGreek));
    m_pagePanel->SetHardLineEnds(user.get(UserPrefs::PageHardCR));
    m_pagePanel->SetAutoImages(user.get(UserPrefs::AutoImages));
    PageColours colours;
    for (int i = 0; i < static_cast<int>(colours.text.size()); ++i)
        colours.text[static_cast<std::size_t>(i)] = user.PageForeColor(i);
    colours.background = user.PageBackColor();
    // Unmarked words are drawn on marker background 0; it must be the page colour
    // or every word shows on a white cell.
    colours.marker[0] = colours.background;
    colours.foreground = colours.text[0];
    m_pagePanel->SetColours(colours);
    QPalette surround = m_pageHost->palette();
    surround.setColor(QPalette::Window, ToQColor(PageSurroundColour(colours.background, m_globals.Screen().colourDepth)));
    m_pageHost->setPalette(surround);
    m_paneRow->Splitter()->setPalette(surround);
    m_pagePanel->SetPageFont(user.get(UserPrefs::PageFontName));
    if (!m_compact)
        m_pagePanel->SetTrackbarPosition(std::clamp(user.get(UserPrefs::TrackbarPos), 0, 5));
    // The thumbnails take their size and caption lines from the options too.
    if (auto* thumbs = findChild<ThumbsFrame*>())
        thumbs->ApplyOptions();
}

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
