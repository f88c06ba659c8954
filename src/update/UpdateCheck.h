#pragma once

#include <QDate>

namespace folianto {

class GlobalUserData;
class QuillonUpdate;

// The day number of the check dates: days since 30 December 1899.
int DayNumber(QDate date);

// The automatic check is due when it is switched on ("AutoUpdate") and at
// least "Interval" days have passed since "LastDateChecked".
bool UpdateCheckDue(GlobalUserData& userData, QDate today);

// What the windows do once a run has ended.
struct CheckConclusion
{
    bool showNews = false;         // newer news: show the news window
    bool announceUpdate = false;   // a newer build: show its version and download page
    bool openDownloadPage = false; // ... and open the page ("AutoLoad")
};

// Ends a check: stores today as "LastDateChecked" whatever the outcome; after
// a completed run with newer news marks them shown and stores their version
// as "LastVersion". A cancelled or failed run shows nothing.
CheckConclusion ConcludeCheck(QuillonUpdate& update, GlobalUserData& userData, QDate today);

}
