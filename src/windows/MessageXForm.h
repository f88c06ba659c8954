#pragma once

#include "app/Prompts.h"

#include <QDialog>

class QCheckBox;

namespace folianto {

// A question with "Diese Meldung nicht mehr zeigen": Ja/Nein, or only OK.
class MessageXForm : public QDialog
{
    Q_OBJECT
public:
    MessageXForm(const OnceQuestion& question, QWidget* parent = nullptr);
    bool dontShowAgain() const;

private:
    QCheckBox* m_dontShowAgain;
};

}
