/*
 * Shows the modal dialog that edits one marked passage's comment and pen colour, and maps colour
 * names to swatch colours. Edit builds the dialog on the stack and fills a colour list whose items
 * carry the colour name as data. SwatchDelegate paints those items through SwatchColour. The
 * editor text and the chosen name are copied back only when the dialog is accepted.
 */
#include "windows/StelleForm.h"

#include "app/Lookup.h"
#include "app/Util.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace folianto {

namespace {

// Each item of the colour list is its swatch only: filled and outlined in
// black, 2 pixels inside the item's top, left and bottom, 34 pixels wide.
class SwatchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        // The swatch is 32 pixels wide, so with the 2-pixel inset it ends at 34, inside the
        // 40-pixel minimum width that sizeHint gives.
        const QRect swatch(option.rect.left() + 2, option.rect.top() + 2, 32, option.rect.height() - 4);
        painter->setPen(Qt::black);
        painter->setBrush(StelleForm::SwatchColour(index.data(Qt::UserRole).toString()));
        // A rectangle drawn with a pen covers one extra pixel to the right and below, so shrinking
        // it by one keeps the outline inside the swatch.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // An 18-pixel row leaves a 14-pixel swatch after the two 2-pixel insets, the same height
        // as the icon the closed list shows.
        return { std::max(size.width(), 40), std::max(size.height(), 18) };
    }
};

}

QColor StelleForm::SwatchColour(const QString& name)
{
    // Names are compared exactly, so "Rot" or an empty name gets yellow.
    if (name == QLatin1String("rot") || name == QLatin1String("red"))
        return QColor(0xFF, 0, 0);
    if (name == QLatin1String("blau") || name == QLatin1String("blue"))
        return QColor(0, 0xFF, 0xFF);
    if (name == QStringLiteral("grün") || name == QLatin1String("green"))
        return QColor(0, 0xFF, 0);
    return QColor(0xFF, 0xFF, 0);
}

bool StelleForm::Edit(QWidget* owner, int page, const QString& konk, QString& comment, const QString& spalte1,
    const QString& spalte2, const QString& spalte3, QString& colour)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("StelleForm"));
    // With the default texts, page 12 and konk "X" give "Stelle kommentieren: Bildschirmseite 12,
    // X"; an empty konk adds nothing.
    QString caption = Lookup("stelle_kommentieren", QStringLiteral("Stelle kommentieren")) + QStringLiteral(": ")
        + LookupFormat("bildschirmseite", QStringLiteral("Bildschirmseite %1"), page);
    if (!konk.isEmpty())
        caption += QStringLiteral(", ") + konk;
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    for (const QString& title : { spalte1, spalte2, spalte3 }) {
        auto* label = new QLabel(title, &dialog);
        // Plain text, so a title holding "<" or "&" is shown as written.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    auto* editor = new QPlainTextEdit(&dialog);
    editor->setObjectName(QStringLiteral("KommRE"));
    editor->setPlainText(comment);
    layout->addWidget(editor, 1);
    auto* colours = new QComboBox(&dialog);
    colours->setObjectName(QStringLiteral("FarbeCB"));
    colours->setItemDelegate(new SwatchDelegate(colours));
    for (int index = 0; index < 4; ++index) {
        const QString name = PenName(index);
        // The visible text is empty; the name sits in the user role, which the delegate reads for
        // painting and which findData and currentData use.
        colours->addItem(QString(), name);
        // Gives the textless item a name for screen readers.
        colours->setItemData(index, name, Qt::AccessibleTextRole);
        // The closed list shows the chosen colour's swatch as the item's icon.
        QPixmap swatch(34, 14);
        swatch.fill(SwatchColour(name));
        QPainter outline(&swatch);
        outline.setPen(Qt::black);
        // With the pen's extra pixel, this outline covers pixels 0 to 33 and 0 to 13, which is the
        // whole border of the 34x14 pixmap.
        outline.drawRect(0, 0, 33, 13);
        outline.end();
        colours->setItemIcon(index, QIcon(swatch));
    }
    colours->setIconSize(QSize(34, 14));
    const int chosen = colours->findData(colour);
    // A colour that is not among the four falls back to the first item.
    colours->setCurrentIndex(chosen >= 0 ? chosen : 0);
    auto* form = new QFormLayout;
    form->addRow(Lookup("farbe", QStringLiteral("&Farbe:")), colours);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(420, 300);
    editor->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog and its child widgets live until the function returns, so the editor can still be
    // read after exec.
    comment = editor->toPlainText();
    colour = colours->currentData().toString();
    return true;
}

}
