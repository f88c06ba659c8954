/*
 * Decides whether the automatic update check is due by comparing day numbers kept in the user
 * data. It also turns a finished QuillonUpdate run into the window flags of CheckConclusion,
 * storing the check date and any news version on the way.
 */
#include "update/UpdateCheck.h"

#include "app/GlobalUserData.h"
#include "update/QuillonUpdate.h"

namespace folianto {

int DayNumber(QDate date)
{
    // For example, 31 December 1899 gives 1, and earlier dates give negative numbers.
    return static_cast<int>(QDate(1899, 12, 30).daysTo(date));
}

bool UpdateCheckDue(GlobalUserData& userData, QDate today)
{
    if (!userData.AutoUpdate())
        return false;
    // Widened to 64 bits before subtracting. A stored date later than today gives a negative
    // count, so no check is due.
    const qint64 elapsed = qint64(DayNumber(today)) - userData.get(UserPrefs::LastDateChecked);
    return elapsed >= userData.get(UserPrefs::Interval);
}

CheckConclusion ConcludeCheck(QuillonUpdate& update, GlobalUserData& userData, QDate today)
{
    userData.set(UserPrefs::LastDateChecked, DayNumber(today));
    CheckConclusion conclusion;
    if (update.outcome() != QuillonUpdate::Outcome::Completed)
        return conclusion;
    if (update.NewsState() == 1) {
        update.SetNewsState(2);
        userData.set(UserPrefs::LastVersion, update.NewsVersion());
        conclusion.showNews = true;
    }
    conclusion.announceUpdate = update.UpdateAvailable();
    conclusion.openDownloadPage = conclusion.announceUpdate && userData.AutoLoad();
    return conclusion;
}

}
