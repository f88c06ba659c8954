/*
 * Installs a message handler that swallows Qt's warning about an unset XDG_RUNTIME_DIR and passes
 * every other message to the handler it replaced. The destructor puts that handler back.
 */
#include "app/RuntimeFolderWarningFilter.h"

#include <QString>

namespace folianto {

namespace {

// One filter at a time: the handler Qt calls is a plain function.
QtMessageHandler previousHandler = nullptr;

void dropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only warnings are checked, and the match is on the start of the text.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    previousHandler(type, context, message);
}

}

RuntimeFolderWarningFilter::RuntimeFolderWarningFilter()
    : m_previous(qInstallMessageHandler(dropRuntimeFolderWarning))
{
    // The handler is a plain function, so it reaches the replaced handler through the file-wide
    // pointer set here.
    previousHandler = m_previous;
}

RuntimeFolderWarningFilter::~RuntimeFolderWarningFilter()
{
    qInstallMessageHandler(m_previous);
}

}
