#pragma once

#include "annotations/PassageVolume.h"
#include "app/Prompts.h"
#include "volume/PageModel.h"

#include <initializer_list>
#include <vector>

namespace folianto::fuzz {

// A page of plain words, each followed by one blank.
PageModel WordsPage(std::initializer_list<const char*> words);

// A small volume of fixed pages for the readers of user files that need one:
// every phrase search finds one hit on page 1.
class FuzzVolume : public PassageVolume
{
public:
    FuzzVolume(int volumeNumber, int dataBuild);

    int VolumeNumber() override { return m_volumeNumber; }
    int DataBuild() override { return m_dataBuild; }
    int PageCount() override { return static_cast<int>(m_pages.size()); }
    const PageModel& Page(int page) override;
    std::array<QByteArray, 5> ContentsPath(int page) override;
    QString MarkCaption(int index) override;
    QString DataFolder() override { return m_dataFolder; }
    PhraseHits SearchPhrase(const QByteArray& phrase) override;

    QString m_dataFolder;

private:
    int m_volumeNumber;
    int m_dataBuild;
    std::vector<PageModel> m_pages;
    PageModel m_empty;
};

// Prompts that answer every question with `answer` and show nothing.
class SilentPrompts : public Prompts
{
public:
    explicit SilentPrompts(Answer answer) : m_answer(answer) { }
    void ShowProblem(const QString&) override { }
    void ShowNote(const QString&) override { }
    Answer Ask(const QString&) override { return m_answer; }
    Answer AskWait(const QString&) override { return m_answer; }
    OnceAnswer ShowOnce(const OnceQuestion&) override { return {}; }
    bool ShowMessageWithLink(const QString&, const QString&, const QString&) override { return true; }
    std::unique_ptr<WaitProgress> StartWait(const QString&) override { return nullptr; }
    void RequestQuit() override { }

private:
    Answer m_answer;
};

}
