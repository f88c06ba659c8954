#pragma once

#include <QtGlobal>

namespace folianto {

// Qt's GUI start-up looks for a display server socket in the user's runtime
// folder; where XDG_RUNTIME_DIR is unset (cron jobs, ssh logins without a
// session, containers, package checks) it warns on standard error that it
// falls back to a folder in /tmp. The command-line tools draw offscreen and
// never use that folder, and their standard error is for their own messages:
// while a filter lives, that one warning is dropped and every other message
// goes on to the handler that was there before.
class RuntimeFolderWarningFilter
{
public:
    RuntimeFolderWarningFilter();
    ~RuntimeFolderWarningFilter();
    RuntimeFolderWarningFilter(const RuntimeFolderWarningFilter&) = delete;
    RuntimeFolderWarningFilter& operator=(const RuntimeFolderWarningFilter&) = delete;

private:
    QtMessageHandler m_previous;
};

}
