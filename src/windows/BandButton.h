#pragma once

#include <QPointer>
#include <QToolButton>

namespace folianto {

class Band;

// The cover button of an installed volume in "Meine Bände". It knows its
// volume and the volume's window while one is open.
class BandButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int PictureWidth = 55;

    BandButton(Band& band, QWidget* parent = nullptr);

    Band& band() const { return m_band; }
    QWidget* window() const { return m_window; }
    void setWindow(QWidget* window) { m_window = window; }
    int pictureHeight() const { return m_pictureHeight; }

    // The cover picture scaled to 55 pixels wide with one row in the library's
    // green below it; the built-in cover when the volume has none.
    static QPixmap CoverPicture(const QString& coverFile, const QString& title);

signals:
    void openRequested(BandButton* button);
    void closeRequested(BandButton* button);
    void propertiesRequested(BandButton* button);

private:
    Band& m_band;
    QPointer<QWidget> m_window;
    int m_pictureHeight = 0;
};

}
