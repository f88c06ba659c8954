/*
 * Builds the "Schriftart" dialog: a drop-down of PageFontChoices, a sample sentence and a list of
 * the Unicode ranges declared by the chosen font's signature. Every change of the drop-down index
 * runs fontChanged, which refreshes the sample and rebuilds the list. Each list item shows the
 * range name with a few letters and keeps the bare name as user data, which rangeNames reads back.
 * The link passes the maker's font page to OpenWithShell with the Prompts, GlobalUserData and
 * Shell given to the constructor. PickFont runs the dialog modally and changes the caller's name
 * only on OK with a font chosen.
 */
#include "windows/OptionsFontsForm.h"

#include "app/AskOnce.h"
#include "app/Shell.h"
#include "display/FontRanges.h"
#include "display/QtTextMetrics.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folianto {

namespace {

// A few letters of each named range, to show it through the font itself.
QString RangeSample(const QString& name)
{
    // Built once on first use. Lookup is exact, so a key must match the name UnicodeRangeNames
    // gives character for character; any other name gets no sample.
    static const QHash<QString, QString> samples = {
        { QStringLiteral("Basic Latin"), QStringLiteral("AaBbCc 123") },
        { QStringLiteral("C1 Controls and Latin-1 Supplement"), QStringLiteral("ÄÖÜ äöü ß é") },
        { QStringLiteral("Latin Extended-A"), QStringLiteral("ĀāĆćŒœ") },
        { QStringLiteral("Latin Extended-B"), QStringLiteral("ƀƁǍǎ") },
        { QStringLiteral("IPA Extensions"), QStringLiteral("ɐɑɒɛ") },
        { QStringLiteral("Spacing Modifier Letters"), QStringLiteral("ʰʲˆˇ") },
        { QStringLiteral("Combining Diacritical Marks"), QStringLiteral("a\u0301 a\u0308 a\u0304") },
        { QStringLiteral("Greek"), QStringLiteral("ΑΒΓ αβγ") },
        { QStringLiteral("Cyrillic"), QStringLiteral("АБВ абв") },
        { QStringLiteral("Armenian"), QStringLiteral("ԱԲԳ աբգ") },
        { QStringLiteral("Hebrew"), QStringLiteral("אבג") },
        { QStringLiteral("Arabic"), QStringLiteral("ابت") },
        { QStringLiteral("Latin Extended"), QStringLiteral("ḀḁẞỲ") },
        { QStringLiteral("Greek Extended"), QStringLiteral("ἀἁὰᾶ") },
        { QStringLiteral("General Punctuation"), QStringLiteral("– — „“ …") },
        { QStringLiteral("Superscripts and Subscripts"), QStringLiteral("⁰⁴⁵ ₀₁₂") },
        { QStringLiteral("Currency Symbols"), QStringLiteral("€ ₤ ₧") },
        { QStringLiteral("Combining Diacritical Marks For Symbols"), QStringLiteral("a\u20D7 a\u20DD") },
        { QStringLiteral("Letterlike Symbols"), QStringLiteral("℃ ℓ № ™") },
        { QStringLiteral("Number Forms"), QStringLiteral("⅓ ⅔ Ⅻ") },
        { QStringLiteral("Arrows"), QStringLiteral("← ↑ → ↓") },
        { QStringLiteral("Mathematical Operators"), QStringLiteral("∀ ∂ ∑ √ ≠") },
        { QStringLiteral("Miscellaneous Technical"), QStringLiteral("⌀ ⌂ ⌘") },
        { QStringLiteral("Control Pictures"), QStringLiteral("␀ ␁ ␤") },
        { QStringLiteral("Optical Character Recognition"), QStringLiteral("⑀ ⑁ ⑂") },
        { QStringLiteral("Enclosed Alphanumerics"), QStringLiteral("① ② ⓐ") },
        { QStringLiteral("Box Drawing"), QStringLiteral("─ │ ┌ ┼") },
        { QStringLiteral("Block Elements"), QStringLiteral("▀ ▄ █ ░") },
        { QStringLiteral("Geometric Shapes"), QStringLiteral("■ □ ▲ ●") },
        { QStringLiteral("Miscellaneous Symbols"), QStringLiteral("☀ ☂ ☺ ♠") },
        { QStringLiteral("Dingbats"), QStringLiteral("✁ ✂ ✓ ❤") },
    };
    // QHash::value yields an empty string for a name not in the table, which fontChanged takes as
    // "show the name alone".
    return samples.value(name);
}

QFont ExactFont(const QString& family, int pointSize)
{
    QFont font(QtTextMetrics::ResolveFamily(family));
    font.setPointSize(pointSize);
    // Letters the font lacks must not borrow another font's glyphs.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

}

OptionsFontsForm::OptionsFontsForm(
    const QString& fontName, Prompts& prompts, GlobalUserData& userData, Shell& shell, QWidget* parent)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_userData(userData)
    , m_shell(shell)
    , m_fonts(new QComboBox(this))
    , m_sample(new QLabel(this))
    , m_ranges(new QListWidget(this))
{
    setObjectName(QStringLiteral("OptionsFontsForm"));
    setWindowTitle(QStringLiteral("Schriftart"));
    auto* layout = new QGridLayout(this);
    auto* fontLabel = new QLabel(QStringLiteral("&Schriftart:"), this);
    fontLabel->setBuddy(m_fonts);
    m_fonts->setObjectName(QStringLiteral("FontBox"));
    // The name passed to the constructor is matched against this list in selectFont, ignoring
    // case.
    m_fonts->addItems(PageFontChoices());
    m_fonts->setMaxVisibleItems(20);
    layout->addWidget(fontLabel, 0, 0);
    layout->addWidget(m_fonts, 0, 1);

    m_sample->setObjectName(QStringLiteral("Sample"));
    // A German pangram, so every basic letter appears in the chosen font.
    m_sample->setText(QStringLiteral("Franz jagt im komplett verwahrlosten Taxi quer durch Bayern."));
    m_sample->setFrameShape(QFrame::StyledPanel);
    m_sample->setMinimumHeight(fontMetrics().height() * 3);
    m_sample->setWordWrap(true);
    m_sample->setAutoFillBackground(true);
    // Black on white is fixed, independent of the dialog palette, so the sample looks the same
    // under any theme.
    QPalette samplePalette = m_sample->palette();
    samplePalette.setColor(QPalette::Window, Qt::white);
    samplePalette.setColor(QPalette::WindowText, Qt::black);
    m_sample->setPalette(samplePalette);
    layout->addWidget(m_sample, 1, 0, 1, 2);

    auto* rangesLabel = new QLabel(QStringLiteral("&Unicode-Bereiche der Schrift:"), this);
    rangesLabel->setBuddy(m_ranges);
    m_ranges->setObjectName(QStringLiteral("Ranges"));
    // Sized for about 60 average characters across and 14 lines down.
    m_ranges->setMinimumSize(fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 14);
    layout->addWidget(rangesLabel, 2, 0, 1, 2);
    layout->addWidget(m_ranges, 3, 0, 1, 2);

    // The href is only a marker: openFontPage ignores it and always opens FontPageAddress.
    auto* link = new QLabel(QStringLiteral("<a href=\"fonts\">Zeichensätze aus dem WWW laden</a>"), this);
    link->setObjectName(QStringLiteral("FontLink"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, &OptionsFontsForm::openFontPage);
    layout->addWidget(link, 4, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 5, 0, 1, 2);

    // Connected before the first selection so that selectFont's index change rebuilds the list.
    // The explicit call after it covers a starting font that is already the current item (addItems
    // leaves item 0 current), where no change signal fires.
    connect(m_fonts, &QComboBox::currentIndexChanged, this, &OptionsFontsForm::fontChanged);
    selectFont(fontName);
    fontChanged();
}

QString OptionsFontsForm::fontName() const
{
    // An index of -1, left by a name selectFont could not find, gives an empty name.
    return m_fonts->currentIndex() < 0 ? QString() : m_fonts->currentText();
}

void OptionsFontsForm::selectFont(const QString& fontName)
{
    // findText returns -1 when no entry matches, which clears the selection rather than keeping
    // the previous font.
    m_fonts->setCurrentIndex(m_fonts->findText(fontName, Qt::MatchFixedString));
}

QStringList OptionsFontsForm::rangeNames() const
{
    QStringList names;
    for (int i = 0; i < m_ranges->count(); ++i)
        names << m_ranges->item(i)->data(Qt::UserRole).toString();
    return names;
}

void OptionsFontsForm::fontChanged()
{
    // The list is cleared first, so with no font chosen it stays empty while the sample keeps its
    // last font.
    m_ranges->clear();
    const QString family = fontName();
    if (family.isEmpty())
        return;
    m_sample->setFont(ExactFont(family, 14));
    // QFont::pointSize returns -1 for a font sized in pixels, so the list falls back to 10 points
    // in that case.
    const QFont listFont = ExactFont(family, font().pointSize() > 0 ? font().pointSize() : 10);
    for (const QString& name : UnicodeRangeNames(FontSignature(family))) {
        const QString sample = RangeSample(name);
        // Three spaces separate name and letters, giving for example "Greek   ΑΒΓ αβγ", while
        // rangeNames still returns "Greek" from the user data.
        auto* item = new QListWidgetItem(sample.isEmpty() ? name : name + QStringLiteral("   ") + sample, m_ranges);
        item->setData(Qt::UserRole, name);
        item->setFont(listFont);
    }
}

QString OptionsFontsForm::FontPageAddress()
{
    return MakerWebSite + QStringLiteral("/fonts.htm");
}

void OptionsFontsForm::openFontPage()
{
    OpenWithShell(m_prompts, m_userData, m_shell, true, FontPageAddress());
}

bool OptionsFontsForm::PickFont(
    QString& fontName, Prompts& prompts, GlobalUserData& userData, Shell& shell, QWidget* parent)
{
    OptionsFontsForm form(fontName, prompts, userData, shell, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // OK with nothing chosen still returns true but leaves the caller's name as it was.
    if (!form.fontName().isEmpty())
        fontName = form.fontName();
    return true;
}

}
