// What a picture window hands on: save as, copy, print (to a printer or, when
// there is none, to PDF) and the external image editor.
#include "app/SafeFileWriter.h"
#include "windows/ImageForm.h"

#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Prompts.h"
#include "app/Shell.h"
#include "windows/PictureWindows.h"
#include "windows/WidgetShell.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace folianto {

namespace {

// The printer of all picture windows, so that "Drucker einrichten" lasts.
QPrinter& sharedPrinter()
{
    // A single high-resolution printer lives for the whole process as a function-local static.
    // PrinterSetup edits it, and Print reads it for both the printer path and the PDF page layout,
    // so page settings carry over between windows and calls.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// A folder only this process writes to; removed when the program ends.
// Files handed to another program never go to the shared temporary folder
// under a name that came from volume data.
const QTemporaryDir& privateTemp()
{
    // QTemporaryDir replaces the trailing XXXXXX with a unique suffix and creates the folder on
    // the first call. It can fail, so callers must check isValid before using path().
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/folianto-bilder-XXXXXX"));
    return dir;
}

}

// Example: "Tafel 3.JPG" gives the base name "Tafel 3", then "tafel 3", then "tafel_3", so the
// result is "<folder>/tafel_3.bmp". A name such as ".jpg" has an empty complete base name, so the
// whole name is used instead and becomes "_jpg".
QString ImageForm::EditorFileName(const QString& privateFolder, const QByteArray& pictureName)
{
    QString base = QFileInfo(FromCp1252(pictureName)).completeBaseName().toLower();
    if (base.isEmpty())
        base = FromCp1252(pictureName).toLower();
    // Each character outside a-z, 0-9, "_" and "-" becomes one underscore. That includes umlauts,
    // dots, spaces and path separators, so the base name holds no separator or dot.
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9_-]")), QStringLiteral("_"));
    // The limit applies after replacement, so the base name is at most 64 characters.
    base = base.left(64);
    // An empty result, or one starting with "-", gets the prefix "bild". The file name therefore
    // never starts with a hyphen.
    if (base.isEmpty() || base.startsWith(QLatin1Char('-')))
        base.prepend(QStringLiteral("bild"));
    // The extension is always .bmp, which matches the format EditInEditor writes.
    return QDir(privateFolder).filePath(base + QStringLiteral(".bmp"));
}

void ImageForm::SaveAs()
{
    if (m_image.isNull())
        return;
    ViewerSettings& settings = PictureViewerSettings();
    // The folder last used, else the user's pictures folder, never the
    // program's working folder.
    QString folder = settings.lastSaveFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Each fallback is taken when the folder is empty or is not an existing directory. The chain
    // is: last used folder, pictures folder, user folder from Globals, home folder.
    if ((folder.isEmpty() || !QFileInfo(folder).isDir()) && m_request.context.globals)
        folder = m_request.context.globals->UserFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(FromCp1252(m_name) + QStringLiteral(".jpg"));
    QString selectedFilter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Speichern unter"), suggested,
        QStringLiteral("JPEG-Bild (*.jpg *.jpeg);;PNG-Bild (*.png);;Windows-Bitmap (*.bmp);;TIFF-Bild (*.tif *.tiff)"),
        &selectedFilter);
    if (path.isEmpty())
        return;
    // A path with no suffix gets ".jpg". The suffix, lower-cased, then names the QImageWriter
    // format, so "bild.PNG" is written as PNG.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jpg");
    // The folder is remembered, with a trailing slash, before the write is attempted. It is
    // therefore kept even when saving fails.
    settings.lastSaveFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    // QSaveFile writes to a temporary file and replaces the target only on commit. An open or
    // write failure leaves any existing file at the path as it was.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        QImageWriter writer(&file, QFileInfo(path).suffix().toLower().toLatin1());
        ok = writer.write(m_image);
    }
    // The commit is attempted only after open and write both succeeded. Any failure leads to one
    // message, and only when a Prompts object exists.
    ok = ok && CommitCompletely(file);
    if (!ok && m_request.context.prompts)
        m_request.context.prompts->ShowProblem(
            QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.").arg(QDir::toNativeSeparators(path)));
}

void ImageForm::CopyPicture()
{
    if (!m_image.isNull())
        QGuiApplication::clipboard()->setImage(m_image);
}

// The picture is scaled up or down to the largest size that fits the page with its aspect ratio,
// then centred. Example: 4000x3000 on a 4800x6800 viewport becomes 4800x3600 placed 1600 pixels
// down.
bool ImageForm::PrintFitted(const QImage& image, QPagedPaintDevice& device)
{
    if (image.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    const QRect target(page.x() + (page.width() - size.width()) / 2, page.y() + (page.height() - size.height()) / 2,
        size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    // Returns whether the painter finished, which is false when the device could not be written.
    return painter.end();
}

void ImageForm::Print(bool hidden)
{
    // Visible windows first switch to their largest resolution so the print is as sharp as
    // possible. Hidden windows print the image they already hold.
    if (!hidden)
        LoadLargest();
    QPrinter& printer = sharedPrinter();
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without a printer the picture can still go to a PDF file.
        Prompts* prompts = m_request.context.prompts;
        // Without a Prompts object the user cannot be asked, so nothing is printed or saved.
        if (!prompts
            || prompts->Ask(QStringLiteral("Es ist kein Drucker eingerichtet. Möchten Sie das Bild als PDF-Datei speichern?"))
                != Answer::Yes)
            return;
        ViewerSettings& settings = PictureViewerSettings();
        QString folder = settings.lastSaveFolder;
        if (folder.isEmpty() && m_request.context.globals)
            folder = m_request.context.globals->UserFolder();
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF-Datei drucken"),
            QDir(folder).filePath(FromCp1252(m_name) + QStringLiteral(".pdf")), QStringLiteral("PDF-Datei (*.pdf)"));
        if (path.isEmpty())
            return;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        // The PDF takes the page layout chosen with PrinterSetup on the shared printer.
        pdf.setPageLayout(printer.pageLayout());
        if (!PrintFitted(m_image, pdf))
            prompts->ShowProblem(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(windowTitle());
    PrintFitted(m_image, printer);
}

void ImageForm::PrinterSetup()
{
    // The dialog changes the shared printer directly, so the page setup applies to every later
    // Print from any picture window.
    QPageSetupDialog dialog(&sharedPrinter(), this);
    dialog.exec();
}

void ImageForm::EditInEditor()
{
    Prompts* prompts = m_request.context.prompts;
    if (m_image.isNull())
        return;
    const QTemporaryDir& temp = privateTemp();
    // If the private folder could not be created, the path stays empty, the write below is skipped
    // and the problem message is shown.
    const QString path = temp.isValid() ? EditorFileName(temp.path(), m_name) : QString();
    QSaveFile file(path);
    const bool written = !path.isEmpty() && file.open(QIODevice::WriteOnly) && m_image.save(&file, "BMP") && CommitCompletely(file);
    if (!written) {
        if (prompts)
            prompts->ShowProblem(QStringLiteral("Die temporäre Bilddatei konnte nicht erstellt werden."));
        return;
    }
    Globals* globals = m_request.context.globals;
    const QString editor = globals ? globals->UserData().get(UserPrefs::ImageEditor) : QString();
    if (!editor.isEmpty()) {
        // A configured editor is started detached with the file path as its only argument, so it
        // keeps running after this window closes.
        QProcess::startDetached(editor, { path });
        return;
    }
    // This is used only when the request carries no Shell. It is created on first use and kept for
    // the rest of the run.
    static WidgetShell desktopShell;
    Shell& shell = m_request.context.shell ? *m_request.context.shell : desktopShell;
    if (prompts && globals)
        OpenWithShell(*prompts, globals->UserData(), shell, true, path, { temp.path() });
}

}
