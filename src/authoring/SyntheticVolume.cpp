/*
 * Generates a volume of random text and writes it through the shared authoring writers. A seeded
 * shuffle of the word list and a seeded Zipf sampler make the output repeatable for one seed. Each
 * page is built token by token, fed to the full-text index and kept for Text.dki. After the text,
 * the information file and the index are saved, and then the contents tree is written either by
 * the caller's hook or from the collected headings.
 */
#include "authoring/SyntheticVolume.h"

#include "app/Cp1252.h"
#include "authoring/ContentsTreeWriter.h"
#include "authoring/IndexWriter.h"
#include "authoring/PageTextBuilder.h"
#include "authoring/TextDkiWriter.h"
#include "authoring/VolumeInfoWriter.h"
#include "volume/PageTokens.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace folianto::authoring {

namespace {

// Catalogue editions: one with the wide packing (needed above 65,535 pages), one unknown.
constexpr int WideEdition = 2;
constexpr int PlainEdition = 901;
constexpr int WordsPerParagraph = 60;
constexpr int HeadingWords = 4;
constexpr int PagesPerHeading = 10;

// Returns an empty list when the file can't be opened, and the caller treats that as a failure.
// Lines are trimmed and converted to Windows-1252; any word that is empty, longer than 40 bytes or
// holds a zero byte after conversion is dropped.
std::vector<QByteArray> loadWords(const QString& path, std::uint32_t seed)
{
    std::vector<QByteArray> words;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray coded = ToCp1252(QString::fromUtf8(line.trimmed()), '\0');
        if (!coded.isEmpty() && coded.size() <= 40 && !coded.contains('\0'))
            words.push_back(coded);
    }
    // The ranks of the distribution fall on words of every kind, not on the alphabet.
    std::shuffle(words.begin(), words.end(), std::mt19937(seed));
    return words;
}

}

bool WriteSyntheticVolume(const SyntheticOptions& options, const ContentsTreeHook& contentsTree, QString* error)
{
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (options.pages < 1 || options.words < 0)
        return fail(QStringLiteral("Seiten- und Wortzahl müssen positiv sein."));
    const std::vector<QByteArray> vocabulary = loadWords(options.wordListPath, options.seed);
    if (vocabulary.empty())
        return fail(QStringLiteral("Wortliste nicht lesbar: %1").arg(options.wordListPath));

    // Zipf: rank r has weight 1/r.
    std::vector<double> cumulative(vocabulary.size());
    double sum = 0;
    for (std::size_t r = 0; r < vocabulary.size(); ++r)
        cumulative[r] = (sum += 1.0 / static_cast<double>(r + 1));
    std::mt19937_64 random(options.seed);
    std::uniform_real_distribution<double> uniform(0.0, sum);
    const auto draw = [&]() -> const QByteArray& {
        const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), uniform(random));
        // The clamp keeps the index inside the vocabulary should a draw reach the last total.
        return vocabulary[static_cast<std::size_t>(std::min<std::ptrdiff_t>(it - cumulative.begin(),
            static_cast<std::ptrdiff_t>(vocabulary.size()) - 1))];
    };

    const bool wide = options.pages > 0xFFFF;
    IndexBuilder index(wide);
    std::vector<QByteArray> pages;
    pages.reserve(static_cast<std::size_t>(options.pages));
    std::vector<SyntheticHeading> headings;
    // Words are spread evenly and the first pages take the remainder: 1000 words on 3 pages give
    // 334, 333 and 333.
    const qint64 perPage = options.words / options.pages;
    const qint64 extra = options.words % options.pages;
    for (int p = 1; p <= options.pages; ++p) {
        const qint64 count = perPage + (p <= extra ? 1 : 0);
        PageTextBuilder page;
        qint64 written = 0;
        page.CodeByte(Token::CountedWordA, 0);
        QStringList title;
        // Up to the first four words of every page form its heading region; a page with no more
        // words than that gets no paragraph region.
        for (; written < std::min<qint64>(HeadingWords, count); ++written) {
            const QByteArray& w = draw();
            title.append(FromCp1252(w));
            page.CodedWord(w, true);
        }
        page.CodeByte(Token::CountedWordB, 0).Code(Token::HardBreak);
        // Headings are recorded for pages 1, 11, 21 and so on.
        if (p % PagesPerHeading == 1)
            headings.push_back({ p, 0, title.join(QLatin1Char(' ')) });
        while (written < count) {
            page.CodeByte(Token::CountedWordA, 255);
            for (int i = 0; i < WordsPerParagraph && written < count; ++i, ++written)
                page.CodedWord(draw(), true);
            page.CodeByte(Token::CountedWordB, 255).Code(Token::HardBreak);
        }
        page.EndOfPage();
        index.AddPage(page.text(), { 3, false });
        pages.push_back(page.text());
    }

    const QString data = QDir(options.outDir).filePath(QStringLiteral("Data"));
    VolumeInfoSource info;
    info.cdMajor = wide ? WideEdition : PlainEdition;
    info.title = QStringLiteral("Synthetischer Band");
    info.tags = QStringList { QStringLiteral("Titel") };
    try {
        if (!SaveFile(data + QStringLiteral("/Text.dki"), WriteTextDki(pages, 3))
            || !SaveFile(data + QStringLiteral("/Tessaro.txt"), WriteVolumeInfo(info))
            || !index.Finish(true).Save(data + QStringLiteral("/Index")))
            return fail(QStringLiteral("Band konnte nicht geschrieben werden: %1").arg(options.outDir));
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // The hook runs only after the text, the information file and the index were saved, and it
    // replaces the writer's own tree entirely.
    if (contentsTree) {
        if (!contentsTree(data + QStringLiteral("/Tree.dki"), headings))
            return fail(QStringLiteral("Inhaltsverzeichnis konnte nicht geschrieben werden."));
        return true;
    }
    std::vector<ContentsEntry> entries;
    entries.reserve(headings.size());
    for (const SyntheticHeading& heading : headings)
        entries.push_back({ heading.level + 1, ToCp1252(heading.title), heading.page });
    QString treeError;
    if (!WriteContentsTree(data, ToCp1252(info.title), entries, options.pages, &treeError))
        return fail(QStringLiteral("Inhaltsverzeichnis konnte nicht geschrieben werden: %1").arg(treeError));
    return true;
}

}
