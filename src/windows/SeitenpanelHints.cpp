// The page panel's small windows over the pages: the picture preview and the
// hint that shows transliterated Greek in Greek letters.
#include "windows/SeitenpanelFrame.h"

#include "app/Cp1252.h"
#include "app/Shell.h"
#include "app/TextRules.h"
#include "app/Util.h"
#include "display/Citation.h"
#include "display/CodedText.h"
#include "display/PageQueries.h"
#include "display/QtTextMetrics.h"
#include "search/Fundstellen.h"
#include "search/Lemmata.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"
#include "volume/Inhalt.h"
#include "volume/Links.h"
#include "volume/Unicode.h"
#include "windows/CopyPages.h"
#include "windows/Cursors.h"
#include "windows/KeywordMenu.h"
#include "windows/PageLinks.h"
#include "windows/PageMarks.h"
#include "windows/SeiteWidget.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>

#include <algorithm>

namespace folianto {

namespace {

// The Greek hint: transliterated text drawn in the Symbol font, accents
// ("^" + two characters) drawn centred over their letter.
class GreekHintWindow : public QWidget
{
public:
    // Creates an unparented top-level tooltip window; each HintLine already carries its measured
    // width, so the size can be set here without measuring again.
    GreekHintWindow(TextMetrics& metrics, std::vector<HintLine> lines, TextFont font)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , m_metrics(metrics)
        , m_lines(std::move(lines))
        , m_font(std::move(font))
    {
        // Showing without activation leaves keyboard focus on the page, and WA_DeleteOnClose makes
        // close() delete the window, so the panel's QPointer to it becomes null.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        int widest = 0;
        for (const HintLine& line : m_lines)
            widest = std::max(widest, line.width);
        // Rows are two pixels taller than the font's cell so that accents over adjacent lines do
        // not touch.
        m_lineHeight = m_metrics.cellHeight(m_font) + 2;
        // Four pixels of margin on each side, and three above plus four below; for example, two
        // lines with a cell height of 14 give rows of 16 and a height of 2 × 16 + 7 = 39.
        resize(widest + 8, static_cast<int>(m_lines.size()) * m_lineHeight + 7);
    }

protected:
    // Pale yellow fill with a one-pixel black frame; the frame rectangle is shrunk by one so its
    // right and bottom edges fall inside the widget.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 225));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        int y = 3;
        for (const HintLine& line : m_lines) {
            int x = 4;
            for (const HintUnit& unit : line.units) {
                const int w1 = m_metrics.width(m_font, unit.first);
                // A unit with an empty second part is plain text drawn at x; otherwise both parts
                // share a column as wide as the wider one, and each is centred in it.
                if (unit.second.isEmpty()) {
                    m_metrics.draw(painter, m_font, x, y, unit.first);
                    x += w1;
                    continue;
                }
                const int w2 = m_metrics.width(m_font, unit.second);
                const int w = std::max(w1, w2);
                // For example, a letter 10 pixels wide under a 4-pixel accent gives w = 10, draws
                // the letter at x and the accent at x + 3, and advances x by 10.
                m_metrics.draw(painter, m_font, x + (w - w1) / 2, y, unit.first);
                m_metrics.draw(painter, m_font, x + (w - w2) / 2, y, unit.second);
                x += w;
            }
            y += m_lineHeight;
        }
    }

private:
    TextMetrics& m_metrics;
    std::vector<HintLine> m_lines;
    TextFont m_font;
    int m_lineHeight = 0;
};

// Picks the work area of the screen under the point, falls back to the primary screen, and uses a
// fixed 1024×768 rectangle only when Qt reports no screen at all.
QRect workAreaAt(QPoint global)
{
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}

void SeitenpanelFrame::showPreview(const QByteArray& name, QPoint global)
{
    // Without an open volume there is no image library to load from, so no preview is shown.
    if (!m_band || !m_band->IsOpen())
        return;
    const ImageLibrary::Picture picture = m_band->Images().Load(name, 1, true);
    if (picture.image.isNull())
        return; // unreadable pictures give no preview
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAttribute(Qt::WA_DeleteOnClose);
    // Scales the picture to fit inside 200×200 while keeping its aspect ratio, so a 400×100
    // picture becomes 200×50.
    label->setPixmap(QPixmap::fromImage(picture.image.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The label is sized before it is placed, so PreviewPosition works with the final size when
    // keeping it inside the work area.
    label->adjustSize();
    label->move(PreviewPosition(global, label->size(), workAreaAt(global)));
    label->show();
    m_preview = label;
    // The name is kept together with the window, and ClosePreview clears both together.
    m_previewName = name;
}

void SeitenpanelFrame::showHint(const QByteArray& text, int pageWidth, int fontHeight, QPoint global)
{
    TextFont font;
    font.family = QStringLiteral("Symbol");
    // The Greek is drawn in the Symbol font at the page's font height, but never smaller than 8.
    font.height = std::max(8, fontHeight);
    const QByteArray greek = GreekFromTranscription(text);
    // Wrapping measures each run with the same font and metrics that GreekHintWindow later uses to
    // draw, so the widths stored in the lines match the painted text.
    std::vector<HintLine> lines = WrapHint(greek, HintWrapWidth(pageWidth),
        [this, &font](QByteArrayView run) { return m_metrics->width(font, run); });
    // When nothing remains after wrapping, no window is created and m_hint keeps its previous
    // value.
    if (lines.empty())
        return;
    auto* hint = new GreekHintWindow(*m_metrics, std::move(lines), font);
    hint->move(HintPosition(global, hint->size(), workAreaAt(global)));
    hint->show();
    m_hint = hint;
}

// Safe to call when nothing is shown, because the QPointer is null once the preview has been
// deleted by its own close.
void SeitenpanelFrame::ClosePreview()
{
    if (m_preview)
        m_preview->close();
    m_preview = nullptr;
    m_previewName.clear();
}

void SeitenpanelFrame::CloseHint()
{
    if (m_hint)
        m_hint->close();
    m_hint = nullptr;
}

}
