#pragma once

#include "app/Prompts.h"
#include "windows/MessageForm.h"

#include <QDialog>

class QCheckBox;

namespace folianto {

// A question with "Diese Meldung nicht mehr zeigen": Ja/Nein, or only OK.
class MessageXForm : public QDialog
{
    Q_OBJECT
public:
    // A click on the address goes to `opener`; without one the address is plain text.
    MessageXForm(const OnceQuestion& question, LinkOpener opener = {}, QWidget* parent = nullptr);
    bool dontShowAgain() const;

private:
    QCheckBox* m_dontShowAgain;
};

}
