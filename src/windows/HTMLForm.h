#pragma once

#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QPlainTextEdit;
class QStackedWidget;
class QTextBrowser;
class QUrl;

namespace folianto {

class Band;

// What the window that opens an HTML page lends it.
struct HtmlServices
{
    // Writes the picture of a name into `stream`; true when the stream now holds it.
    std::function<bool(const QByteArray& name, QByteArray& stream)> image;
    // Looks a register word up (Windows-1252) and shows its page; true when found.
    std::function<bool(const QByteArray& word)> registerLink;
    // Opens a web or mail address with the shell-open prompt.
    std::function<void(const QString& address)> webLink;
};

// Where HTML windows open: kept for the process, never stored. The first one
// opens an eighth of the work area in from its top left corner, three
// quarters of it wide and high; each window that closes leaves its state
// and, unless maximized, its place for the next.
struct HtmlPlacement
{
    QRect rect;
    bool maximized = false;

    static HtmlPlacement Initial(const QRect& workArea);
    static HtmlPlacement& Current();
    static void Reset(); // for tests: the next window starts from the work area again
};

// The window of one HTML page of a volume: the page in a viewer, its source
// text in a plain view instead ("Quelltext"), "Kopieren", "Suchen" and Esc to
// close. Web links go through the shell-open prompt, register links
// ("file:///reg_...") to the register lookup, pictures "/wiki_de/images/..."
// come from the volume's image library and everything else the page refers
// to from beside it in the base folder, never from the network.
class HTMLForm : public QWidget
{
    Q_OBJECT
public:
    HTMLForm(QWidget* owner, Band* band, QString baseFolder, HtmlServices services);
    ~HTMLForm() override;

    // Shows a page: the text when given (not null), else the file of that
    // name in the base folder, else the page of that name in the volume's
    // HTML pages (an empty document when there is none). The title is the
    // document's, or the page name.
    void LoadPage(const QString& html, const QString& pageName);

    QTextBrowser* Viewer() const { return m_viewer; }
    QPlainTextEdit* SourceView() const { return m_source; }
    const QString& SourceText() const { return m_sourceText; }
    bool ShowsSource() const;
    QAction* KopierenAction() const { return m_copy; }
    QAction* SuchenAction() const { return m_find; }
    QAction* QuelltextAction() const { return m_toggleSource; }

    // What a click on a link does.
    void FollowLink(const QString& link);
    // Finds the text from the current position in the view shown; false when not found.
    bool FindText(const QString& text, bool caseSensitive);
    // The file of a reference inside the base folder; none for anything else.
    std::optional<QString> FileBeside(const QString& reference) const;
    // The picture of a reference "/wiki_de/images/NAME" from the image service.
    QByteArray PictureData(const QByteArray& name);
    // What the viewer shows for a reference of the page (pictures, style
    // sheets); asked once per page and reference.
    QVariant Resource(int type, const QUrl& name);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void copySelection();
    void askAndFind();
    void toggleSource();
    QByteArray pageBytes(const QString& pageName, bool& found) const;
    QVariant loadResource(int type, const QUrl& name);
    void showSource(const QString& pageName);

    Band* m_band;
    QString m_baseFolder;
    HtmlServices m_services;
    QStackedWidget* m_stack = nullptr;
    QTextBrowser* m_viewer = nullptr;
    QPlainTextEdit* m_source = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_find = nullptr;
    QAction* m_toggleSource = nullptr;
    QString m_sourceText;
    QByteArray m_imageStream; // reused for every picture the service delivers
    // What the page's references gave, failures included: the viewer asks
    // again at every layout, the library and the disk are asked once per page.
    QHash<QString, QVariant> m_resources;
};

// Opens an HTML window owned by `owner` (see HTMLForm::LoadPage) in the
// remembered placement; null when the page could not be shown.
HTMLForm* ShowHtml(QWidget* owner, Band* band, const QString& baseFolder, HtmlServices services, const QString& html,
    const QString& pageName);

}
