/*
 * Turns passage records into other forms. It builds copies for a different passage table matched
 * by field name, a one-generation backup of a file before it is replaced, and CSV and Markdown
 * exports. Both exports read each record through columnsOf, which looks fields up by name in the
 * given table, so a table lacking a column yields empty values rather than an error. CSV quotes
 * only the fields that need it, Markdown escapes markup characters, and both return UTF-8 bytes.
 */
#include "annotations/PassageRows.h"

#include "annotations/Stellen.h"
#include "app/Cp1252.h"
#include "app/RegularFile.h"
#include "app/SafeFileWriter.h"
#include "database/MDB.h"
#include "database/Record.h"

#include <QFile>
#include <QFileInfo>

namespace folianto {

std::unique_ptr<Record> ClonePassageByName(const Record& passage, MDB& target)
{
    auto copy = std::make_unique<Record>(target);
    const MDB& source = passage.Owner();
    for (int field = 0; field < target.FieldCount(); ++field) {
        const int from = source.FieldIndex(target.FieldName(field));
        // Matching by name lets the two tables order their columns differently; the FieldCount
        // check skips a source index beyond the fields this record holds.
        if (from >= 0 && from < passage.FieldCount())
            copy->SetField(field, passage.FieldView(from));
    }
    return copy;
}

QString BackupCopyName(const QString& fileName)
{
    return fileName + QStringLiteral(".bak");
}

bool KeepBackupCopy(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    // The whole file is read into memory and rewritten through SaveFileSafely; a file that cannot
    // be opened or fully read gives false and no backup.
    QFile original(fileName);
    if (!OpenRegularFile(original))
        return false;
    const QByteArray bytes = original.readAll();
    if (original.error() != QFileDevice::NoError)
        return false;
    return SaveFileSafely(BackupCopyName(fileName), bytes);
}

namespace {

struct PassageColumns
{
    QString page, title1, title2, title3, colour, comment, text, citation;
};

QString fieldText(const MDB& table, const Record& passage, const char* name)
{
    const int field = table.FieldIndex(name);
    // A field the table lacks gives an empty string.
    return field >= 0 ? FromCp1252(passage.FieldView(field)) : QString();
}

PassageColumns columnsOf(const MDB& table, const Record& passage)
{
    PassageColumns row;
    row.page = fieldText(table, passage, "seite");
    row.title1 = fieldText(table, passage, "spalte1");
    row.title2 = fieldText(table, passage, "spalte2");
    row.title3 = fieldText(table, passage, "spalte3");
    row.colour = fieldText(table, passage, "farbe");
    // The comment is decoded from its stored form first, then CR LF becomes a single newline, so
    // both exports see one line-break character.
    const int comment = table.FieldIndex("kommentar");
    if (comment >= 0)
        row.comment = FromCp1252(Stellen::DecodeComment(passage.FieldView(comment))).replace(QStringLiteral("\r\n"),
            QStringLiteral("\n"));
    row.text = fieldText(table, passage, "text");
    row.citation = fieldText(table, passage, "konk");
    return row;
}

QString csvField(const QString& value)
{
    // Quotes are added only when a comma, quote or line break is present; inside them each quote
    // is doubled, so a"b,c becomes "a""b,c".
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString markdownText(QString value)
{
    // Characters that would start markup inside a list item.
    for (const char* special : { "\\", "*", "_", "`", "[", "]", "<", ">", "#", "|" })
        value.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    return value;
}

// The title columns are headed as the list heads them ("Buchstabe", "Autor",
// "Abschnitt"); a table without captions gets "Titel 1" to "Titel 3".
QString titleCaption(const MDB& table, int level)
{
    const int field = table.FieldIndex(QByteArray("spalte") + QByteArray::number(level));
    const QString caption = field >= 0 ? table.FieldCaption(field).trimmed() : QString();
    return caption.isEmpty() ? QStringLiteral("Titel %1").arg(level) : caption;
}

}

QByteArray PassagesAsCsv(const MDB& table, const std::vector<const Record*>& passages)
{
    QStringList header { QStringLiteral("Seite") };
    // Captions come from the table and are quoted like any field, since they may contain commas.
    for (int level = 1; level <= 3; ++level)
        header << csvField(titleCaption(table, level));
    header << QStringLiteral("Farbe") << QStringLiteral("Kommentar") << QStringLiteral("Text") << QStringLiteral("Zitat");
    // Every line, the header included, ends in CR LF.
    QString out = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const Record* passage : passages) {
        const PassageColumns row = columnsOf(table, *passage);
        const QStringList fields { row.page, row.title1, row.title2, row.title3, row.colour, row.comment, row.text,
            row.citation };
        QStringList quoted;
        for (const QString& field : fields)
            quoted << csvField(field);
        out += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QByteArray PassagesAsMarkdown(const MDB& table, const std::vector<const Record*>& passages)
{
    QString out;
    for (const Record* passage : passages) {
        const PassageColumns row = columnsOf(table, *passage);
        QStringList titles;
        for (const QString& title : { row.title1, row.title2, row.title3 })
            if (!title.isEmpty())
                titles << markdownText(title);
        // Each passage becomes one list item: the page in bold, non-empty titles joined by
        // slashes, the colour in brackets.
        out += QStringLiteral("- **Seite %1**").arg(row.page);
        if (!titles.isEmpty())
            out += QStringLiteral(" — ") + titles.join(QStringLiteral(" / "));
        if (!row.colour.isEmpty())
            out += QStringLiteral(" (") + markdownText(row.colour) + QLatin1Char(')');
        out += QLatin1Char('\n');
        if (!row.text.isEmpty()) {
            // The text follows as an indented quote under the item, with its citation in brackets
            // after it.
            out += QStringLiteral("  > ") + markdownText(row.text);
            if (!row.citation.isEmpty())
                out += QStringLiteral(" (") + markdownText(row.citation) + QLatin1Char(')');
            out += QLatin1Char('\n');
        }
        if (!row.comment.isEmpty())
            out += QStringLiteral("  ") + markdownText(row.comment).replace(QLatin1Char('\n'), QStringLiteral("  \n  "))
                + QLatin1Char('\n');
    }
    return out.toUtf8();
}

}
