/*
 * Passage tables of three kinds (mark, such and them), kept as MDB tables with one record per
 * passage. The constructor lays out twelve fields, or five for the them kind, and takes column
 * captions from the bound PassageVolume or from defaults. SetBand and SetVolumeNumber redo those
 * captions. AddPassage and AddTopicPassage add records whose values are cleared of bytes that
 * would split a field or a record. The static helpers encode comments, build file extensions,
 * derive passage titles from the contents path and find free file names.
 */
#include "annotations/Stellen.h"

#include "annotations/PassageVolume.h"
#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "app/Util.h"
#include "database/Record.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace folianto {

namespace {

// Indexed by the table kind after it is clamped to 0..2.
const char* const TableNames[] = { "mark", "such", "them" };

// The captions of spalte1..spalte3 and konk when the volume names none. The
// table of per-volume words ("Bereich", "Teil", "Werk", ...) has no rows yet,
// so every volume gets the general words.
QString defaultCaption(int /*volumeNumber*/, int index)
{
    // Indexes 0 to 2 are spalte1 to spalte3, 3 is konk and 4 is the plural that DivisionCaption
    // matches. Any other index gives an empty caption.
    static const char* const Defaults[] = { "Autor", "Buch", "Abschnitt", "Konkordanz", "Bücher" };
    return index >= 0 && index < 5 ? QString::fromUtf8(Defaults[index]) : QString();
}

QString lookupLower(const QString& caption)
{
    // The lower-cased caption serves as key and the caption itself as fallback: "Autor" is looked
    // up as "autor".
    return Lookup(caption.toLower().toUtf8().constData(), caption);
}

// A value stored in a passage field: a TAB would split the field, a line end
// the record, and a NUL byte ends the file when it is read again.
QByteArray fieldValue(QByteArrayView value)
{
    QByteArray text = value.toByteArray();
    for (char& c : text) {
        // Other control bytes are kept.
        if (c == '\0' || c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

}

// A tableKind outside 0..2 is clamped for both the table name and m_tableKind.
Stellen::Stellen(int tableKind)
    : MDB(QString::fromLatin1(TableNames[std::clamp(tableKind, 0, 2)]), QString(), 0, tableKind == ThemKind ? 5 : 12,
          false)
    , m_tableKind(std::clamp(tableKind, 0, 2))
{
    if (m_tableKind == ThemKind) {
        AddField("seite", Lookup("seite", QStringLiteral("Seite")), KindInteger, 10, {}, true, true);
        AddField("spalte1", QString(), KindText, 3, "seite", true, true);
        AddField("spalte2", QString(), KindText, 3, "seite", true, true);
        AddField("spalte3", QString(), KindText, 3, "seite", true, true);
        AddField("prozent", Lookup("prozent", QStringLiteral("Prozent")), KindInteger, 10, "seite", true, false);
    } else {
        // The fields are added in FSeite to FAtombis order; AddPassage builds its one line in that
        // same order.
        AddField("seite", Lookup("seite", QStringLiteral("Seite")), KindInteger, 10, "atomvon", true, true);
        AddField("spalte1", QString(), KindText, 3, "seite", true, true);
        AddField("spalte2", QString(), KindText, 3, "seite", true, true);
        AddField("spalte3", QString(), KindText, 3, "seite", true, true);
        AddField("konk", Lookup("konkordanz", QStringLiteral("Konkordanz")), KindText, 15, "seite", true, true);
        AddField("farbe", Lookup("farbe", QStringLiteral("Farbe")), KindText, 3, "seite", true, true);
        AddField("kommentar", Lookup("kommentar", QStringLiteral("Kommentar")), KindText, 3, {}, true, true);
        AddField("pretext", Lookup("pretext", QStringLiteral("Pre-Text")), KindText, 0, {}, true, true);
        AddField("text", Lookup("text", QStringLiteral("Text")), KindText, 3, "seite", true, true);
        AddField("posttext", Lookup("posttext", QStringLiteral("Post-Text")), KindText, 0, {}, true, true);
        AddField("atomvon", Lookup("pos_von", QStringLiteral("Pos. von")), KindInteger, 10, {}, true, true);
        AddField("atombis", Lookup("pos_bis", QStringLiteral("Pos. bis")), KindInteger, 0, {}, true, true);
    }
    AddFieldDone();
    // Called once the fields exist. No volume is bound yet, so the default captions are used.
    setCaptions();
    // Every header the table reads is passed to checkHeader.
    OnHeader = [this](MDB&, QByteArrayList& header) { return checkHeader(header); };
}

void Stellen::SetBand(PassageVolume* volume)
{
    // Binding the same pointer again does nothing, not even a caption refresh.
    if (volume == m_volume)
        return;
    m_volume = volume;
    // Binding null keeps the previous volume number, so the default captions still follow it.
    if (volume)
        m_volumeNumber = volume->VolumeNumber();
    setCaptions();
}

void Stellen::SetVolumeNumber(int number)
{
    if (number == m_volumeNumber)
        return;
    m_volumeNumber = number;
    setCaptions();
}

void Stellen::setCaptions()
{
    // Example: a mark table runs indexes 0 to 3, reaching spalte1 to spalte3 and konk (FSpalte1 +
    // 3). The them table stops at spalte3 and leaves prozent alone.
    const int lastColumn = m_tableKind == ThemKind ? 3 : 4;
    for (int index = 0; index < lastColumn; ++index) {
        QString caption = m_volume ? m_volume->MarkCaption(index) : QString();
        if (caption.isEmpty())
            caption = defaultCaption(m_volumeNumber, index);
        SetFieldCaption(FSpalte1 + index, lookupLower(caption));
    }
}

QString Stellen::DivisionCaption() const
{
    // Index 4 is "Mark2a" of the information file.
    QString plural = m_volume ? m_volume->MarkCaption(4) : QString();
    if (plural.isEmpty())
        plural = defaultCaption(m_volumeNumber, 4);
    struct Division
    {
        const char* plural;
        const char* key;
        const char* caption;
    };
    static const Division Divisions[] = {
        { "Artikel", "in_artikel_einteilen", "In Artikel einteilen" },
        { "Bereiche", "in_bereiche_einteilen", "In Bereiche einteilen" },
        { "Bände", "in_baende_einteilen", "In Bände einteilen" },
        { "Kapitel", "in_kapitel_einteilen", "In Kapitel einteilen" },
        { "Jahre", "in_jahre_einteilen", "In Jahre einteilen" },
        { "Abteilungen", "in_abteilungen_einteilen", "In Abteilungen einteilen" },
        { "Bücher", "in_buecher_einteilen", "In Bücher einteilen" },
        { "Künstler", "in_kuenstler_einteilen", "In Künstler einteilen" },
        { "Orte", "in_orte_einteilen", "In Orte einteilen" },
        { "Werke", "in_werke_einteilen", "In Werke einteilen" },
        { "Kategorien", "in_kategorien_einteilen", "In Kategorien einteilen" },
        { "Themen", "in_themen_einteilen", "In Themen einteilen" },
        { "Städte", "in_staedte_einteilen", "In Städte einteilen" },
        { "Abschnitte", "in_abschnitte_einteilen", "In Abschnitte einteilen" },
        { "Monate", "in_monate_einteilen", "In Monate einteilen" },
        { "Serien", "in_serien_einteilen", "In Serien einteilen" },
        { "Zeitabschnitte", "in_zeitabschnitte_einteilen", "In Zeitabschnitte einteilen" },
    };
    // Exact match only. The default "Bücher" gives "In Bücher einteilen", and an unknown plural
    // gives an empty caption.
    for (const Division& division : Divisions) {
        if (plural == QString::fromUtf8(division.plural))
            return Lookup(division.key, QString::fromUtf8(division.caption));
    }
    return {};
}

bool Stellen::AddPassage(const PassageValues& values)
{
    // The them table takes no passages here, and a table holding MaxPassages records refuses more.
    if (m_tableKind == ThemKind || Count() >= MaxPassages)
        return false;
    // The record read as one line of its fields in their order (FSeite to
    // FAtombis; none holds a TAB): a hit list adds thousands at a time.
    const QByteArray fields[] = { QByteArray::number(values.page), fieldValue(values.spalte1),
        fieldValue(values.spalte2), fieldValue(values.spalte3),
        fieldValue(KonkText(values.konkLabel, values.konkNumber)), fieldValue(values.colour),
        fieldValue(values.comment), fieldValue(values.pretext), fieldValue(values.text), fieldValue(values.posttext),
        QByteArray::number(values.first), QByteArray::number(values.last) };
    static_assert(std::size(fields) == FAtombis + 1);
    QByteArray line;
    line.reserve(512);
    for (const QByteArray& field : fields) {
        // A TAB goes before each field, so the line starts with a TAB and holds twelve fields.
        line += '\t';
        line += field;
    }
    auto record = std::make_unique<Record>(*this);
    record->ParseLine(line);
    // The record is added through AddRecord, and its answer is returned.
    return AddRecord(record);
}

bool Stellen::AddTopicPassage(QByteArrayView spalte1, QByteArrayView spalte2, QByteArrayView spalte3, int page,
    int percent)
{
    if (m_tableKind != ThemKind || Count() >= MaxPassages)
        return false;
    auto record = std::make_unique<Record>(*this);
    // Field 0 is seite.
    record->SetField(0, QByteArray::number(page));
    record->SetField(FSpalte1, fieldValue(spalte1));
    record->SetField(FSpalte2, fieldValue(spalte2));
    record->SetField(FSpalte3, fieldValue(spalte3));
    record->SetField(FProzent, QByteArray::number(percent));
    return AddRecord(record);
}

void Stellen::DeletePassage(int page, int first, int last)
{
    // Example: page 12, positions 3 to 8 gives seite="12"&atomvon="3"&atombis="8". The values are
    // numbers and need no escaping.
    DeleteWhere("seite=\"" + QByteArray::number(page) + "\"&atomvon=\"" + QByteArray::number(first)
        + "\"&atombis=\"" + QByteArray::number(last) + "\"");
}

void Stellen::DeleteColour(int colourIndex)
{
    // The pen name is converted to Windows-1252 to compare with the stored farbe values.
    DeleteWhere("farbe=\"" + ToCp1252(PenName(colourIndex)) + "\"");
}

QByteArray Stellen::EncodeComment(QByteArrayView shown)
{
    QByteArray stored;
    stored.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char c = shown[i];
        // Example: "a\r\nb\nc" is stored as "a\x01b\x01c".
        switch (c) {
        case '\r':
            stored += '\x01';
            break;
        case '\n':
            // A line feed that follows a carriage return belongs to it; a
            // line feed alone (the line end of this platform) is a line end too.
            if (i == 0 || shown[i - 1] != '\r')
                stored += '\x01';
            break;
        // Double quotes and TABs are replaced here and are not restored by DecodeComment.
        case '"':
            stored += '\'';
            break;
        case '\t':
            stored += ' ';
            break;
        default:
            stored += c;
            break;
        }
    }
    return stored;
}

QByteArray Stellen::DecodeComment(QByteArrayView stored)
{
    QByteArray shown = stored.toByteArray();
    // Every \x01 becomes CRLF, so a lone line feed comes back as CRLF.
    shown.replace('\x01', "\r\n");
    return shown;
}

QByteArray Stellen::KonkText(QByteArrayView label, int number)
{
    // An empty label gives an empty text whatever the number. ("Brief", 3) gives "Brief, 3", and
    // ("Brief", 0) gives "Brief".
    if (label.isEmpty())
        return {};
    if (number < 1)
        return label.toByteArray();
    return label.toByteArray() + ", " + QByteArray::number(number);
}

QString Stellen::PassageExtension(int volumeNumber)
{
    // abs is taken on long long, so the lowest int does not overflow. Examples: 5 gives "tq05", -3
    // gives "tqx03", 123 gives "tq123", and -123 gives "tqx123" cut to "tqx12".
    const QString digits = QStringLiteral("%1").arg(std::abs(static_cast<long long>(volumeNumber)), 2, 10,
        QLatin1Char('0'));
    return ((volumeNumber < 0 ? QStringLiteral("tqx") : QStringLiteral("tq")) + digits).left(5);
}

QString Stellen::OldPassageExtension(int n)
{
    const int a = std::abs(n);
    auto withChar = [](const char* head, int code) { return QString::fromLatin1(head) + QChar(code); };
    // 0 gives "mrs", -1 gives "mrt" and -2 gives "mru".
    if (n >= -2 && n <= 0)
        return withChar("mr", 115 + a);
    if (n >= 2 && n <= 9)
        return withChar("mr", '0' + n);
    // 10 gives "mra" (10 + 87 is 97, 'a') and 27 gives "mrr". 20 would give 'k', the same as the
    // fallback "mrk", and has a case of its own.
    if ((n >= 10 && n <= 19) || (n >= 21 && n <= 27))
        return withChar("mr", n + 87);
    if (n == 20)
        return QStringLiteral("mrz");
    // 28 gives "mea" and 53 gives "mez".
    if (n >= 28 && n <= 53)
        return withChar("me", n + 69);
    if (n == -8)
        return QStringLiteral("mx0");
    // -3 gives "ms1" (3 + 46 is 49, '1') and -7 gives "ms5".
    if (n >= -7 && n <= -3)
        return withChar("ms", a + 46);
    // n = 1 and every number outside the ranges above share this extension.
    return QStringLiteral("mrk");
}

std::array<QByteArray, 3> Stellen::PassageTitles(PassageVolume& volume, int page)
{
    // Example: the path {"Werke", "Dramen", "", "", "Faust"} gives {"Werke", "Dramen", "Faust"}.
    // The result holds levels 1 and 3 and the deepest title.
    std::array<QByteArray, 5> t = volume.ContentsPath(page);
    // A volume whose level 3 is empty names its sections on level 2. (Some
    // volumes would take "Biographie" when both are empty; no rule of that
    // kind is known for the volumes this program reads.)
    if (!t[0].isEmpty() && t[2].isEmpty() && !t[1].isEmpty())
        t[2] = t[1];
    // Only this exact title is shortened.
    if (t[0] == "Materialien zu Leben und Werk")
        t[0] = "Materialien";
    return { t[0], t[2], t[4] };
}

QString Stellen::FreeAltName(const QString& fileName)
{
    // "x.mrk" gives "x.mrk.alt", then "x.mrk.alt2" and so on up to ".alt9999". It is empty when
    // all of them are taken.
    QString name = fileName + QStringLiteral(".alt");
    // exists() follows links and is false for a dangling link, so isSymLink makes such a name
    // count as taken too.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n) {
        if (n > 9999)
            return {};
        name = fileName + QStringLiteral(".alt") + QString::number(n);
    }
    return name;
}

QString Stellen::FreeFileName(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() && !info.isSymLink())
        return fileName;
    const QString folder = info.path() + QLatin1Char('/');
    // Only the last suffix is kept apart: "b.tar.gz" gives "b.tar (2).gz", and "notes" gives
    // "notes (2)".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = info.fileName().chopped(suffix.size());
    for (int n = 2; n <= 9999; ++n) {
        const QString name = folder + base + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
    // Empty when " (2)" to " (9999)" are all taken.
    return {};
}

}
