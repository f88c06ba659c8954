#pragma once

#include <QByteArrayView>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace folianto {

class VolumeFolder;

// A table file's text as the table window shows it: a first line
// "{Titel}..." (any case) becomes the window title and is not shown;
// without it the title is a single blank.
struct TableFileText
{
    QString title;
    QStringList lines;
};
TableFileText SplitTableFile(QStringList lines);

// Size and scroll bars of the table window: the text as wide as its longest
// line and as high as its lines, plus a margin, within the work area less 8
// pixels; a scroll bar only where the text does not fit, with room made for it.
struct TabFormGeometry
{
    QSize client;   // the window's client area
    QRect view;     // the text view inside it
    bool horizontalScrollBar = false;
    bool verticalScrollBar = false;
};
TabFormGeometry TabFormSize(int longestLineWidth, int lineCount, int lineHeight, QSize workArea);

// The stay-on-top window with a plain-text table linked from a page: the
// lines in a read-only fixed-pitch view without wrapping, centred on the
// work area, frame included. Esc or a double click closes it (and only it).
class TabForm : public QWidget
{
    Q_OBJECT
public:
    TabForm(const QString& fileName, const TableFileText& text, QWidget* owner);

    QPlainTextEdit* view() const { return m_view; }
    const QString& fileName() const { return m_fileName; }
    const TabFormGeometry& geometryUsed() const { return m_geometry; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect workArea() const;
    // Sizes the window for the work area less the window frame and centres
    // it, frame included.
    void fitInto(const QRect& work, QSize frame);

    QString m_fileName;
    QPlainTextEdit* m_view;
    TabFormGeometry m_geometry;
    int m_longestLineWidth = 0;
    int m_lineCount = 0;
    int m_lineHeight = 0;
    bool m_framed = false;
};

// Opens a table window for the file; false (and nothing shown) when it does
// not exist or cannot be read. The window belongs to `owner`.
TabForm* ShowTableFile(QWidget* owner, const QString& path);
// The same for a name from page data, looked up in the volume's "Tables"
// folder: a name with "..", separators or an absolute path is refused.
TabForm* ShowTableFile(QWidget* owner, const VolumeFolder& volume, const QString& name);

}
